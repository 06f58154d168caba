#include "ZplWriter.h"

#include "AppError.h"
#include "CodePage.h"
#include "FileWrite.h"
#include "LabelFont.h"
#include "Units.h"

#include <QFileDevice>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The field orientation of a turn counter-clockwise: ZPL turns clockwise.
char orientation(int rotation)
{
    switch (rotation) {
    case 90: return 'B';
    case 180: return 'I';
    case 270: return 'R';
    default: return 'N';
    }
}

char justification(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center: return 'C';
    case Alignment::Right: return 'R';
    default: return 'L';
    }
}

// Field data after ^FH: the command prefixes and the escape character itself,
// and any control character, as _XX.
QByteArray escaped(const QByteArray &data)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(data.size() + 8);
    for (const char c : data) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '^' || c == '~' || c == '_' || u < 32 || u == 127)
            out.append('_').append(hex[u >> 4]).append(hex[u & 15]);
        else
            out.append(c);
    }
    return out;
}

bool isAscii(const QByteArray &data)
{
    return std::all_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// A label in dots, drawn field by field, every field moved by the same whole
// dots: the printer's offset is rounded once, so the label's inner spacing stays.
class ZplLabel
{
public:
    ZplLabel(QPointF corner, int dotsPerMm, QPoint shift)
        : m_corner(corner)
        , m_dotsPerMm(dotsPerMm)
        , m_shift(shift)
    {
    }

    int dots(double mm) const { return int(std::lround(mm * m_dotsPerMm)); }

    // ^FO of a box `across` x `down` mm, turned with `rotation` about `origin` (its
    // top-left before turning): ZPL places a turned field by the top-left corner
    // of what it covers.
    void origin(QPointF origin, int rotation, double across, double down)
    {
        const TurnedAxes axes = turnedAxes(rotation);
        const QPointF far = axes.across * across + axes.down * down;
        const QPointF topLeft = origin - m_corner + QPointF(std::min(0.0, far.x()), std::min(0.0, far.y()));
        field("^FO").append(QByteArray::number(std::max(0, dots(topLeft.x()) + m_shift.x()))).append(',')
            .append(QByteArray::number(std::max(0, dots(topLeft.y()) + m_shift.y())));
    }

    QByteArray &field(const char *command) { return m_out.append(command); }
    QByteArray &out() { return m_out; }

private:
    QPointF m_corner;
    int m_dotsPerMm;
    QPoint m_shift;
    QByteArray m_out;
};

void appendNumbers(QByteArray &out, std::initializer_list<int> values)
{
    bool first = true;
    for (const int v : values) {
        if (!first)
            out.append(',');
        out.append(QByteArray::number(v));
        first = false;
    }
}

// The symbol as a graphic field of whole-dot modules, turned as the item is.
void appendGraphic(ZplLabel &zpl, const PageDescription &page, const PageBarcode &barcode,
                   int module, int length, int height)
{
    std::vector<bool> dark(size_t(length), false);
    for (qsizetype b = barcode.firstBar; b < barcode.firstBar + barcode.barCount; ++b) {
        const QRectF &bar = page.bars[b];
        const int from = std::clamp(int(std::lround(bar.left() * module)), 0, length);
        const int to = std::clamp(int(std::lround(bar.right() * module)), 0, length);
        std::fill(dark.begin() + from, dark.begin() + to, true);
    }
    const bool upright = barcode.rotation % 180 == 0;
    const bool reversed = barcode.rotation == 90 || barcode.rotation == 180;
    const int width = upright ? length : height;
    const int rows = upright ? height : length;
    const int rowBytes = (width + 7) / 8;
    static const char hex[] = "0123456789ABCDEF";
    QByteArray row(rowBytes * 2, '0');
    QByteArray data;
    data.reserve(qsizetype(rowBytes) * rows * 2);
    const auto darkAt = [&](int position) { return dark[size_t(reversed ? length - 1 - position : position)]; };
    const auto setRow = [&](const std::function<bool(int)> &isDark) {
        for (int byte = 0; byte < rowBytes; ++byte) {
            int bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = byte * 8 + bit;
                if (x < width && isDark(x))
                    bits |= 0x80 >> bit;
            }
            row[2 * byte] = hex[bits >> 4];
            row[2 * byte + 1] = hex[bits & 15];
        }
    };
    if (upright)
        setRow(darkAt);
    for (int y = 0; y < rows; ++y) {
        if (!upright)
            setRow([&](int) { return darkAt(y); });
        data.append(row);
    }
    const int bytes = rowBytes * rows;
    QByteArray &out = zpl.field("^GFA,");
    appendNumbers(out, {bytes, bytes, rowBytes});
    out.append(',').append(data).append("^FS\n");
}

