#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class RegisterTable;
class TrialPlots;

// A register's weight as a plain number and its unit ("-0.250kg" -> -0.250, kg).
struct WeightValue
{
    QString number; // no sign for positive values, no leading zeros, "." for decimals
    QString unit;   // empty when the text has none

    // The number of a weight text: an optional sign, digits with "." or "," for
    // decimals, an optional unit of letters; spaces around any part. Anything
    // else (the empty display, a fragment of a line) is no weight.
    static std::optional<WeightValue> parse(QStringView text);
};

// The registers written where they are read, as CSV (UTF-8, CR LF).
namespace WeightExport {

enum class Format {
    Spreadsheet, // plot code (and the layout's name), weight, unit; with a mark for spreadsheets
    FieldBook,   // the field-book database format: unit name, trait, value
    Breedbase,   // the simple upload sheet: observationunit_name, then the trait
};

struct Result
{
    QByteArray bytes;
    QStringList leftOut; // "CODE (weight text)" of registers without a number
};

// The registers in their order; with plots, each named by the layout's unit
// column. The trait names the value column of the upload formats. Throws
// AppError when the upload formats would mix units under one trait.
Result weights(const RegisterTable &table, const TrialPlots *plots, Format format, const QString &trait);

// The layout's plots without a register, in the layout's order: their code, then
// the layout's own columns, so the list reads back as a layout.
QByteArray plotsToWeigh(const TrialPlots &plots, const RegisterTable &table);

} // namespace WeightExport
