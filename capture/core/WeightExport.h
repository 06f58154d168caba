#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class Journal;
class RegisterTable;
class TrialPlots;

// The registers written where they are read, as CSV (UTF-8, CR LF).
namespace WeightExport {

enum class Format {
    Spreadsheet, // plot code, weight, unit; with a mark for spreadsheets
    FieldBook,   // as a field book's database export: plot_name, trait, value, timestamp, person; from the journal
    Breedbase,   // the simple upload sheet: observationunit_name, then the trait
};

// What the upload formats name besides the weights.
struct Upload
{
    QString trait; // as the database knows it, e.g. "grain weight - kg|CO_321:0001234"
    // Each register's own time and person, for the Field Book format.
    const Journal *journal = nullptr;
};

// The weight unit a trait's name gives ("... - kg|CO_..."), empty when none.
QString traitUnit(const QString &trait);

struct Result
{
    QByteArray bytes;
    QStringList leftOut; // "CODE (weight text)" of registers without a number
    // "CODE (weight text)" of registers the journal holds no insert of, so no time
    // of their own: left out of the Field Book format rather than given the export's.
    QStringList noEvidence;
    qsizetype rows = 0;
};

// The registers in their order, each named by its code. Throws AppError when the
// upload formats would mix units under one trait, give the trait weights in
// another unit than its name says, or, with plots, name registers that are no
// plot of the layout (listed).
Result weights(const RegisterTable &table, const TrialPlots *plots, Format format, const Upload &upload);

// The layout's plots without a register, in the walk through the field (the
// layout's order without one): their code, then the layout's own columns, so
// the list reads back as a layout.
QByteArray plotsToWeigh(const TrialPlots &plots, const RegisterTable &table);

// The journal for a data manager: its entries as CSV (UTF-8 with a mark), a check
// column naming the inserts (by journal line) the memory lacks and a changed
// entry, then a row for each register line the journal lacks.
QByteArray history(const Journal &journal, const QStringList &unjournaled, const QList<int> &unregisteredLines);

} // namespace WeightExport
