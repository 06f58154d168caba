/*
 * Draws page descriptions with QPainter: one page onto any painter, or a run of pages onto a paged
 * device. The single-page paint scales the painter to millimetres by the device's logical DPI,
 * fills barcode bars in module units, strokes lines and draws texts back in device units. The
 * device overloads reuse one PageDescription, skip pages outside 1..pageCount, ask onPage before
 * each page and start a new device page only between drawn ones.
 */
#include "PagePainter.h"

#include "AppError.h"
#include "LabelFont.h"
#include "Units.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace PagePainter {

void paint(QPainter &painter, const PageDescription &page, QPointF shift)
{
    static const QColor ink(Qt::black);
    // Fonts are sized by the device's resolution: texts are drawn in device units.
    const double kx = Units::perMm(painter.device()->logicalDpiX());
    const double ky = Units::perMm(painter.device()->logicalDpiY());
    painter.save();
    // From here one unit is a millimetre, so `shift`, applied after the scale, is in mm as well.
    painter.scale(kx, ky);
    painter.translate(shift);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (const PageBarcode &barcode : page.barcodes) {
        painter.save();
        painter.translate(barcode.origin);
        // QPainter turns clockwise with y downwards, so the counter-clockwise degrees are negated.
        if (barcode.rotation)
            painter.rotate(-barcode.rotation);
        // Bars are in module units: with module 0.33 and height 15, bar (2, 0, 1, 1) lands 0.66 mm
        // across, 0.33 mm wide and 15 mm tall.
        painter.scale(barcode.module, barcode.height);
        painter.drawRects(page.bars.constData() + barcode.firstBar, int(barcode.barCount));
        painter.restore();
    }
    for (const PageLine &line : page.lines) {
        QPen pen(ink, line.width);
        pen.setCapStyle(Qt::FlatCap);
        if (line.dashed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(line.from, line.to);
    }
    painter.setPen(ink);
    for (const PageText &text : page.texts) {
        painter.save();
        painter.translate(text.origin);
        if (text.rotation)
            painter.rotate(-text.rotation);
        // Undoes the millimetre scale so the font, sized in points, is laid out at the device's
        // own resolution.
        painter.scale(1 / kx, 1 / ky);
        painter.setFont(text.font->font(text.size));
        painter.drawText(QPointF(0, 0), text.text);
        painter.restore();
    }
    painter.restore();
}

int paint(QPagedPaintDevice &device, const PageSource &pages, int firstPage, int lastPage,
          const PageCallback &onPage, QPointF shift)
{
    QList<int> pageList;
    for (int page = std::max(1, firstPage); page <= std::min(pages.pageCount(), lastPage); ++page)
        pageList.append(page);
    return paint(device, pages, pageList, onPage, shift);
}

int paint(QPagedPaintDevice &device, const PageSource &pages, const QList<int> &pageList,
          const PageCallback &onPage, QPointF shift)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(QStringLiteral("Cannot start drawing the report's pages."));
    PageDescription description;
    int drawn = 0;
    for (const int page : pageList) {
        if (page < 1 || page > pages.pageCount())
            continue;
        if (onPage && !onPage(page))
            break;
        // No new page comes before the first drawn one, so the device never starts with a blank
        // page.
        if (drawn > 0)
            device.newPage();
        pages.describePage(page - 1, description);
        paint(painter, description, shift);
        ++drawn;
    }
    painter.end();
    return drawn;
}

} // namespace PagePainter
