/*
 * Holds the station's layout, trait and layout-reading flag, while the person is kept by the
 * journal itself. useLayout also hands the journal the layout's file name and SHA-256, both empty
 * when the layout is null.
 */
#include "StationSession.h"

#include "Journal.h"

StationSession::StationSession(Journal &journal)
    : m_journal(journal)
{
}

StationSession::~StationSession() = default;

void StationSession::useLayout(std::unique_ptr<TrialPlots> plots)
{
    m_plots = std::move(plots);
    // Installing a layout, or none, ends the reading state.
    m_layoutReading = false;
    m_journal.setLayout(m_plots ? m_plots->fileName() : QString(), m_plots ? m_plots->sha256() : QString());
}

QString StationSession::layoutRefusal(const QString &code) const
{
    // While reading, every non-empty code is refused, whether or not the layout would hold it.
    if (m_layoutReading && !code.isEmpty())
        return QStringLiteral("The trial layout is still being read, so nothing was recorded for "
                              "plot %1. Scan it again in a moment.").arg(code);
    // No refusal when there is no layout, the code is empty, or the code matches a plot exactly.
    if (!m_plots || code.isEmpty() || m_plots->find(code) >= 0)
        return {};
    const QString file = m_plots->name();
    // A plot spelled differently only in case gets its own message naming the layout's spelling.
    if (const int twin = m_plots->caseTwin(code); twin >= 0)
        return QStringLiteral("The plot %1 is not in the trial layout %2, which spells it %3: "
                              "the bag may be another trial's. Nothing was recorded.")
            .arg(code, file, m_plots->code(twin));
    return QStringLiteral("The plot %1 is not in the trial layout %2. Nothing was recorded.").arg(code, file);
}

const QString &StationSession::person() const
{
    return m_journal.person();
}

void StationSession::setPerson(const QString &person)
{
    m_journal.setPerson(person);
}
