#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <Qt>

// Where a dragged item lands: an edge or centre line of the item within `reach`
// (mm) of one of the label's edges or centre lines lands on it, as in most label
// designers; otherwise the item's corner lands on a 0.5 mm grid. Both axes apart.
namespace DesignSnap {

constexpr double grid = 0.5;
// The smallest side a handle leaves an item.
constexpr double smallestSide = 1;

// The box moved by `delta`, snapped.
QRectF moved(const QRectF &box, QPointF delta, QSizeF label, double reach);
// The box with its `edges` (Qt::LeftEdge, ...) taken to `point`, each snapped to
// the label's lines or the grid; an edge stops short of the opposite one.
QRectF resized(const QRectF &box, Qt::Edges edges, QPointF point, QSizeF label, double reach);

} // namespace DesignSnap
