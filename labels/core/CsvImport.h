#pragma once

#include "LabelTable.h"
#include "WeighableCode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

class QIODevice;

// The next field of a line of code-page text: ";" or any character below 32 ends
// it. `position` counts characters from 1, is 0 before the first field and is left
// on the character that ended the field (past the end when the line ran out).
// A field that starts with a double quote closed right before a separator or the
// line's end is read as a spreadsheet writes it: without the quotes, separators
// kept, a doubled quote standing for one; any other quote is a character.
QByteArray ProximoCampo(QByteArrayView line, qsizetype &position);

// The file's text in the code page, one byte a character. A byte-order mark selects
// UTF-8 (EF BB BF), UTF-16 little-endian (FF FE) or big-endian (FE FF); without one,
// valid UTF-8 with at least one multi-byte sequence is UTF-8; anything else is
// taken as the code page already.
QByteArray csvCodePageText(QByteArrayView bytes);

// What an import learns of its codes besides the labels: every barcode with the
// plot it stands for (for CodeCheck), and each code the six-field sizes cut.
struct CsvCodes
{
    struct Cut
    {
        int line;
        QByteArray whole, printed; // code page
    };
    CodeCheck check;
    std::vector<Cut> cut;
};

// Empties the table and fills it with one label per line; with `firstLineIsHeading`
// the first line makes no label. A first line "sep=X" is skipped, and a line whose
// six fields are all empty or blank makes no label either. A text with no ";" nor
// other separator between fields throws AppError and leaves the table as it was.
// With `codes`, every label's barcode is added to its check with its plot as the
// file names it, uncut, and every code the sizes cut is listed.
void importCsv(LabelTable &table, QByteArrayView bytes, bool firstLineIsHeading, CsvCodes *codes = nullptr);
// The whole device is read before the table is emptied; a file that cannot be
// read throws AppError::cannotOpen and leaves the table as it was.
void importCsv(LabelTable &table, QIODevice &device, bool firstLineIsHeading, CsvCodes *codes = nullptr);
// The same from a file by name; one that cannot be opened throws AppError::cannotOpen.
void ImportaCSV(LabelTable &table, const QString &fileName, bool firstLineIsHeading, CsvCodes *codes = nullptr);

// The verdict on a six-field file's barcodes: AppError naming the lines when two
// different plots would print the same code (in capitals); else a warning naming
// the lines whose code the weighing program refuses, empty when none.
QString sixFieldCodeWarning(const CodeCheck &codes);
// One warning naming the lines whose code the sizes cut, with the whole code and
// the one printed; empty when none was cut.
QString cutCodeWarning(const std::vector<CsvCodes::Cut> &cut);
