/*
 * Writes the CSV bytes of three exports: the registers' weights in one of three formats, the
 * layout's plots not yet weighed, and the journal's history with a check column. weights parses
 * each register and sets aside those without a weight. It pairs each register with its journal
 * entry. For the upload formats it throws, before any row is written, on mixed units, a unit other
 * than the trait's, or plots outside the layout.
 */
#include "WeightExport.h"

#include "AppError.h"
#include "Journal.h"
#include "RegisterMemory.h"
#include "TimeText.h"
#include "ShortList.h"
#include "RegisterTable.h"
#include "TrialPlots.h"
#include "WeightValue.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>

namespace {

// A field quoted when it holds a separator, a quote or a line break.
QString csvField(const QString &text)
{
    // Example: a,b becomes "a,b", and an inner quote is doubled.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

class CsvText
{
public:
    // Field Book's own export quotes every field and ends lines with LF.
    explicit CsvText(bool quoteAll = false, const char *lineEnd = "\r\n")
        : m_quoteAll(quoteAll), m_lineEnd(QString::fromLatin1(lineEnd))
    {
    }

    void row(const QStringList &fields)
    {
        QStringList quoted;
        for (const QString &f : fields)
            quoted << (m_quoteAll ? u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"' : csvField(f));
        m_text += quoted.join(u',') + m_lineEnd;
    }
    // A byte-order mark tells a spreadsheet the file is UTF-8; an upload wants none.
    QByteArray bytes(bool marked) const { return (marked ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + m_text.toUtf8(); }

private:
    bool m_quoteAll;
    QString m_lineEnd;
    QString m_text;
};

// As the databases write a time: 2024-05-02 14:03:11-0300.
QString timestampOf(const QDateTime &time)
{
    // Seconds become minutes: -10800 s gives -180, written as -0300.
    const int offset = time.offsetFromUtc() / 60;
    return TimeText::seconds(time)
           + QStringLiteral("%1%2%3")
                 .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                 .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                 .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace WeightExport {

QString traitUnit(const QString &trait)
{
    // The unit follows " - " and ends the trait or comes before "|": "Plot weight - g" gives "g",
    // as written in the trait.
    static const QRegularExpression unit(QStringLiteral(R"(\s-\s*(kg|g|mg|t|lb|oz)\s*(\||$))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = unit.match(trait);
    return m.hasMatch() ? m.captured(1) : QString();
}

Result weights(const RegisterTable &table, const TrialPlots *plots, Format format, const Upload &upload)
{
    struct Row
    {
        QString code;
        WeightValue weight;
        const JournalEntry *inserted;
    };
    QList<Row> rows;
    Result result;
    QStringList units, outside;
    // Without a journal this stays empty, so no register has an entry.
    auto standing = upload.journal ? upload.journal->standing() : QHash<QString, QList<const JournalEntry *>>();
    for (int r = 0; r < table.rowCount(); ++r) {
        const RegisterEntry entry = RegisterMemory::entryOf(table.row(r).line);
        const auto weight = WeightValue::parse(entry.yield);
        if (!weight) {
            result.leftOut << QStringLiteral("%1 (%2)").arg(entry.plot, entry.yield);
            continue;
        }
        // Only checked when a layout is given; find below 0 means the code is not one of its
        // plots.
        if (plots && plots->find(entry.plot) < 0)
            outside << entry.plot;
        // A weight without a unit (the classic balance sends none) mixes with any.
        if (!weight->unit.isEmpty() && !units.contains(weight->unit))
            units << weight->unit;
        // The same register twice takes the journal's entries in turn.
        const JournalEntry *inserted = nullptr;
        if (auto at = standing.find(RegisterMemory::registerLine(entry.plot, entry.yield)); at != standing.end() && !at->isEmpty())
            inserted = at->takeFirst();
        // Format::FieldBook needs the insert entry for the timestamp and the person; the other
        // formats export registers without one.
        if (format == Format::FieldBook && (!inserted || (*inserted)[JournalEntry::Event] != Journal::insertEvent)) {
            result.noEvidence << QStringLiteral("%1 (%2)").arg(entry.plot, entry.yield);
            continue;
        }
        rows.append({entry.plot, *weight, inserted});
    }
    // Format::Spreadsheet skips all three checks, since it writes each register's own unit.
    if (format != Format::Spreadsheet) {
        if (units.size() > 1) {
            throw AppError(QStringLiteral("The registers hold weights in several units (%1); one trait takes one "
                                          "unit, so export them for a spreadsheet, which keeps each register's unit")
                               .arg(units.join(QStringLiteral(", "))));
        }
        const QString wanted = traitUnit(upload.trait);
        // Registers without a unit leave units empty and pass any trait; a trait in kg with every
        // register in g is refused.
        if (!wanted.isEmpty() && units.size() == 1 && units.constFirst().compare(wanted, Qt::CaseInsensitive) != 0) {
            throw AppError(QStringLiteral("The trait \"%1\" takes %2, but the registers hold weights in %3; "
                                          "nothing was exported").arg(upload.trait, wanted, units.constFirst()));
        }
        // The database would reject such rows, or put them on no plot.
        if (!outside.isEmpty()) {
            // outside is only filled when plots is given, so plots is not null here.
            throw AppError(QStringLiteral("These registers are no plots of the trial layout %1: %2. Nothing was "
                                          "exported; delete them, or load the layout they were weighed with")
                               .arg(QFileInfo(plots->fileName()).fileName(), shortList(outside, QStringLiteral(", "))));
        }
    }

    // Format::FieldBook quotes every field and ends lines with LF; the others quote only when
    // needed and use CRLF.
    CsvText csv(format == Format::FieldBook, format == Format::FieldBook ? "\n" : "\r\n");
    switch (format) {
    case Format::Spreadsheet:
        csv.row({"plot_code", "weight", "unit"});
        for (const Row &row : std::as_const(rows))
            csv.row({row.code, row.weight.number, row.weight.unit});
        break;
    case Format::FieldBook: {
        // Names, never an ..._id column: the upload reads those as database ids.
        csv.row({"plot_name", "trait", "value", "timestamp", "person"});
        for (const Row &row : std::as_const(rows)) {
            // The filter above ensures that every Format::FieldBook row has an insert entry.
            csv.row({row.code, upload.trait, row.weight.number,
                     timestampOf(row.inserted->time()),
                     (*row.inserted)[JournalEntry::Person]});
        }
        break;
    }
    case Format::Breedbase:
        csv.row({"observationunit_name", upload.trait});
        for (const Row &row : std::as_const(rows))
            csv.row({row.code, row.weight.number});
        break;
    }
    // Only the spreadsheet gets the byte-order mark.
    result.bytes = csv.bytes(format == Format::Spreadsheet);
    // Counts the data rows written, not the registers left out.
    result.rows = rows.size();
    return result;
}

QByteArray plotsToWeigh(const TrialPlots &plots, const RegisterTable &table)
{
    const TrialLayout &layout = plots.layout();
    CsvText csv;
    csv.row(QStringList{QStringLiteral("plot_code")} + layout.columns());
    // Indexed by the plot numbers that walk yields.
    const QList<bool> weighed = plots.weighed(table);
    for (const int plot : plots.walk()) {
        if (weighed[plot])
            continue;
        QStringList fields{plots.code(plot)};
        for (int c = 0; c < layout.columns().size(); ++c)
            fields << layout.cell(plot, c);
        csv.row(fields);
    }
    return csv.bytes(true);
}

} // namespace WeightExport

namespace WeightExport {

QByteArray history(const Journal &journal, const QStringList &unjournaled, const QList<int> &unregisteredLines)
{
    CsvText csv;
    csv.row(JournalEntry::columns() + QStringList{QStringLiteral("check")});
    for (const JournalEntry &e : journal.entries()) {
        QString check;
        // A brokenAt of 0 or less means an unbroken chain; otherwise that entry and every later
        // one are marked, whatever else holds for them.
        if (journal.brokenAt() > 0 && e.lineNumber >= journal.brokenAt())
            check = e.lineNumber == journal.brokenAt() ? QStringLiteral("chain broken here: this entry or the one before was changed")
                                                      : QStringLiteral("after a broken chain");
        else if (unregisteredLines.contains(e.lineNumber))
            check = QStringLiteral("no register in the memory (ended between the two writes)");
        csv.row(e.fields + QStringList{check});
    }
    for (const QString &line : unjournaled) {
        const RegisterEntry r = RegisterMemory::entryOf(line);
        // Only the plot and the weight are known, so every other column stays empty.
        QStringList fields(JournalEntry::FieldCount);
        fields[JournalEntry::Plot] = r.plot;
        fields[JournalEntry::WeightText] = r.yield;
        csv.row(fields + QStringList{QStringLiteral("register without journal entry (edited by hand)")});
    }
    return csv.bytes(true);
}

} // namespace WeightExport
