#pragma once

#include "TrialLayout.h"

#include <QByteArray>
#include <QString>

#include <vector>

// What the workbook readers (XLSX, Excel 97-2003) share: cell values as a
// spreadsheet shows them, and a sheet's rows made into a layout.
namespace SheetValues {

// A number as General format shows it: integers whole, others with up to 15 digits.
QString generalNumber(double number);
// A date cell's serial number (days since 1899-12-30) as "2024-05-02", with
// " 14:03:11" when it holds a time of day too.
QString dateText(double serial);

} // namespace SheetValues

struct SheetCell
{
    int column;      // from 0
    QByteArray text; // UTF-8
};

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