// QR Code and Data Matrix made by the printer, with whole-dot modules no larger than
// the layout's, centred where the layout put the symbol. ^BQ draws upright only; a
// 2-D symbol reads in any direction.
void appendMatrixSymbol(ZplLabel &zpl, const PageBarcode &barcode, int dotsPerMm)
{
    const bool qr = barcode.symbology == Symbology::Qr;
    // ^BQ magnifies 1 to 10 times.
    const int module = std::clamp(int(std::floor(barcode.module * dotsPerMm + 1e-6)), 1, qr ? 10 : 1000);
    const double layoutSide = barcode.module * barcode.modules;
    const double side = double(module) * barcode.modules / dotsPerMm;
    const TurnedAxes axes = turnedAxes(barcode.rotation);
    const QPointF centre = barcode.origin + (axes.across + axes.down) * (layoutSide / 2);
    zpl.origin(centre - QPointF(side, side) / 2, 0, side, side);
    QByteArray &out = zpl.field(qr ? "^BQN,2," : "^BXN,");
    out.append(QByteArray::number(module));
    // QR's field data opens with its error correction and input mode.
    out.append(qr ? "^FH^FDMA," : ",200^FH^FD").append(escaped(barcode.data)).append("^FS\n");
}

void appendBarcode(ZplLabel &zpl, const PageDescription &page, const PageBarcode &barcode, int dotsPerMm)
{
    if (barcode.modules <= 0)
        return;
    if (barcode.symbology != Symbology::Code128) {
        appendMatrixSymbol(zpl, barcode, dotsPerMm);
        return;
    }
    // A whole number of dots per module, as near the layout's as the box and the
    // quiet zones allow. The room loses a dot each side to the rounding of the
    // label's edge and the field's origin.
    const double box = barcode.boxWidth * dotsPerMm;
    if (box / barcode.modules < 1)
        throw AppError(QStringLiteral("The barcode \"%1\" is too long for its %2 mm at %3 dots a "
                                      "millimetre; choose a printer of a higher resolution.")
                           .arg(CodePage::decode(barcode.data)).arg(barcode.boxWidth).arg(dotsPerMm));
    const QuietRoom room{barcode.room.before * dotsPerMm - 1, barcode.room.after * dotsPerMm - 1};
    const int fits = std::max(1, int(std::floor(QuietZone::widestModule(barcode.modules, box, room) + 1e-9)));
    const int module = std::clamp(int(std::lround(barcode.module * dotsPerMm)), 1, fits);
    const int length = int(std::lround(barcode.modules)) * module;
    const int height = std::max(1, zpl.dots(barcode.height));
    const double shift = QuietZone::symbolStart(length, module, box, room, barcode.alignment) / dotsPerMm;
    const QPointF start = barcode.boxStart + turnedAxes(barcode.rotation).across * shift;
    zpl.origin(start, barcode.rotation, double(length) / dotsPerMm, double(height) / dotsPerMm);
    if (!isAscii(barcode.data)) {
        appendGraphic(zpl, page, barcode, module, length, height);
        return;
    }
    QByteArray &out = zpl.field("^BY");
    out.append(QByteArray::number(module)).append("^BC").append(orientation(barcode.rotation)).append(',')
        .append(QByteArray::number(height)).append(",N,N,N,A^FH^FD").append(escaped(barcode.data))
        .append("^FS\n");
}

void appendText(ZplLabel &zpl, const PageText &text)
{
    const double sizeMm = text.size * Units::mmPerPoint;
    const int height = std::max(1, zpl.dots(sizeMm));
    // The line's cell from the top of the face's ascent, as the printer sets it.
    const QPointF top = text.lineStart - turnedAxes(text.rotation).down * (text.font->ascent() / 1000 * sizeMm);
    zpl.origin(top, text.rotation, text.lineWidth, sizeMm);
    QByteArray &out = zpl.field("^A0");
    out.append(orientation(text.rotation)).append(',');
    appendNumbers(out, {height, height});
    out.append("^FB");
    appendNumbers(out, {std::max(1, zpl.dots(text.lineWidth)), 1, 0});
    out.append(',').append(justification(text.alignment)).append("^FH^FD")
        .append(escaped(text.text.toUtf8())).append("^FS\n");
}

