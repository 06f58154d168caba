#include "DesignSnap.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

double onGrid(double v)
{
    return std::round(v / DesignSnap::grid) * DesignSnap::grid;
}

// The shift that puts the nearest of `points` on one of the label's lines
// (its edges and centre line along a side `length` long), if one is in reach.
std::optional<double> toLabelLine(std::initializer_list<double> points, double length, double reach)
{
    std::optional<double> best;
    for (const double line : {0.0, length / 2, length})
        for (const double p : points)
            if (const double d = line - p; std::abs(d) <= reach && (!best || std::abs(d) < std::abs(*best)))
                best = d;
    return best;
}

// A span [start, start + size) moved to `start`, snapped.
double snappedStart(double start, double size, double length, double reach)
{
    const std::optional<double> shift = toLabelLine({start, start + size / 2, start + size}, length, reach);
    return shift ? start + *shift : onGrid(start);
}

double snappedEdge(double at, double length, double reach)
{
    const std::optional<double> shift = toLabelLine({at}, length, reach);
    return shift ? at + *shift : onGrid(at);
}

} // namespace

namespace DesignSnap {

QRectF moved(const QRectF &box, QPointF delta, QSizeF label, double reach)
{
    const QPointF to = box.topLeft() + delta;
    return QRectF(QPointF(snappedStart(to.x(), box.width(), label.width(), reach),
                          snappedStart(to.y(), box.height(), label.height(), reach)),
                  box.size());
}

QRectF resized(const QRectF &box, Qt::Edges edges, QPointF point, QSizeF label, double reach)
{
    QRectF r = box;
    if (edges & Qt::LeftEdge)
        r.setLeft(std::min(snappedEdge(point.x(), label.width(), reach), r.right() - smallestSide));
    if (edges & Qt::RightEdge)
        r.setRight(std::max(snappedEdge(point.x(), label.width(), reach), r.left() + smallestSide));
    if (edges & Qt::TopEdge)
        r.setTop(std::min(snappedEdge(point.y(), label.height(), reach), r.bottom() - smallestSide));
    if (edges & Qt::BottomEdge)
        r.setBottom(std::max(snappedEdge(point.y(), label.height(), reach), r.top() + smallestSide));
    return r;
}

} // namespace DesignSnap
