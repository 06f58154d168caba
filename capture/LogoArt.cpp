/*
 * Draws the capture windows' pictures with QPainter instead of loading image files: the logo, the
 * window icon, the badge, the yes and cancel glyphs and a placeholder photograph. drawLogo works
 * in a fixed 100 × 130 box that it scales to the size asked for, and the logo, the icon and the
 * badge's colours build on it. Each picture starts from a pixmap filled with transparency, except
 * the photo, which fills its own ground.
 */
#include "LogoArt.h"

#include "ShippedFonts.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor leafGreen(46, 125, 50);
const QColor stemGreen(27, 94, 32);
const QColor steel(84, 110, 122);

QPixmap transparentPixmap(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawLeaf(QPainter &p, QPointF base, qreal length, qreal angle)
{
    // save and restore keep the translation and rotation to this leaf, so each leaf starts from
    // the logo's own coordinates.
    p.save();
    p.translate(base);
    p.rotate(angle);
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    // The leaf lies along +x from its base. Its upper and lower edges are mirror-image cubic
    // curves that meet at the tip, at x = length.
    leaf.cubicTo(length * 0.3, -length * 0.35, length * 0.75, -length * 0.3, length, 0);
    leaf.cubicTo(length * 0.75, length * 0.3, length * 0.3, length * 0.35, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(leafGreen);
    p.drawPath(leaf);
    p.restore();
}

// Drawn in a 100 x 130 box, scaled to the requested size.
void drawLogo(QPainter &p, QSize size)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The scale is not uniform: a size that is not 100:130 stretches the drawing rather than
    // leaving margins.
    p.scale(size.width() / 100.0, size.height() / 130.0);

    // The plant: a stem with three pairs of leaves.
    p.setPen(QPen(stemGreen, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 62), QPointF(50, 10));
    // Each pair's two angles differ by 180 degrees plus a mirror (-25 and 205 = 180 + 25), so the
    // leaves fan out symmetrically on both sides of the stem.
    drawLeaf(p, {50, 52}, 26, -25);
    drawLeaf(p, {50, 52}, 26, 205);
    drawLeaf(p, {50, 36}, 22, -35);
    drawLeaf(p, {50, 36}, 22, 215);
    drawLeaf(p, {50, 20}, 16, -60);
    drawLeaf(p, {50, 20}, 16, 240);

    // The balance: a beam on a post, two hanging pans.
    p.setPen(QPen(steel, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 66), QPointF(50, 112));
    p.drawLine(QPointF(14, 72), QPointF(86, 72));
    p.setPen(QPen(steel, 1.5));
    for (const qreal x : {18.0, 82.0}) {
        p.drawLine(QPointF(x, 72), QPointF(x - 10, 94));
        p.drawLine(QPointF(x, 72), QPointF(x + 10, 94));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    for (const qreal x : {18.0, 82.0})
        p.drawChord(QRectF(x - 14, 84, 28, 20), 180 * 16, 180 * 16);
    p.drawRoundedRect(QRectF(32, 110, 36, 8), 3, 3);
    p.setBrush(stemGreen);
    p.drawEllipse(QPointF(50, 72), 4, 4);

    // A soil line under the base.
    p.setPen(QPen(QColor(121, 85, 72), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 124), QPointF(80, 124));
}

} // namespace

namespace LogoArt {

QPixmap logo(QSize size)
{
    QPixmap pixmap = transparentPixmap(size);
    QPainter p(&pixmap);
    drawLogo(p, size);
    return pixmap;
}

QIcon windowIcon()
{
    QIcon icon;
    for (const int side : {16, 32, 48}) {
        QPixmap pixmap = transparentPixmap(QSize(side, side));
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(232, 245, 233));
        // A light disc inset half a pixel, so its antialiased edge stays inside the pixmap.
        p.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
        p.translate(side * 0.15, side * 0.04);
        // The logo takes 70% of the width and 91% of the height. This keeps the 100:130 shape (0.7
        // × 130 / 100 = 0.91), and the 0.15 offset centres it across ((1 - 0.7) / 2).
        drawLogo(p, QSize(qRound(side * 0.7), qRound(side * 0.91)));
        // The painter must finish before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap badge(QSize size)
{
    QPixmap pixmap = transparentPixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pixmap.rect()).adjusted(2, 2, -2, -2);
    QLinearGradient ground(r.topLeft(), r.bottomLeft());
    ground.setColorAt(0, QColor(232, 245, 233));
    ground.setColorAt(1, QColor(200, 230, 201));
    p.setPen(QPen(stemGreen, 2));
    p.setBrush(ground);
    p.drawRoundedRect(r, 14, 14);

    // The organisation's logo stands over the badge's right end.
    const QRectF words(r.left() + 8, r.top() + 14, r.width() - 40, r.height() * 0.5);
    QFont name(ShippedFonts::pictureFamily());
    name.setPixelSize(36);
    name.setBold(true);
    p.setFont(name);
    p.setPen(stemGreen);
    p.drawText(words, Qt::AlignCenter, QStringLiteral("BALVORA"));
    QFont motto(ShippedFonts::pictureFamily());
    motto.setPixelSize(11);
    motto.setBold(true);
    p.setFont(motto);
    p.setPen(steel);
    // The motto sits just below the name, 8 pixels higher than the text area's height.
    p.drawText(words.translated(0, words.height() - 8), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("plot weighing at harvest"));
    return pixmap;
}

QPixmap yesGlyph()
{
    QPixmap pixmap = transparentPixmap(QSize(18, 18));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 140, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{3, 9.5}, {7.5, 14}, {15, 4}}));
    return pixmap;
}

QPixmap cancelGlyph()
{
    QPixmap pixmap = transparentPixmap(QSize(18, 18));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(14, 14));
    p.drawLine(QPointF(14, 4), QPointF(4, 14));
    return pixmap;
}

QPixmap photo(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor(207, 216, 220));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(144, 164, 174));
    p.drawEllipse(QPointF(w / 2, h * 0.36), w * 0.2, w * 0.2 * 1.15);
    // The chord starts at 0° and sweeps 180° counter-clockwise, so it draws the upper half of an
    // ellipse that reaches past the bottom: the shoulders.
    p.drawChord(QRectF(w * 0.12, h * 0.6, w * 0.76, h * 0.7), 0, 180 * 16);
    p.setPen(QPen(QColor(120, 144, 156), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return pixmap;
}

} // namespace LogoArt
