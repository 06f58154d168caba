/*
 * Draws every picture the program uses, in code with QPainter: the logo, the banner, the 16 px
 * menu icons, sample label strips, an example text file, a portrait, logos and small glyphs. Most
 * drawings start from a blank pixmap, which is transparent unless a fill is given. They share the
 * leaf and bar helpers and two fixed colours. Bars and code modules come from a pseudo-random
 * state with a fixed seed, so each picture is the same on every call. Text uses the families that
 * ShippedFonts supplies, so it has the same widths on every machine.
 */
#include "Pictures.h"

#include "ShippedFonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace Pictures {

namespace {

// The two shared colours: green for leaves and subtitles, blue for titles, icons and outlines.
const QColor leafGreen(46, 125, 50);
const QColor darkBlue(21, 67, 120);

QPixmap blank(QSize size, const QColor &fill = Qt::transparent)
{
    QPixmap pixmap(size);
    pixmap.fill(fill);
    return pixmap;
}

// Bars of varying width from a fixed pattern, so every drawing looks the same.
void drawBars(QPainter &p, const QRectF &area, int seed = 7)
{
    // The caller's pen and brush are restored at the end, so the bars can be drawn mid-picture.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // A unit is a sixtieth of the width, at least 1 px. Each step then takes 1 to 3 units from the
    // next state, alternating bar and space. For example, an area 120 px wide has 2 px units, so
    // its widths are 2, 4 or 6 px.
    const qreal unit = qMax<qreal>(1.0, area.width() / 60.0);
    qreal x = area.left();
    unsigned state = unsigned(seed);
    bool bar = true;
    while (x < area.right()) {
        state = state * 1103515245u + 12345u;
        const qreal w = unit * (1 + (state >> 16) % 3);
        if (bar)
            p.drawRect(QRectF(x, area.top(), qMin(w, area.right() - x), area.height()));
        x += w;
        bar = !bar;
    }
    p.restore();
}

void drawLeaf(QPainter &p, const QRectF &box, const QColor &color)
{
    QPainterPath leaf;
    leaf.moveTo(box.center().x(), box.bottom());
    // Two cubic curves run from the bottom centre up the left side to the top centre, then down
    // the right side and back. Their outer control points sit 10% outside the box, so the sides
    // bulge.
    leaf.cubicTo(box.left() - box.width() * 0.1, box.center().y(), box.left() + box.width() * 0.2,
                 box.top(), box.center().x(), box.top());
    leaf.cubicTo(box.right() - box.width() * 0.2, box.top(), box.right() + box.width() * 0.1,
                 box.center().y(), box.center().x(), box.bottom());
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(leaf);
    // A white midrib runs from the bottom up to 15% below the top, at a twentieth of the width and
    // at least 1 px.
    p.setPen(QPen(Qt::white, qMax<qreal>(1.0, box.width() / 20)));
    p.drawLine(QPointF(box.center().x(), box.bottom()), QPointF(box.center().x(), box.top() + box.height() * 0.15));
    p.restore();
}

void drawSmallLabel(QPainter &p, const QRectF &r, int seed)
{
    p.save();
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    // Bars fill the upper part of the label, inset 10% at the sides, 15% at the top and 40% at the
    // bottom. Below them, a dark line at 30% from the bottom stands for text.
    drawBars(p, r.adjusted(r.width() * 0.1, r.height() * 0.15, -r.width() * 0.1, -r.height() * 0.4), seed);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    p.drawRect(QRectF(r.left() + r.width() * 0.15, r.bottom() - r.height() * 0.3, r.width() * 0.7,
                      qMax<qreal>(1.0, r.height() * 0.1)));
    p.restore();
}

// A column of small labels, as cut from the sheet.
QPixmap labelColumn(QSize size, int count, int firstSeed)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    // Each label gets an equal share of the height, minus 1 px on every side, which leaves 2 px
    // between neighbours. Seeds count up from firstSeed, so no two labels in a column have the
    // same bars.
    const qreal h = size.height() / qreal(count);
    for (int i = 0; i < count; ++i)
        drawSmallLabel(p, QRectF(1, i * h + 1, size.width() - 2, h - 2), firstSeed + i);
    return pixmap;
}

} // namespace

QPixmap logo(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, size.width(), size.height());
    // The leaf takes the upper 58% of the height and the bars the band from 66% to 96%.
    drawLeaf(p, QRectF(all.width() * 0.18, 2, all.width() * 0.64, all.height() * 0.58), leafGreen);
    drawBars(p, QRectF(all.width() * 0.1, all.height() * 0.66, all.width() * 0.8, all.height() * 0.3));
    return pixmap;
}

