#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <functional>

// Where a new item goes on a label: the first place, row by row from the top
// left of `area`, where it keeps clear of the items already there, at its size
// or, when that fits nowhere, down to a fifth of it. With no such place it goes
// where it covers the least of them. `allowed` may refuse more (a label's hole).
QRectF freePlace(QSizeF size, const QList<QRectF> &taken, const QRectF &area,
                 const std::function<bool(const QRectF &)> &allowed);
