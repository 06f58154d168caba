#include "PageDescription.h"

#include "LabelFont.h"

#include <QPainter>

TurnedAxes turnedAxes(int rotation)
{
    static const TurnedAxes turns[4] = {{{1, 0}, {0, 1}},
                                        {{0, -1}, {1, 0}},
                                        {{-1, 0}, {0, -1}},
                                        {{0, 1}, {-1, 0}}};
    return turns[(rotation / 90) % 4];
}

void paintDescription(QPainter &painter, const PageDescription &page)
{
    static const QColor ink(Qt::black);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (const PageBarcode &barcode : page.barcodes) {
        painter.save();
        painter.translate(barcode.origin);
        if (barcode.rotation)
            painter.rotate(-barcode.rotation);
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
    // Fonts are sized by the device's resolution: texts are drawn in device units.
    const double kx = painter.device()->logicalDpiX() / 25.4;
    const double ky = painter.device()->logicalDpiY() / 25.4;
    painter.setPen(ink);
    for (const PageText &text : page.texts) {
        painter.save();
        painter.translate(text.origin);
        if (text.rotation)
            painter.rotate(-text.rotation);
        painter.scale(1 / kx, 1 / ky);
        painter.setFont(text.font->font(text.size));
        painter.drawText(QPointF(0, 0), text.text);
        painter.restore();
    }
    painter.restore();
}
