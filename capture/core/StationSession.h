#pragma once

#include "TrialPlots.h"

#include <QString>

#include <memory>

class Journal;

// What a weighing station works with beyond the balance: the trial layout the
// scans are checked against (or none, or one still being read), the trait the
// weights are of and the person weighing. The journal notes
// the layout and the person with every entry. Kept across runs by the program's
// settings, not here.
class StationSession
{
public:
    explicit StationSession(Journal &journal);
    ~StationSession();

    const TrialPlots *plots() const { return m_plots.get(); }
    void useLayout(std::unique_ptr<TrialPlots> plots);
    std::unique_ptr<TrialPlots> takePlots() { return std::move(m_plots); }
    // The remembered layout is being read aside: no scan is recorded until it is there.
    void startReadingLayout() { m_layoutReading = true; }
    bool layoutReading() const { return m_layoutReading; }
    // Why a scan of the code is not weighed in this layout; empty when it may be
    // (an empty code gets the register's own refusal).
    QString layoutRefusal(const QString &code) const;

    const QString &trait() const { return m_trait; }
    void setTrait(const QString &trait) { m_trait = trait; }

    const QString &person() const;
    void setPerson(const QString &person);

private:
    Journal &m_journal;
    std::unique_ptr<TrialPlots> m_plots;
    bool m_layoutReading = false;
    QString m_trait;
};
