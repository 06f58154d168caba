#pragma once

#include "TrialLayout.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// The order a field is walked in, to stack its labels or weigh its plots:
// the layout's own plot_order, or row by row (row_number, col_number), each
// row the same way or turning back at its end (serpentine), from a corner.
// Row 1 is the top row, column 1 the left one.
class FieldWalk
{
public:
    enum class By { PlotOrder, Rows };
    enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

    By by = By::PlotOrder;
    bool serpentine = false;
    Corner corner = Corner::TopLeft;

    // As --columns spells it: "walk=plot_order", "walk=rows" or "walk=serpentine",
    // with "corner=top-left" (the default), "top-right", "bottom-left", "bottom-right".
    static QString byText(const FieldWalk &walk);
    static QString cornerText(Corner corner);
    // Throws AppError for a word it does not know.
    static void setBy(FieldWalk &walk, QStringView text);
    static Corner cornerNamed(QStringView text);

    // The layout's rows in walk order (rows of equal place keep the file's order).
    // Throws AppError naming the file when the layout lacks the walk's columns or
    // a value there is no whole number, naming its rows.
    std::vector<int> order(const TrialLayout &layout, const QString &fileName) const;

    // Each row's place in the field by its row_number and col_number: {0, 0}
    // where either is no whole number above 0; empty when a column is missing.
    struct Place
    {
        int row = 0, column = 0;
    };
    static std::vector<Place> places(const TrialLayout &layout);

    bool operator==(const FieldWalk &) const = default;
};