void appendLine(ZplLabel &zpl, const PageLine &line)
{
    const int thickness = std::max(1, zpl.dots(line.width));
    const QPointF d = line.to - line.from;
    const QPointF topLeft(std::min(line.from.x(), line.to.x()), std::min(line.from.y(), line.to.y()));
    const int w = zpl.dots(std::abs(d.x()));
    const int h = zpl.dots(std::abs(d.y()));
    const QPointF half = w == 0 ? QPointF(line.width / 2, 0) : h == 0 ? QPointF(0, line.width / 2) : QPointF();
    zpl.origin(topLeft - half, 0, 0, 0);
    QByteArray &out = zpl.field(w == 0 || h == 0 ? "^GB" : "^GD");
    if (w == 0 || h == 0) {
        appendNumbers(out, {std::max(w, thickness), std::max(h, thickness), thickness});
    } else {
        appendNumbers(out, {w, h, thickness});
        // Rising to the right or falling.
        out.append((d.x() > 0) == (d.y() > 0) ? ",B,L" : ",B,R");
    }
    out.append("^FS\n");
}

} // namespace

ZplWriter::ZplWriter(const PageSource &pages, int dpi, int copies, QPointF offset)
    : m_pages(pages)
    , m_dotsPerMm(Units::printerDotsPerMm(dpi))
    , m_copies(std::max(1, copies))
    , m_shift(int(std::lround(offset.x() * m_dotsPerMm)), int(std::lround(offset.y() * m_dotsPerMm)))
{
    if (!isResolution(dpi))
        throw AppError(QStringLiteral("A label printer prints at 203, 300 or 600 dpi, not %1.").arg(dpi));
}

bool ZplWriter::isResolution(int dpi)
{
    return dpi == 203 || dpi == 300 || dpi == 600;
}

QByteArray ZplWriter::label(const PageDescription &page, const PageLabel &label) const
{
    ZplLabel zpl(label.corner, m_dotsPerMm, m_shift);
    QByteArray &head = zpl.field("^XA\n^CI28\n^PW");
    head.append(QByteArray::number(zpl.dots(page.labelSize.width()))).append("\n^LL")
        .append(QByteArray::number(zpl.dots(page.labelSize.height()))).append("\n^LH0,0\n");
    for (qsizetype i = label.first.barcodes; i < label.end.barcodes; ++i)
        appendBarcode(zpl, page, page.barcodes[i], m_dotsPerMm);
    for (qsizetype i = label.first.lines; i < label.end.lines; ++i)
        appendLine(zpl, page.lines[i]);
    for (qsizetype i = label.first.texts; i < label.end.texts; ++i)
        appendText(zpl, page.texts[i]);
    zpl.field("^PQ").append(QByteArray::number(m_copies)).append("\n^XZ\n");
    return zpl.out();
}

int ZplWriter::write(QIODevice &device, int firstPage, int lastPage, const PageCallback &onPage) const
{
    const int first = std::max(1, firstPage);
    const int last = std::min(m_pages.pageCount(), lastPage);
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    PageDescription page;
    QByteArray bytes;
    int written = 0;
    for (int p = first; p <= last; ++p) {
        if (onPage && !onPage(p))
            return 0;
        m_pages.describePage(p - 1, page);
        bytes.resize(0);
        for (const PageLabel &l : std::as_const(page.labels))
            bytes.append(label(page, l));
        // A file names itself (a short write tried once more for the system's reason);
        // a printer job's reason names its printer.
        if (file)
            writeAll(device, bytes, file->fileName());
        else if (device.write(bytes) != bytes.size())
            throw AppError(device.errorString());
        ++written;
    }
    return written;
}

int ZplWriter::write(const QString &path, int firstPage, int lastPage, const PageCallback &onPage) const
{
    QSaveFile file(path);
    // Unbuffered: every short write (a full disk) must show while the old file stays.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError::cannotCreate(path, file.errorString());
    bool abandoned = false;
    const int written = write(file, firstPage, lastPage, [&](int page) {
        abandoned = onPage && !onPage(page);
        return !abandoned;
    });
    if (abandoned) {
        file.cancelWriting();
        return 0;
    }
    if (!file.commit())
        throw AppError::cannotCreate(path, file.errorString());
    return written;
}
