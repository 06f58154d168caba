#pragma once

#include "TrialLayout.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct SheetCell
{
    int column;      // from 0
    QByteArray text; // UTF-8
    bool inexact = false; // a whole number beyond 2^53: its text is not the number
};

// What the workbook readers (XLSX, Excel 97-2003) share: cell values as codes
// and fields take them, and a sheet's rows made into a layout.
namespace SheetValues {

// Whether a date cell's serial number is a date Excel shows (up to 9999-12-31).
bool isDateSerial(double serial);
// A date cell's serial number (days since 1899-12-30) as "2024-05-02", with
// " 14:03:11" when it holds a time of day too.
QString dateText(double serial);
// A number cell in full digits (CellNumber); one beyond 2^53 keeps the number's
// shortest text, marked inexact.
SheetCell numberCell(int column, double number);
// The same from the number's text as an XLSX stores it.
SheetCell storedNumberCell(int column, const QByteArray &stored);

} // namespace SheetValues

// A sheet's rows, in order, into a layout: the first non-blank row names the
// columns, each later one is a plot; cells keep their columns where cells
// between them were left out.
class SheetRows
{
public:
    explicit SheetRows(QString sheetName) : m_sheetName(std::move(sheetName)) {}

    // rowNumber counts from 1, as the sheet shows it.
    void add(int rowNumber, const std::vector<SheetCell> &cells);
    // Throws AppError naming the file and the sheet when it names no columns or holds no plots.
    TrialLayout finish(const QString &fileName);

private:
    QString m_sheetName;
    TrialLayout m_layout;
    bool m_named = false;
};