QPixmap banner(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, size.width(), size.height());
    QFont font(ShippedFonts::pictureFamily());
    font.setBold(true);
    // Font sizes follow the height. For example, a 100 px banner gets a 26 px bold title and an 11
    // px subtitle.
    font.setPixelSize(int(all.height() * 0.26));
    p.setFont(font);
    p.setPen(darkBlue);
    p.drawText(QRectF(0, 0, all.width(), all.height() * 0.45), Qt::AlignCenter,
               QStringLiteral("Vanta Labrix"));
    font.setBold(false);
    font.setPixelSize(int(all.height() * 0.11));
    p.setFont(font);
    p.setPen(leafGreen);
    p.drawText(QRectF(0, all.height() * 0.42, all.width(), all.height() * 0.16), Qt::AlignCenter,
               QStringLiteral("field trial labels"));
    drawBars(p, QRectF(all.width() * 0.08, all.height() * 0.62, all.width() * 0.84, all.height() * 0.34), 11);
    return pixmap;
}

// Every icon is drawn on 16 × 16 px. Outlines sit on half-pixel coordinates so that 1 px pens fall
// on whole pixels.
QPixmap menuIcon(Icon icon)
{
    QPixmap pixmap = blank(QSize(16, 16));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (icon) {
    case Icon::Information:
        p.setPen(Qt::NoPen);
        p.setBrush(darkBlue);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 6.5, 2, 6));
        p.drawEllipse(QRectF(7, 3, 2, 2));
        break;
    case Icon::Paper:
        p.setPen(QPen(Qt::gray, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        // Lines at y 4, 7, 10 and 13 give four rows. FileModel's 2 px step gives five thinner
        // rows.
        for (int y = 4; y < 14; y += 3)
            p.fillRect(QRectF(5, y, 6, 1.5), leafGreen);
        break;
    case Icon::FileModel:
        p.setPen(QPen(Qt::gray, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        for (int y = 4; y < 14; y += 2)
            p.fillRect(QRectF(5, y, 6, 1), Qt::black);
        break;
    case Icon::Developer:
        p.setPen(Qt::NoPen);
        p.setBrush(darkBlue);
        p.drawEllipse(QRectF(5, 1, 6, 6));
        // Qt angles are in sixteenths of a degree, so this is the upper half of an ellipse, the
        // shoulders. The half-ellipse ends at y 15, inside the 16 px icon.
        p.drawPie(QRectF(2, 8, 12, 14), 0, 180 * 16);
        break;
    case Icon::Load:
        p.setPen(QPen(QColor(160, 120, 20), 1));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    case Icon::Close:
        p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    }
    return pixmap;
}

QPixmap stripLabel(QSize size)
{
    return labelColumn(size, 6, 3);
}

QPixmap harvestLabel(QSize size)
{
    return labelColumn(size, 3, 5);
}

QPixmap exampleFile(QSize size, const QStringList &lines)
{
    QPixmap pixmap = blank(size, QColor(240, 240, 240));
    QPainter p(&pixmap);
    const QRectF all(0, 0, size.width(), size.height());
    // Title bar and menu of a plain editor.
    p.fillRect(QRectF(0, 0, all.width(), 20), darkBlue);
    QFont font(ShippedFonts::pictureFamily());
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(6, 0, all.width() - 12, 20), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("MODELO_CSV.csv - text editor"));
    p.setPen(Qt::black);
    p.drawText(QRectF(6, 20, all.width() - 12, 16), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("File   Edit   Format   View   Help"));
    // The page starts below the 20 px title bar and the 16 px menu line.
    const QRectF page(2, 37, all.width() - 4, all.height() - 39);
    p.fillRect(page, Qt::white);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(page.adjusted(0, 0, -1, -1));
    QFont mono(ShippedFonts::pictureMonoFamily());
    mono.setPixelSize(10);
    p.setFont(mono);
    p.setPen(Qt::black);
    const qreal lineHeight = 12;
    qreal y = page.top() + 3;
    for (const QString &line : lines) {
        // Lines that would pass the page bottom are dropped. For example, a 200 px tall picture
        // shows 13 lines, starting at y 40 and stepping by 12.
        if (y + lineHeight > page.bottom())
            break;
        p.drawText(QRectF(page.left() + 4, y, page.width() - 8, lineHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, line);
        y += lineHeight;
    }
    return pixmap;
}

QPixmap portrait(QSize size)
{
    QPixmap pixmap = blank(size, QColor(225, 232, 240));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, size.width(), size.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 155, 175));
    p.drawEllipse(QRectF(all.width() * 0.3, all.height() * 0.12, all.width() * 0.4, all.height() * 0.4));
    p.drawEllipse(QRectF(all.width() * 0.1, all.height() * 0.58, all.width() * 0.8, all.height() * 0.8));
    return pixmap;
}

