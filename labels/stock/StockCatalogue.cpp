/*
 * Collects label stocks from template files in several folders into one catalogue, keyed by
 * case-folded, whitespace-collapsed name. The first stock of a name wins, so folders added earlier
 * override later ones. Equivalents that copy another stock wait in a pending list until their
 * original is known. Read failures become problem messages, not errors, and those from installed
 * folders are kept apart. Lookups, word searches and listings read the stocks; saveCustomStock
 * rewrites the user's own template file.
 */
#include "StockCatalogue.h"

#include "AppError.h"
#include "FileReplace.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString customFile = QStringLiteral("custom-templates.xml");

QString folded(const QString &name)
{
    return name.simplified().toCaseFolded();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(path, file.errorString());
    return file.readAll();
}

} // namespace

QString StockCatalogue::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/fieldtrials/stocks");
}

QString StockCatalogue::glabelsUserFolder()
{
    // glabels 3 keeps the templates its user made under XDG_CONFIG_HOME.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/libglabels/templates");
}

QStringList StockCatalogue::installedFolders()
{
    QStringList folders;
    // glabels 3 (Debian's glabels-data) and glabels 4 keep them in these.
    for (const QString &sub : {QStringLiteral("libglabels-3.0/templates"), QStringLiteral("glabels-qt/templates")})
        folders += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, sub, QStandardPaths::LocateDirectory);
    return folders;
}

QString StockCatalogue::shippedFolder()
{
    return QStringLiteral(":/stocks");
}

// The order sets precedence, because add ignores a name already present: the user's folder, then
// glabels' user templates, then the installed folders, then the shipped resource.
StockCatalogue StockCatalogue::standard()
{
    StockCatalogue catalogue;
    catalogue.addFolder(userFolder());
    catalogue.addFolder(glabelsUserFolder());
    for (const QString &folder : installedFolders())
        catalogue.addFolder(folder, Source::Installed);
    catalogue.addFolder(shippedFolder());
    return catalogue;
}

void StockCatalogue::addFolder(const QString &folder, Source source)
{
    // Problems from this folder start at this index, so installed ones can be moved aside after
    // reading.
    const qsizetype said = m_problems.size();
    const QDir dir(folder);
    // glabels 3 saves each template its user makes as BRAND_PART.template.
    const QStringList files = dir.entryList({QStringLiteral("*.xml"), QStringLiteral("*.template")},
                                            QDir::Files | QDir::Readable, QDir::Name);
    // A file that cannot be opened or read adds one message, and the rest of the folder is still
    // read.
    for (const QString &name : files) {
        try {
            addTemplates(readStockTemplates(readFile(dir.filePath(name)), dir.filePath(name)));
        } catch (const AppError &e) {
            m_problems.append(e.message());
        }
    }
    if (source == Source::Installed) {
        m_installedProblems += m_problems.mid(said);
        m_problems.resize(said);
    }
}

void StockCatalogue::addTemplates(const StockTemplates &templates)
{
    for (const LabelStock &stock : templates.stocks)
        add(stock);
    m_pending += templates.equivalents;
    m_problems += templates.problems;
    resolveEquivalents();
}

void StockCatalogue::add(const LabelStock &stock)
{
    const QString key = folded(stock.name());
    // A duplicate is dropped silently and the earlier stock stays; m_byName holds indices into
    // m_stocks, which only grows by append.
    if (m_byName.contains(key))
        return;
    m_byName.insert(key, m_stocks.size());
    m_stocks.append(stock);
}

// An equivalent may come before the template it copies, even in another file.
void StockCatalogue::resolveEquivalents()
{
    // Repeats until a pass resolves nothing, so chains resolve in any order: if B copies A and C
    // copies B, with C listed first, C resolves on the second pass. An equivalent whose original
    // never appears stays pending.
    for (bool progress = true; progress;) {
        progress = false;
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            const StockEquivalent e = m_pending[i];
            const LabelStock *original = find(e.brand + u' ' + e.sameAs);
            if (!original)
                continue;
            LabelStock copy = *original;
            copy.part = e.part;
            if (!e.description.isEmpty())
                copy.description = e.description;
            add(copy);
            // The decrement keeps the index on the element that slides into this slot.
            m_pending.removeAt(i--);
            progress = true;
        }
    }
}

const LabelStock *StockCatalogue::find(const QString &name) const
{
    const auto it = m_byName.constFind(folded(name));
    // The pointer is into m_stocks, and a later add may reallocate that list.
    return it == m_byName.cend() ? nullptr : &m_stocks[*it];
}

const LabelStock &StockCatalogue::require(const QString &name) const
{
    const LabelStock *stock = find(name);
    if (!stock)
        throw AppError(QStringLiteral("The label stock \"%1\" is not in the catalogue.").arg(name));
    return *stock;
}

QList<const LabelStock *> StockCatalogue::search(const QString &words) const
{
    // Every word must appear in the name, ignoring case; with no words, every stock matches.
    const QStringList wanted = words.split(u' ', Qt::SkipEmptyParts);
    QList<const LabelStock *> found;
    for (const LabelStock &s : m_stocks) {
        const QString name = s.name();
        if (std::all_of(wanted.cbegin(), wanted.cend(),
                        [&](const QString &w) { return name.contains(w, Qt::CaseInsensitive); }))
            found.append(&s);
    }
    // Brand is compared first, then part; numeric mode puts part 7 before part 16.
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(found.begin(), found.end(), [&](const LabelStock *a, const LabelStock *b) {
        const int brand = collator.compare(a->brand, b->brand);
        return brand != 0 ? brand < 0 : collator.compare(a->part, b->part) < 0;
    });
    return found;
}

QStringList StockCatalogue::listing(const QString &words) const
{
    QStringList lines;
    for (const LabelStock *s : search(words))
        lines.append(s->summary());
    return lines;
}

void saveCustomStock(const LabelStock &stock, const QString &folder)
{
    const QString path = QDir(folder).filePath(customFile);
    StockTemplates own;
    if (QFile::exists(path))
        own = readStockTemplates(readFile(path), path);
    // Rewriting would drop what could not be read: the user's work, to mend by hand.
    if (!own.problems.isEmpty())
        throw AppError::cannotCreate(path, QStringLiteral("it holds templates that cannot be read: ") + own.problems.constFirst());
    // A saved stock of the same folded name is replaced in place; otherwise the stock is appended.
    const QString key = folded(stock.name());
    const auto same = std::find_if(own.stocks.begin(), own.stocks.end(),
                                   [&](const LabelStock &s) { return folded(s.name()) == key; });
    if (same != own.stocks.end())
        *same = stock;
    else
        own.stocks.append(stock);
    // An equivalent under the same name is dropped, so the saved stock is its only definition.
    own.equivalents.removeIf([&](const StockEquivalent &e) { return folded(e.brand + u' ' + e.part) == key; });

    if (!QDir().mkpath(folder))
        throw AppError::cannotCreate(path, QStringLiteral("the folder cannot be made"));
    FileReplace::replace(path, writeStockTemplates(own));
}
