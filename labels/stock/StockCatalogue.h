#pragma once

#include "LabelStock.h"
#include "StockTemplates.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The label stocks a station can print on: its own (saved from the window), the
// user's glabels templates, the templates installed on the machine (glabels'
// data), and the catalogue shipped with the programs. A name found in an earlier folder hides the same name later.
class StockCatalogue
{
public:
    // The user's own stocks: <config>/fieldtrials/stocks.
    static QString userFolder();
    // The templates a user made in glabels 3: <config>/libglabels/templates.
    static QString glabelsUserFolder();
    // glabels' template folders present on this machine.
    static QStringList installedFolders();
    // The catalogue shipped in the programs (a resource folder).
    static QString shippedFolder();

    // User, glabels user, installed and shipped stocks.
    static StockCatalogue standard();

    // Adds the templates of every .xml and .template file in the folder (a missing
    // folder adds none). The templates left out of an installed catalogue, which
    // its user cannot mend, are kept apart from problems().
    enum class Source { Own, Installed };
    void addFolder(const QString &folder, Source source = Source::Own);
    void addTemplates(const StockTemplates &templates);

    const QList<LabelStock> &stocks() const { return m_stocks; }
    // By "brand part", without regard to case; null when unknown.
    const LabelStock *find(const QString &name) const;
    // The same, or AppError "The label stock "<name>" is not in the catalogue."
    const LabelStock &require(const QString &name) const;
    // Stocks whose brand and part hold every word (none: all), sorted by name.
    QList<const LabelStock *> search(const QString &words) const;
    // Their summary lines, as --stocks lists them.
    QStringList listing(const QString &words) const;
    // Templates left out, "file:line: why".
    const QStringList &problems() const { return m_problems; }
    // The same of installed catalogues (glabels' data: a dozen of Debian's run off
    // their sheet), left out without a word.
    const QStringList &installedProblems() const { return m_installedProblems; }

private:
    void add(const LabelStock &stock);
    void resolveEquivalents();

    QList<LabelStock> m_stocks;
    QHash<QString, qsizetype> m_byName; // folded name -> index
    QList<StockEquivalent> m_pending;
    QStringList m_problems;
    QStringList m_installedProblems;
};

// Saves a stock among the user's own (replacing one of the same name), in the
// template format; the file is replaced only when written whole.
void saveCustomStock(const LabelStock &stock, const QString &folder = StockCatalogue::userFolder());