QPixmap makerLogo(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, size.width(), size.height());
    // The leaf is 70% of the height wide, and the name starts at 75% of the height from the left.
    drawLeaf(p, QRectF(2, 2, all.height() * 0.7, all.height() - 4), leafGreen);
    QFont font(ShippedFonts::pictureFamily());
    font.setBold(true);
    const QString name = QStringLiteral("Trevanor");
    const qreal room = all.width() - all.height() * 0.75 - 2;
    font.setPixelSize(int(all.height() * 0.45));
    // The name starts at 45% of the height and shrinks 1 px at a time until it fits the room to
    // the right of the leaf, stopping at 6 px even if it still overflows.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(name) > room)
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(leafGreen);
    p.drawText(QRectF(all.height() * 0.75, 0, all.width() - all.height() * 0.75, all.height()),
               Qt::AlignVCenter | Qt::AlignLeft, name);
    return pixmap;
}

QPixmap groupLogo(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, size.width(), size.height());
    p.setPen(QPen(darkBlue, 2));
    p.setBrush(Qt::NoBrush);
    // Two outlined circles, each half the height across, overlap diagonally. The text begins at
    // 1.7 diameters, to their right.
    const qreal d = all.height() * 0.5;
    p.drawEllipse(QRectF(2, all.height() * 0.1, d, d));
    p.drawEllipse(QRectF(2 + d * 0.5, all.height() * 0.4, d, d));
    QFont font(ShippedFonts::pictureFamily());
    font.setPixelSize(int(all.height() * 0.28));
    p.setFont(font);
    p.drawText(QRectF(d * 1.7, 0, all.width() - d * 1.7, all.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Research\ngroup"));
    return pixmap;
}

QPixmap squareCode(QSize size)
{
    QPixmap pixmap = blank(size, Qt::white);
    QPainter p(&pixmap);
    const int modules = 21;
    // The grid is 21 modules plus a one-module border, sized to the shorter side. For example, 230
    // px gives 10 px modules.
    const qreal m = qMin(size.width(), size.height()) / qreal(modules + 2);
    auto finder = [&](int cx, int cy) {
        p.fillRect(QRectF((cx + 1) * m, (cy + 1) * m, 7 * m, 7 * m), Qt::black);
        p.fillRect(QRectF((cx + 2) * m, (cy + 2) * m, 5 * m, 5 * m), Qt::white);
        p.fillRect(QRectF((cx + 3) * m, (cy + 3) * m, 3 * m, 3 * m), Qt::black);
    };
    unsigned state = 2016;
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            state = state * 1103515245u + 12345u;
            // The three 8 × 8 corner regions are kept clear of random modules, because nested
            // squares are drawn over them afterwards.
            const bool inFinder = (x < 8 && y < 8) || (x > 12 && y < 8) || (x < 8 && y > 12);
            if (!inFinder && (state >> 16) % 2)
                p.fillRect(QRectF((x + 1) * m, (y + 1) * m, m, m), Qt::black);
        }
    }
    finder(0, 0);
    finder(14, 0);
    finder(0, 14);
    return pixmap;
}

QPixmap cvGlyph(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, size.width(), size.height());
    p.setPen(QPen(Qt::gray, 1));
    p.setBrush(Qt::white);
    const QRectF sheet(all.width() * 0.2, 1, all.width() * 0.6, all.height() - 2);
    p.drawRect(sheet);
    p.setPen(Qt::NoPen);
    p.setBrush(darkBlue);
    // The circle is 30% of the sheet's width across. Rows of 2 px every 5 px start below it at 45%
    // of that width.
    p.drawEllipse(QRectF(sheet.left() + 4, sheet.top() + 4, sheet.width() * 0.3, sheet.width() * 0.3));
    for (qreal y = sheet.top() + sheet.width() * 0.45; y < sheet.bottom() - 4; y += 5)
        p.drawRect(QRectF(sheet.left() + 4, y, sheet.width() - 8, 2));
    return pixmap;
}

QPixmap groupGlyph(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, size.width(), size.height());
    p.setPen(Qt::NoPen);
    const QColor colors[] = {darkBlue, leafGreen, QColor(200, 120, 20)};
    for (int i = 0; i < 3; ++i) {
        // The three figures start at 10%, 38% and 66% of the width. Their bodies reach below the
        // bottom edge, so only their upper parts show.
        const qreal x = all.width() * (0.1 + 0.28 * i);
        p.setBrush(colors[i]);
        p.drawEllipse(QRectF(x + all.width() * 0.05, all.height() * 0.1, all.width() * 0.2, all.width() * 0.2));
        p.drawPie(QRectF(x, all.height() * 0.45, all.width() * 0.3, all.height() * 0.7), 0, 180 * 16);
    }
    return pixmap;
}

QPixmap cancelGlyph(QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // The stroke is a sixth of the width, at least 2 px, with round ends. The cross runs from 20%
    // to 80% both ways.
    p.setPen(QPen(QColor(200, 30, 30), qMax<qreal>(2.0, w / 6), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.2, h * 0.2), QPointF(w * 0.8, h * 0.8));
    p.drawLine(QPointF(w * 0.8, h * 0.2), QPointF(w * 0.2, h * 0.8));
    return pixmap;
}

} // namespace Pictures
