/*
 * Finds a box for a new item by scanning grid positions across an area. It first tries the full
 * size, then shrinking shares down to a fifth, looking for a place that keeps 1 mm clear of
 * existing boxes and that `allowed` accepts. Failing that, it takes the allowed full-size place
 * that overlaps the existing boxes least.
 */
#include "FreePlace.h"

#include "DesignSnap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The space kept between a new item and the others, mm.
constexpr double clearance = 1;

// Every place of a box this size in the area, row by row, on the grid (coarser on
// large labels: a hundred places or so a side).
template<typename Use>
bool forEachPlace(QSizeF size, const QRectF &area, Use use)
{
    // The step is the grid times ceil(shorter side / 100 / grid): a 40 mm side gives 0.5 mm, 80 mm
    // gives 1 mm and 200 mm gives 2 mm.
    const double step = DesignSnap::grid * std::ceil(std::min(area.width(), area.height()) / 100 / DesignSnap::grid);
    // Finds the first grid line at or after the edge; the 1e-9 stops an edge already on the grid,
    // such as 3.0, from moving up a step through rounding.
    const auto first = [](double at) { return std::ceil(at / DesignSnap::grid - 1e-9) * DesignSnap::grid; };
    for (double y = first(area.top()); y + size.height() <= area.bottom() + 1e-9; y += step)
        for (double x = first(area.left()); x + size.width() <= area.right() + 1e-9; x += step)
            if (use(QRectF(QPointF(x, y), size)))
                return true;
    return false;
}

} // namespace

QRectF freePlace(QSizeF size, const QList<QRectF> &taken, const QRectF &area,
                 const std::function<bool(const QRectF &)> &allowed)
{
    // Never larger than the area, so every tried box fits its dimensions.
    size = size.boundedTo(area.size());
    QList<QRectF> kept;
    for (const QRectF &box : taken)
        kept.append(box.adjusted(-clearance, -clearance, clearance, clearance));
    const auto clear = [&](const QRectF &box) {
        return allowed(box) && std::none_of(kept.begin(), kept.end(), [&](const QRectF &k) { return k.intersects(box); });
    };
    QRectF found;
    for (const double share : {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2}) {
        // The lambda stores the box in found and stops the scan at the first clear one; a share of
        // 0.2 is a fifth of the size.
        if (forEachPlace(size * share, area, [&](const QRectF &box) { return clear(box) && (found = box, true); }))
            return found;
    }
    // Overlap is measured in mm² against the boxes without clearance; on a tie, the earliest box
    // in scan order is kept.
    double least = std::numeric_limits<double>::max();
    forEachPlace(size, area, [&](const QRectF &box) {
        if (!allowed(box))
            return false;
        double covered = 0;
        for (const QRectF &t : taken) {
            const QRectF common = t.intersected(box);
            covered += common.width() * common.height();
        }
        if (covered < least)
            least = covered, found = box;
        return false;
    });
    // If no place is allowed anywhere, the result is the area's top-left corner at full size,
    // without consulting `allowed`.
    return found.isEmpty() ? QRectF(area.topLeft(), size) : found;
}
