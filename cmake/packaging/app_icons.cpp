// Draws the program icons for the desktop menus and the Windows executables:
//   app_icons OUTPUT_FOLDER
// writes tarvel.png, mirant.png (256 pixels) and tarvel.ico, mirant.ico (16 to 256).
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QtEndian>

#include <cstdio>
#include <functional>

namespace {

using Artwork = std::function<void(QPainter &, qreal size)>;

// A balance on a teal tile, like the capture window's own icon.
void drawTarvel(QPainter &p, qreal s)
{
    // The tile darkens from top to bottom, and every coordinate scales with s, so the same drawing
    // serves each size from 16 to 256 pixels.
    QLinearGradient ground(0, 0, 0, s);
    ground.setColorAt(0, QColor(0, 140, 140));
    ground.setColorAt(1, QColor(0, 80, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    // The tile is inset by s/32 on each side with corners of radius s/6. At 256 pixels that is an
    // 8-pixel margin and corners of about 43 pixels, and the margin stays transparent.
    p.drawRoundedRect(QRectF(0, 0, s, s).adjusted(s / 32, s / 32, -s / 32, -s / 32), s / 6, s / 6);
    const QRectF r(s * 0.15, s * 0.15, s * 0.7, s * 0.7);
    // The stroke is s/16 wide but never under 1.5, so at 16 pixels, where s/16 is 1, the lines
    // still show.
    p.setPen(QPen(QColor(245, 225, 120), qMax(1.5, s / 16), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const qreal cx = r.center().x();
    const qreal beamY = r.top() + r.height() * 0.2;
    p.drawLine(QPointF(cx, r.top() + r.height() * 0.05), QPointF(cx, r.bottom()));
    p.drawLine(QPointF(r.left() + r.width() * 0.3, r.bottom()), QPointF(r.right() - r.width() * 0.3, r.bottom()));
    p.drawLine(QPointF(r.left() + r.width() * 0.1, beamY), QPointF(r.right() - r.width() * 0.1, beamY));
    // Each pan hangs from a point 18% of the box in from one end of the beam, by two strings to
    // the midpoints of its sides.
    for (qreal x : {r.left() + r.width() * 0.18, r.right() - r.width() * 0.18}) {
        const QRectF pan(x - r.width() * 0.16, beamY + r.height() * 0.3, r.width() * 0.32, r.height() * 0.2);
        p.drawLine(QPointF(x, beamY), pan.topLeft() + QPointF(0, pan.height() / 2));
        p.drawLine(QPointF(x, beamY), pan.topRight() + QPointF(0, pan.height() / 2));
        // Qt measures angles in sixteenths of a degree. Starting at 180 degrees and sweeping 180
        // more counter-clockwise draws the lower half of the pan's rectangle, a bowl.
        p.drawChord(pan, 180 * 16, 180 * 16);
    }
}

// A barcode label with a sprout in its corner.
void drawMirant(QPainter &p, qreal s)
{
    // The label is a wide card, inset s/32 at the sides and 14% of s at top and bottom.
    const QRectF label = QRectF(0, 0, s, s).adjusted(s / 32, s * 0.14, -s / 32, -s * 0.14);
    p.setPen(QPen(QColor(60, 60, 60), qMax(1.0, s / 64)));
    p.setBrush(Qt::white);
    p.drawRoundedRect(label, s / 14, s / 14);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Entries at even positions are drawn as bars and those at odd positions are left as gaps,
    // each a count of units.
    const int widths[] = {2, 1, 1, 3, 1, 2, 1, 1, 2, 3, 1, 1, 2, 1};
    // At 256 pixels the label is 240 wide, so one unit is 240 × 0.6 / 28, about 5.1 pixels.
    const qreal unit = label.width() * 0.6 / 28;
    qreal x = label.left() + label.width() * 0.1;
    for (int i = 0; i < int(std::size(widths)); ++i) {
        // x advances for gaps as well as bars, so the gaps keep their width.
        if (i % 2 == 0)
            p.drawRect(QRectF(x, label.top() + label.height() * 0.18, widths[i] * unit, label.height() * 0.64));
        x += widths[i] * unit;
    }
    const QColor green(40, 140, 50);
    p.setPen(QPen(green, qMax(1.5, s / 24), Qt::SolidLine, Qt::RoundCap));
    const QPointF root(label.right() - label.width() * 0.17, label.bottom() - label.height() * 0.15);
    const QPointF top(root.x(), label.top() + label.height() * 0.35);
    p.drawLine(root, top);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    const qreal leaf = label.width() * 0.13;
    p.drawEllipse(QRectF(top.x() - leaf, top.y() - leaf * 0.35, leaf, leaf * 0.55));
    p.drawEllipse(QRectF(top.x(), top.y() - leaf * 0.6, leaf, leaf * 0.55));
}

QByteArray png(const Artwork &draw, int size)
{
    // Premultiplied ARGB keeps the antialiased edges' partial alpha, which the PNG carries.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Clearing to transparent keeps the pixels outside the tile or label clear in the saved
    // picture.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    // The painter is ended before saving, so all drawing has reached the image.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An icon file whose pictures are PNG streams, as Windows reads them since Vista.
QByteArray ico(const Artwork &draw)
{
    const int sizes[] = {16, 24, 32, 48, 64, 256};
    const int count = int(std::size(sizes));
    QByteArray head, body;
    // Icon file fields are little-endian, so each value is converted before its bytes are
    // appended.
    auto put16 = [&head](quint16 v) { v = qToLittleEndian(v); head.append(reinterpret_cast<const char *>(&v), 2); };
    auto put32 = [&head](quint32 v) { v = qToLittleEndian(v); head.append(reinterpret_cast<const char *>(&v), 4); };
    // The header holds a reserved zero, type 1 for an icon, and the number of pictures.
    put16(0);
    put16(1);
    put16(quint16(count));
    // Pictures follow the 6-byte header and one 16-byte entry per picture. With six sizes the
    // first picture starts at byte 102.
    quint32 offset = 6 + 16 * count;
    for (int size : sizes) {
        const QByteArray picture = png(draw, size);
        // A width or height byte holds only 0 to 255, and 0 stands for 256.
        head.append(char(size == 256 ? 0 : size));
        head.append(char(size == 256 ? 0 : size));
        head.append(char(0));
        head.append(char(0));
        // One colour plane and 32 bits per pixel, as the RGBA pictures have.
        put16(1);
        put16(32);
        put32(quint32(picture.size()));
        // Each entry points at its picture's start, then the offset moves past that picture for
        // the next entry.
        put32(offset);
        offset += quint32(picture.size());
        body += picture;
    }
    return head + body;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Success needs both the open and a write of every byte. A short write counts as a failure.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "app_icons: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Exit code 2 marks a wrong call, apart from code 1 for a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: app_icons OUTPUT_FOLDER\n");
        return 2;
    }
    // The argument is decoded in the local 8-bit encoding. QFile does not create folders, so the
    // folder must already exist.
    const QString out = QString::fromLocal8Bit(argv[1]) + u'/';
    const struct { const char *name; Artwork draw; } programs[] = {{"tarvel", drawTarvel}, {"mirant", drawMirant}};
    for (const auto &program : programs) {
        const QString name = QLatin1String(program.name);
        // Each program's PNG is written before its icon. The first failure ends the run with code
        // 1 and leaves files already written in place.
        if (!write(out + name + ".png", png(program.draw, 256)) || !write(out + name + ".ico", ico(program.draw)))
            return 1;
    }
    return 0;
}
