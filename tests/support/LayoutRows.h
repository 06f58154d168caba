#pragma once

#include "TrialLayout.h"

#include <QStringList>

// Every row of a layout as "cell|cell|...", so a whole table compares in one go.
inline QStringList layoutRows(const TrialLayout &layout)
{
    QStringList rows;
    for (int r = 0; r < layout.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < layout.columns().size(); ++c)
            cells << layout.cell(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}
