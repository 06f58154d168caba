#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// A trial layout as breeding databases and field-book apps export it: a first
// row of column names, then one row per plot. The cells of all rows share one
// text buffer, so a sheet of 100,000 plots costs a handful of allocations.
class TrialLayout
{
public:
    const QStringList &columns() const { return m_columns; }
    // The first column of that name, else the first that differs only in case; -1 if none.
    int columnIndex(QStringView name) const;

    int rowCount() const { return int(m_rowStarts.size()); }
    // Empty where the row has fewer cells.
    QStringView cell(int row, int column) const;
    // The row's number in the file or sheet, the column names' row being 1.
    int sourceRow(int row) const { return m_sourceRows[std::size_t(row)]; }

    // Building, row by row; cells are given as text appended to the buffer.
    void setColumns(QStringList columns) { m_columns = std::move(columns); }
    void reserve(qsizetype rows, qsizetype textSize);
    void beginRow(int sourceRow);
    void addCell(QStringView text);
    // Removes the row just begun when all its cells are blank; a blank line is no plot.
    void endRow();

private:
    struct Cell
    {
        qsizetype start, size;
    };
    QStringList m_columns;
    QString m_text;
    std::vector<Cell> m_cells;
    std::vector<qsizetype> m_rowStarts; // index of each row's first cell
    std::vector<int> m_sourceRows;
};

namespace LayoutReader {

// CSV or TSV with a header line (comma, semicolon or TAB, taken from the header;
// double-quoted fields; UTF-8 with or without mark, UTF-16 with mark, else
// Windows-1252) or an XLSX workbook's first sheet. `fileName` names the file in
// errors. Throws AppError for another format, an empty sheet or a damaged file.
TrialLayout fromBytes(QByteArrayView bytes, const QString &fileName);
// The same from a file; one that cannot be opened or read throws AppError::cannotOpen.
TrialLayout read(const QString &path);

// Only the delimited text reader, the text already decoded.
TrialLayout fromText(QStringView text, const QString &fileName);

} // namespace LayoutReader
