/*
 * Remembers which columns a user mapped for a trial and proposes a mapping for a newly opened
 * layout, keeping everything in one INI store that each call opens afresh. A trial is identified
 * by the distinct values of its trial column, or by the file's absolute path when there are none,
 * and keys are SHA-1 digests of such text. remember() writes a mapping under both the trial's key
 * and the key of its set of column names. proposed() looks for the trial's own entry first, then
 * the column-set entry, then an older order-sensitive entry, then guessed names.
 */
#include "LayoutMappings.h"

#include "AppError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Each call builds its own QSettings on the user-scope INI file named by these organisation and
// application names; nothing is kept between calls.
std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fieldtrials"),
                                       QStringLiteral("layouts"));
}

// Names can hold anything an INI key cannot.
QString hashOf(const QStringList &parts)
{
    // Parts are joined by the 0x1F character before hashing, so ["ab","c"] and ["a","bc"] give
    // different keys as long as no name holds that character; the hex digest is plain ASCII.
    return QString::fromLatin1(
        QCryptographicHash::hash(parts.join(QChar(0x1F)).toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString trialKey(const LayoutTrial &trial)
{
    return QStringLiteral("trials/") + hashOf({trial.key});
}

// The same set of names, in whatever order.
QString columnsKey(QStringList columns)
{
    // The list is taken by value, so sorting leaves the caller's order alone, and ["Rep","Plot"]
    // and ["Plot","Rep"] give one key.
    columns.sort();
    return QStringLiteral("columns/") + hashOf(columns);
}

// Where earlier versions kept a mapping: by the columns in their order.
QString earlierKey(const QStringList &columns)
{
    // Only read, as a fallback in proposed(); remember() never writes this key.
    return QStringLiteral("mappings/") + hashOf(columns);
}

std::optional<ColumnMapping> mappingAt(const QSettings &settings, const QString &key)
{
    const QString text = settings.value(key).toString();
    if (text.isEmpty())
        return std::nullopt;
    try {
        return ColumnMapping::parsed(text);
    } catch (const AppError &) {
        return std::nullopt; // written by a later version, or by hand: the usual names instead
    }
}

// "A, B and 3 more"
QString namesOf(const QStringList &values)
{
    // Five values A to E give "A, B, C and 2 more"; three or fewer are all listed.
    constexpr qsizetype shown = 3;
    QString names = values.first(std::min(values.size(), shown)).join(QStringLiteral(", "));
    if (values.size() > shown)
        names += QStringLiteral(" and %1 more").arg(values.size() - shown);
    return names;
}

LayoutTrial trialIn(const TrialLayout &layout, const QString &fileName, const QString &trialColumn)
{
    // An empty trial column name, or one the layout lacks, gives -1, which skips the loop and
    // leads to the file-path key.
    const int column = trialColumn.isEmpty() ? -1 : layout.columnIndex(trialColumn);
    QStringList values;
    QSet<QString> seen;
    for (int row = 0; column >= 0 && row < layout.rowCount(); ++row) {
        const QString value = layout.cell(row, column);
        if (!value.isEmpty() && !seen.contains(value)) {
            seen.insert(value);
            values << value;
        }
    }
    if (values.isEmpty()) {
        return {QStringLiteral("file:") + QFileInfo(fileName).absoluteFilePath(),
                QStringLiteral("the file %1").arg(QFileInfo(fileName).fileName())};
    }
    // The key uses a sorted copy, so the same trials in any row order match, while the name keeps
    // first-seen order: rows S2, S1, S2 give key "trial:S1", 0x1F, "S2" and name "the trials S2,
    // S1".
    QStringList sorted = values;
    sorted.sort();
    return {QStringLiteral("trial:") + sorted.join(QChar(0x1F)),
            (values.size() == 1 ? QStringLiteral("the trial ") : QStringLiteral("the trials ")) + namesOf(values)};
}

} // namespace

LayoutTrial LayoutMappings::trialOf(const TrialLayout &layout, const QString &fileName, const ColumnMapping &mapping)
{
    return trialIn(layout, fileName, mapping.column(LayoutRole::Trial));
}

LayoutProposal LayoutMappings::proposed(const TrialLayout &layout, const QString &fileName)
{
    const auto settings = store();
    const QStringList &columns = layout.columns();
    const ColumnMapping guessed = ColumnMapping::guessed(columns);
    const QString sharedKey = columnsKey(columns);
    // A mapping chosen for the same set of column names by whichever trial was saved last, with
    // that trial's name for the note.
    std::optional<ColumnMapping> shared = mappingAt(*settings, sharedKey + QStringLiteral("/mapping"));
    QString sharedBy = settings->value(sharedKey + QStringLiteral("/trial")).toString();
    if (!shared) {
        shared = mappingAt(*settings, earlierKey(columns));
        sharedBy = QStringLiteral("an earlier layout");
    }
    // The trial column as last chosen for these columns, else by its usual name.
    QStringList trialColumns;
    // Candidates in order: the shared mapping's trial column, the guessed one, then none, which
    // keys by file path. The first candidate whose trial has its own mapping wins, with
    // fromOtherTrial false.
    if (shared && !shared->column(LayoutRole::Trial).isEmpty())
        trialColumns << shared->column(LayoutRole::Trial);
    trialColumns << guessed.column(LayoutRole::Trial) << QString();
    for (const QString &trialColumn : std::as_const(trialColumns)) {
        const LayoutTrial trial = trialIn(layout, fileName, trialColumn);
        if (const auto own = mappingAt(*settings, trialKey(trial) + QStringLiteral("/mapping"))) {
            return {own->within(columns).over(guessed), trial,
                    QStringLiteral("Columns and field walk as remembered for %1.").arg(trial.name), false};
        }
    }
    // With no own mapping, the trial is named by the guessed trial column, not the shared one.
    const LayoutTrial trial = trialIn(layout, fileName, guessed.column(LayoutRole::Trial));
    if (shared) {
        // Only the columns are borrowed: withoutWalk drops the other trial's field walk, and
        // fromOtherTrial is set so callers without a dialog can report it.
        return {shared->within(columns).withoutWalk().over(guessed), trial,
                QStringLiteral("Nothing is remembered for %1: its columns are taken as chosen for %2 of "
                               "the same columns, not its field walk.")
                    .arg(trial.name, sharedBy),
                true};
    }
    return {guessed, trial,
            QStringLiteral("Nothing is remembered for %1: the columns are found by their usual names.")
                .arg(trial.name),
            false};
}

void LayoutMappings::remember(const LayoutTrial &trial, const QStringList &columns, const ColumnMapping &mapping)
{
    const auto settings = store();
    // Written under both keys: the trial's own entry, and the column-set entry that any trial with
    // the same column names later borrows; for a column set the last write wins.
    settings->setValue(trialKey(trial) + QStringLiteral("/mapping"), mapping.text());
    settings->setValue(trialKey(trial) + QStringLiteral("/trial"), trial.name);
    settings->setValue(columnsKey(columns) + QStringLiteral("/mapping"), mapping.text());
    settings->setValue(columnsKey(columns) + QStringLiteral("/trial"), trial.name);
    // sync() writes the file now, so a failure shows in status() here.
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        throw AppError(QStringLiteral("The column mapping could not be remembered in \"%1\".")
                           .arg(QDir::toNativeSeparators(settings->fileName())));
    }
}
