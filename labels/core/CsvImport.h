#pragma once

#include "AppError.h"
#include "BrokenLines.h"
#include "LabelTable.h"
#include "WeighableCode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

class QIODevice;

// The next field of a line of code-page text: ";" or TAB ends it. `position` counts characters from 1, is 0 before the first field and is left
// on the character that ended the field (past the end when the line ran out).
// A field that starts with a double quote closed right before a separator or the
// line's end is read as a spreadsheet writes it: without the quotes, separators
// kept, a doubled quote standing for one; any other quote is a character.
QByteArray ProximoCampo(QByteArrayView line, qsizetype &position);

// The file's text as the six-field reader takes it (separators, quotes and line
// ends are ASCII either way): the code page, one byte a character, or UTF-8. As
// TextEncoding tells it, UTF-16 becomes UTF-8.
struct CsvText
{
    QByteArray bytes;
    bool utf8 = false;
    bool guessedCodePage = false; // more than ASCII, and not UTF-8: read as the code page
};
CsvText csvText(QByteArrayView bytes);

// What an import learns of its codes besides the labels: every barcode with the
// plot it stands for (for CodeCheck), each code the six-field sizes cut, the
// lines whose code holds a double quote, and those whose text has characters the
// code page lacks (printed as "?").
struct CsvCodes
{
    struct Cut
    {
        int line;
        QByteArray whole, printed; // code page
    };
    CodeCheck check;
    std::vector<Cut> cut;
    std::vector<int> quoted;
    std::vector<int> lackingText;
    bool guessedCodePage = false;
};

// Empties the table and fills it with one label per line; with `firstLineIsHeading`
// the first line makes no label. A first line "sep=X" is skipped, and a line whose
// six fields are all empty or blank makes no label either. AppError, the table
// left as it was, for a text with no ";" nor TAB between fields; for lines that
// hold fewer than six fields or a control character other than TAB, named; and
// for a location, trial or plot (the barcode) holding a character the code page
// lacks, named with its line and code. With `codes`, every label's barcode is
// added to its check with its plot as the file names it, uncut, and every code the
// sizes cut is listed.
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
// What a line whose barcode holds characters the code page lacks is told
// ("\"Ω\" in the code P-Ω1"), and the error that stops the job for such lines,
// `done` ending it ("Nothing was loaded.").
QString lackingCodeProblem(const QString &lacking, const QString &code);
AppError lackingCodesError(const BrokenLines &codes, const QString &done);
// One warning each for the lines whose barcode holds a double quote, and those
// (or a layout's rows: `word` "row") whose text lost characters the code page
// lacks; empty when none.
QString quotedCodeWarning(const std::vector<int> &lines);
QString lackingTextWarning(const std::vector<int> &lines, const QString &word = QStringLiteral("line"));
