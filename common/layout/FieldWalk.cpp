/*
 * Turns a FieldWalk into an order of layout rows and converts walk and corner words to and from
 * text. Columns are looked up by lists of accepted names, and the first one found wins. numbersOf
 * reads each row's whole number or throws, naming the bad rows. order sorts row indexes stably,
 * either by plot_order or by field row and then by column within each field row.
 */
#include "FieldWalk.h"

#include "AppError.h"
#include "LayoutError.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// Column names as breeding databases and field-book apps write them.
const std::array<const char16_t *, 1> plotOrderNames = {u"plot_order"};
// Shared by places and order, so both read the same columns.
const std::array<const char16_t *, 2> rowNames = {u"row_number", u"row"};
const std::array<const char16_t *, 4> columnNames = {u"col_number", u"column", u"col", u"column_number"};

// Names are tried in the array's order; layout.columnIndex decides how a name matches.
template<std::size_t N>
int foundColumn(const TrialLayout &layout, const std::array<const char16_t *, N> &names)
{
    for (const char16_t *name : names) {
        if (const int at = layout.columnIndex(QStringView(name)); at >= 0)
            return at;
    }
    return -1;
}

template<std::size_t N>
int columnOf(const TrialLayout &layout, const std::array<const char16_t *, N> &names, const QString &fileName)
{
    // Unlike foundColumn, throws, listing every accepted name joined by "or" along with the file's
    // columns.
    if (const int at = foundColumn(layout, names); at >= 0)
        return at;
    QStringList wanted;
    for (const char16_t *name : names)
        wanted << QString::fromUtf16(name);
    throw LayoutError::of(fileName, QStringLiteral("has no column %1 to walk the field by; its columns are: %2")
                                        .arg(wanted.join(QStringLiteral(" or ")), layout.columns().join(QStringLiteral(", "))));
}

// Whole numbers of one column, every row's; rows without one are named.
std::vector<long long> numbersOf(const TrialLayout &layout, int column, const QString &fileName)
{
    // Every row is read, but at most 20 bad rows are named. Cells are trimmed first, so " 3 "
    // reads as 3.
    std::vector<long long> numbers(std::size_t(layout.rowCount()));
    QStringList bad;
    for (int row = 0; row < layout.rowCount(); ++row) {
        bool ok = false;
        numbers[std::size_t(row)] = layout.cell(row, column).trimmed().toLongLong(&ok);
        if (!ok && bad.size() < 20)
            bad << QString::number(layout.sourceRow(row));
    }
    if (!bad.isEmpty()) {
        throw LayoutError::of(fileName, QStringLiteral("has no whole number in its column %1 on rows %2, so the "
                                                       "field cannot be walked by it")
                                            .arg(layout.columns()[column], bad.join(QStringLiteral(", "))));
    }
    return numbers;
}

} // namespace

QString FieldWalk::byText(const FieldWalk &walk)
{
    if (walk.by == By::PlotOrder)
        return QStringLiteral("plot_order");
    // A Rows walk reads as "rows" or "serpentine"; the corner is written separately by cornerText.
    return walk.serpentine ? QStringLiteral("serpentine") : QStringLiteral("rows");
}

QString FieldWalk::cornerText(Corner corner)
{
    switch (corner) {
    case Corner::TopLeft: return QStringLiteral("top-left");
    case Corner::TopRight: return QStringLiteral("top-right");
    case Corner::BottomLeft: return QStringLiteral("bottom-left");
    case Corner::BottomRight: return QStringLiteral("bottom-right");
    }
    // Only reached by a value outside the four corners.
    return {};
}

// Leaves the corner as it was. plot_order clears serpentine, so walks that compare equal do not
// depend on an earlier word.
void FieldWalk::setBy(FieldWalk &walk, QStringView text)
{
    if (text == u"plot_order") {
        walk.by = By::PlotOrder;
        walk.serpentine = false;
    } else if (text == u"rows" || text == u"serpentine") {
        walk.by = By::Rows;
        walk.serpentine = text == u"serpentine";
    } else {
        throw AppError(QStringLiteral("\"%1\" is no field walk; the walks are plot_order, rows, serpentine").arg(text));
    }
}

FieldWalk::Corner FieldWalk::cornerNamed(QStringView text)
{
    // Matched with case against cornerText's words, so "Top-Left" throws.
    for (const Corner corner : {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight}) {
        if (text == cornerText(corner))
            return corner;
    }
    throw AppError(QStringLiteral("\"%1\" is no corner; the corners are top-left, top-right, bottom-left, "
                                  "bottom-right").arg(text));
}

// Unlike order, never throws. A row whose row or column is not a whole number above 0 keeps {0,
// 0}, and a missing column gives an empty list rather than one entry per row.
std::vector<FieldWalk::Place> FieldWalk::places(const TrialLayout &layout)
{
    const int rowColumn = foundColumn(layout, rowNames), columnColumn = foundColumn(layout, columnNames);
    if (rowColumn < 0 || columnColumn < 0)
        return {};
    std::vector<Place> places(std::size_t(layout.rowCount()));
    for (int row = 0; row < layout.rowCount(); ++row) {
        bool rowOk = false, columnOk = false;
        const int fieldRow = layout.cell(row, rowColumn).toInt(&rowOk);
        const int fieldColumn = layout.cell(row, columnColumn).toInt(&columnOk);
        if (rowOk && columnOk && fieldRow > 0 && fieldColumn > 0)
            places[std::size_t(row)] = {fieldRow, fieldColumn};
    }
    return places;
}

std::vector<int> FieldWalk::order(const TrialLayout &layout, const QString &fileName) const
{
    std::vector<int> rows(std::size_t(layout.rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    if (by == By::PlotOrder) {
        const auto order = numbersOf(layout, columnOf(layout, plotOrderNames, fileName), fileName);
        // Stable, so rows with equal plot_order keep the file's order: orders 3, 1, 1 give rows 1,
        // 2, 0.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return order[std::size_t(a)] < order[std::size_t(b)]; });
        return rows;
    }
    const auto fieldRow = numbersOf(layout, columnOf(layout, rowNames, fileName), fileName);
    const auto fieldColumn = numbersOf(layout, columnOf(layout, columnNames, fileName), fileName);
    const bool fromBottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    const bool fromRight = corner == Corner::TopRight || corner == Corner::BottomRight;
    // From the bottom, negating the row makes higher rows sort first: rows 1, 2, 3 have keys -1,
    // -2, -3 and are walked 3, 2, 1.
    const auto rowKey = [&](int r) { return fromBottom ? -fieldRow[std::size_t(r)] : fieldRow[std::size_t(r)]; };
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return rowKey(a) < rowKey(b); });
    // Within each field row the columns run one way, or turn back every other row.
    bool rightToLeft = fromRight;
    // Each run of equal rowKey is one field row, sorted by column in the current direction. For a
    // top-left serpentine walk with columns 1 and 2, row 1 runs 1, 2 and row 2 runs 2, 1. Turning
    // counts the field rows present, so with only rows 1 and 3, row 3 turns back.
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = first;
        while (end < rows.size() && rowKey(rows[end]) == rowKey(rows[first]))
            ++end;
        std::stable_sort(rows.begin() + qsizetype(first), rows.begin() + qsizetype(end), [&](int a, int b) {
            const long long ca = fieldColumn[std::size_t(a)], cb = fieldColumn[std::size_t(b)];
            return rightToLeft ? ca > cb : ca < cb;
        });
        if (serpentine)
            rightToLeft = !rightToLeft;
        first = end;
    }
    return rows;
}
