/*
 * Turns workbook cell values into the text a layout stores, and builds a TrialLayout from a
 * sheet's rows as a reader hands them in. Rows before the first with any non-empty cell are
 * dropped, that row names the columns, and each later row becomes a plot.
 */
#include "SheetRows.h"

#include "CellNumber.h"
#include "LayoutError.h"
#include "TimeText.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace SheetValues {

bool isDateSerial(double serial)
{
    return std::isfinite(serial) && serial >= 0 && serial < 2958466; // 2958466: 10000-01-01
}

QString dateText(double serial)
{
    constexpr qint64 secondsADay = 24 * 60 * 60;
    // Days become whole seconds first: 45414 gives "2024-05-02", while 45414.5 leaves 43200
    // seconds past midnight and is shown with its time.
    const auto seconds = qint64(std::llround(serial * secondsADay));
    const QDateTime time = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addSecs(seconds);
    return seconds % secondsADay == 0 ? time.date().toString(Qt::ISODate)
                                      : TimeText::seconds(time);
}

SheetCell numberCell(int column, double number)
{
    if (auto text = CellNumber::text(number))
        return {column, std::move(*text)};
    return {column, QString::number(number, 'e', QLocale::FloatingPointShortest).toUtf8(), true};
}

SheetCell storedNumberCell(int column, const QByteArray &stored)
{
    if (auto text = CellNumber::fromStored(stored))
        return {column, std::move(*text)};
    return {column, stored.trimmed(), true};
}

} // namespace SheetValues

void SheetRows::add(int rowNumber, const std::vector<SheetCell> &cells)
{
    if (!m_named) {
        QStringList columns;
        for (const SheetCell &c : cells) {
            // Gaps become unnamed columns: cells in columns 0 and 2 give ["A", "", "C"]; cells
            // must come in rising column order.
            while (columns.size() < c.column)
                columns << QString();
            columns << QString::fromUtf8(c.text).trimmed();
        }
        if (std::any_of(columns.cbegin(), columns.cend(), [](const QString &c) { return !c.isEmpty(); })) {
            m_layout.setColumns(columns);
            m_named = true;
        }
        return;
    }
    m_layout.beginRow(rowNumber);
    int next = 0;
    for (const SheetCell &c : cells) {
        // Left-out cells become empty ones so later cells keep their column index; nothing is
        // added after the last given cell.
        for (; next < c.column; ++next)
            m_layout.addCell({});
        m_layout.addCell(c.text);
        // Must follow addCell, since markInexact records the cell just added.
        if (c.inexact)
            m_layout.markInexact();
        next = c.column + 1;
    }
    m_layout.endRow();
}

TrialLayout SheetRows::finish(const QString &fileName)
{
    if (!m_named)
        throw LayoutError::emptySheet(fileName, m_sheetName);
    if (m_layout.rowCount() == 0)
        throw LayoutError::noPlots(fileName, m_sheetName);
    // The layout is moved out; this object holds nothing useful afterwards.
    return std::move(m_layout);
}
