#pragma once

#include "PageDescription.h"

#include <QList>
#include <QPointF>

class QPagedPaintDevice;
class QPainter;

// The painter writer: page descriptions onto any paint device, the preview's
// image and the printer alike. It sets its own scale from the device's
// resolution: callers hand it a painter as it comes.
namespace PagePainter {

// Paints one page with its top-left corner at the painter's origin, everything
// moved by `shift` (mm right and down: a printer's drift made good).
void paint(QPainter &painter, const PageDescription &page, QPointF shift = {});

// Paints pages first..last (1-based, clamped) onto the device, a new page between
// them. Returns the number of pages drawn; stops early if onPage says so.
int paint(QPagedPaintDevice &device, const PageSource &pages, int firstPage, int lastPage,
          const PageCallback &onPage = {}, QPointF shift = {});
// The same for the pages listed (1-based, in the order given; others skipped).
int paint(QPagedPaintDevice &device, const PageSource &pages, const QList<int> &pageList,
          const PageCallback &onPage = {}, QPointF shift = {});

} // namespace PagePainter
