#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// A trial layout as breeding databases and field-book apps export it: a first
// row of column names, then one row per plot. Cells stay the file's own bytes
// (UTF-8 or the code page) until one is asked for, so a sheet of 100,000 plots
// costs a handful of allocations and a label table takes its cells as they are.
class TrialLayout
{
public:
    enum class Encoding { Utf8, CodePage };

    // The cells point into text; cells added as text of their own go after it.
    TrialLayout(QByteArray text = {}, Encoding encoding = Encoding::Utf8);

    const QStringList &columns() const { return m_columns; }
    // The first column of that name, else the first that differs only in case; -1 if none.
    int columnIndex(QStringView name) const;

    int rowCount() const { return int(m_rowStarts.size()); }
    // Without the spaces and TABs around it; empty where the row has fewer cells.
    QString cell(int row, int column) const;
    // The cell in the code page, as label tables store text: a view of the file's
    // bytes where they already are code-page text, else converted into scratch.
    QByteArrayView codePageCell(int row, int column, QByteArray &scratch) const;
    // Read as the code page though more than ASCII and not UTF-8 (see TextEncoding).
    bool guessedCodePage() const { return m_guessedCodePage; }
    void setGuessedCodePage() { m_guessedCodePage = true; }
    // The row's number in the file or sheet, the column names' row being 1.
    int sourceRow(int row) const { return m_sourceRows[std::size_t(row)]; }

    // Building, row by row.
    void setColumns(QStringList columns) { m_columns = std::move(columns); }
    void reserve(qsizetype rows, qsizetype cells);
    qsizetype cellCount() const { return qsizetype(m_cells.size()); }
    void beginRow(int sourceRow)
    {
        m_rowStarts.push_back(qsizetype(m_cells.size()));
        m_sourceRows.push_back(sourceRow);
    }
    // A cell that is a run of the text given at construction.
    void addSlice(qsizetype start, qsizetype size) { m_cells.push_back({quint32(start), quint32(size), 0}); }
    // A cell of its own, in the layout's encoding.
    void addCell(QByteArrayView bytes);
    // Removes the row just begun when all its cells are blank; a blank line is no plot.
    void endRow();
    // The cell just added holds a whole number beyond 2^53, which its text does
    // not give exactly (see CellNumber): a layout that uses its column is refused.
    void markInexact();
    // The source rows of such numbers in a column.
    QList<int> inexactRows(int column) const;

private:
    // Small, as a layout holds millions: start in m_text, or in m_own when own.
    struct Cell
    {
        quint32 start;
        quint32 size : 31;
        quint32 own : 1;
    };
    QByteArrayView bytes(const Cell &cell) const;
    QByteArrayView cellBytes(int row, int column) const;

    QByteArray m_text;
    QByteArray m_own;
    Encoding m_encoding;
    bool m_guessedCodePage = false;
    QStringList m_columns;
    std::vector<Cell> m_cells;
    std::vector<qsizetype> m_rowStarts; // index of each row's first cell
    std::vector<int> m_sourceRows;
    struct Place
    {
        int row, column;
    };
    std::vector<Place> m_inexact; // few: numbers past 2^53 are no codes
};

namespace LayoutReader {

// CSV or TSV with a header line (comma, semicolon or TAB, taken from the header;
// double-quoted fields; encoded as TextEncoding tells) or the first sheet of an
// XLSX or Excel 97-2003 workbook. `fileName` names the file in errors. Throws
// AppError for another format, an empty sheet or a damaged file, and for lines
// that cannot be read as CSV, named: a quote that opens and never closes, or more
// values than the header names columns (blank cells past them are no values).
TrialLayout fromBytes(QByteArrayView bytes, const QString &fileName);
// The same from a file; one that cannot be opened or read throws AppError::cannotOpen.
TrialLayout read(const QString &path);

} // namespace LayoutReader
