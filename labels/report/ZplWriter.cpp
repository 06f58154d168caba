#include "ZplWriter.h"

#include "AppError.h"
#include "CodePage.h"
#include "FileReplace.h"
#include "FileWrite.h"
#include "LabelFont.h"
#include "PagePainter.h"
#include "PageWorkers.h"
#include "Printability.h"
#include "Units.h"

#include <QFileDevice>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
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

// A whole number in decimal, without the temporary QByteArray::number makes.
QByteArray &appendNumber(QByteArray &out, int value)
{
    char digits[12];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return out.append(digits, end - digits);
}

// Field data after ^FH: the command prefixes and the escape character itself,
// and any control character, as _XX; the rest in runs as it is.
QByteArray &appendEscaped(QByteArray &out, QByteArrayView data)
{
    static const char hex[] = "0123456789ABCDEF";
    const auto special = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '^' || c == '~' || c == '_' || u < 32 || u == 127;
    };
    const char *run = data.begin();
    for (const char *c = data.begin(); c != data.end(); ++c) {
        if (!special(*c))
            continue;
        const auto u = static_cast<unsigned char>(*c);
        const char code[] = {'_', hex[u >> 4], hex[u & 15]};
        out.append(run, c - run).append(code, 3);
        run = c + 1;
    }
    return out.append(run, data.end() - run);
}

// A text as UTF-8 field data; plain ASCII, the usual case, without converting.
QByteArray &appendEscaped(QByteArray &out, QStringView text)
{
    QVarLengthArray<char, 256> ascii(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() >= 128)
            return appendEscaped(out, QByteArrayView(text.toUtf8()));
        ascii[i] = char(text[i].unicode());
    }
    return appendEscaped(out, QByteArrayView(ascii.constData(), ascii.size()));
}

bool isAscii(const QByteArray &data)
{
    return std::all_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// A label's dots: field origins from millimetres on the page, every field moved
// by the same whole dots: the printer's offset is rounded once, so the label's
// inner spacing stays.
class LabelDots
{
public:
    LabelDots(QPointF corner, int dotsPerMm, QPoint shift)
        : m_corner(corner)
        , m_dotsPerMm(dotsPerMm)
        , m_shift(shift)
    {
    }

    int perMm() const { return m_dotsPerMm; }
    int dots(double mm) const { return int(std::lround(mm * m_dotsPerMm)); }

    // The ^FO of a box `across` x `down` mm, turned with `rotation` about `origin`
    // (its top-left before turning): ZPL places a turned field by the top-left
    // corner of what it covers. What would fall off the label starts at its edge.
    QPoint origin(QPointF origin, int rotation, double across, double down) const
    {
        const TurnedAxes axes = turnedAxes(rotation);
        const QPointF far = axes.across * across + axes.down * down;
        const QPointF topLeft = origin - m_corner + QPointF(std::min(0.0, far.x()), std::min(0.0, far.y()));
        return {std::max(0, dots(topLeft.x()) + m_shift.x()), std::max(0, dots(topLeft.y()) + m_shift.y())};
    }

private:
    QPointF m_corner;
    int m_dotsPerMm;
    QPoint m_shift;
};

void appendNumbers(QByteArray &out, std::initializer_list<int> values)
{
    bool first = true;
    for (const int v : values) {
        if (!first)
            out.append(',');
        appendNumber(out, v);
        first = false;
    }
}

QByteArray &appendOrigin(QByteArray &out, QPoint origin)
{
    appendNumbers(out.append("^FO"), {origin.x(), origin.y()});
    return out;
}

// A Code 128 symbol at whole dots: where its field starts, its module, its length
// along the symbol and its bars' height.
struct LinearSymbol
{
    QPoint origin;
    int module = 0, length = 0, height = 0;
};

LinearSymbol placeLinear(const LabelDots &grid, const PageBarcode &barcode)
{
    const int dotsPerMm = grid.perMm();
    // A whole number of dots per module, as near the layout's as the box and the
    // quiet zones allow; the job's check (Printability) has judged it before.
    LinearSymbol symbol;
    symbol.module = Printability::linearDots(barcode.module, barcode.modules, barcode.boxWidth, barcode.room, dotsPerMm);
    if (symbol.module < 1)
        throw AppError(QStringLiteral("The barcode \"%1\" is too long for its %2 mm at %3 dots a "
                                      "millimetre; choose a printer of a higher resolution.")
                           .arg(CodePage::decode(barcode.data)).arg(barcode.boxWidth).arg(dotsPerMm));
    const double box = barcode.boxWidth * dotsPerMm;
    const QuietRoom room = Printability::roomInDots(barcode.room, dotsPerMm);
    symbol.length = int(std::lround(barcode.modules)) * symbol.module;
    symbol.height = std::max(1, grid.dots(barcode.height));
    const double shift = QuietZone::symbolStart(symbol.length, symbol.module, box, room, barcode.alignment) / dotsPerMm;
    const QPointF start = barcode.boxStart + turnedAxes(barcode.rotation).across * shift;
    symbol.origin = grid.origin(start, barcode.rotation, double(symbol.length) / dotsPerMm,
                                double(symbol.height) / dotsPerMm);
    return symbol;
}

// The symbol's dots as the printer makes them, turned as the item is: white 0,
// dark 1, what a graphic field (^GF) holds.
QImage linearDots(const PageDescription &page, const PageBarcode &barcode, const LinearSymbol &symbol)
{
    std::vector<bool> dark(size_t(symbol.length), false);
    for (qsizetype b = barcode.firstBar; b < barcode.firstBar + barcode.barCount; ++b) {
        const QRectF &bar = page.bars[b];
        const int from = std::clamp(int(std::lround(bar.left() * symbol.module)), 0, symbol.length);
        const int to = std::clamp(int(std::lround(bar.right() * symbol.module)), 0, symbol.length);
        std::fill(dark.begin() + from, dark.begin() + to, true);
    }
    const bool upright = barcode.rotation % 180 == 0;
    const bool reversed = barcode.rotation == 90 || barcode.rotation == 180;
    const auto darkAt = [&](int position) { return dark[size_t(reversed ? symbol.length - 1 - position : position)]; };
    QImage dots(upright ? symbol.length : symbol.height, upright ? symbol.height : symbol.length, QImage::Format_Mono);
    dots.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < dots.height(); ++y) {
        for (int x = 0; x < dots.width(); ++x)
            dots.setPixel(x, y, upright ? darkAt(x) : darkAt(y));
    }
    return dots;
}

// The symbol as a graphic field of whole-dot modules.
void appendGraphic(QByteArray &out, const QImage &dots)
{
    static const char hex[] = "0123456789ABCDEF";
    const int rowBytes = (dots.width() + 7) / 8;
    const int bytes = rowBytes * dots.height();
    appendNumbers(out.append("^GFA,"), {bytes, bytes, rowBytes});
    out.append(',');
    for (int y = 0; y < dots.height(); ++y) {
        const uchar *row = dots.constScanLine(y);
        for (int b = 0; b < rowBytes; ++b) {
            // Mono rows hold the leftmost dot in the high bit, as ^GF does; the
            // padding past the width is made white.
            const int tail = b == rowBytes - 1 && dots.width() % 8 ? 0xFF << (8 - dots.width() % 8) : 0xFF;
            const int bits = row[b] & tail;
            const char pair[] = {hex[bits >> 4], hex[bits & 15]};
            out.append(pair, 2);
        }
    }
    out.append("^FS\n");
}

// QR Code and Data Matrix made by the printer, with whole-dot modules no larger
// than the layout's, centred where the layout put the symbol. ^BQ draws upright
// only; a 2-D symbol reads in any direction.
struct MatrixSymbol
{
    QPoint origin;
    int module = 0;
};

MatrixSymbol placeMatrix(const LabelDots &grid, const PageBarcode &barcode)
{
    const int dotsPerMm = grid.perMm();
    const int module = Printability::matrixDots(barcode.symbology, barcode.module, dotsPerMm);
    const double layoutSide = barcode.module * barcode.modules;
    const double side = double(module) * barcode.modules / dotsPerMm;
    const TurnedAxes axes = turnedAxes(barcode.rotation);
    const QPointF centre = barcode.origin + (axes.across + axes.down) * (layoutSide / 2);
    return {grid.origin(centre - QPointF(side, side) / 2, 0, side, side), module};
}

void appendMatrixSymbol(QByteArray &out, const LabelDots &grid, const PageBarcode &barcode)
{
    const bool qr = barcode.symbology == Symbology::Qr;
    const MatrixSymbol symbol = placeMatrix(grid, barcode);
    appendNumber(appendOrigin(out, symbol.origin).append(qr ? "^BQN,2," : "^BXN,"), symbol.module);
    // QR's field data opens with its error correction and input mode.
    appendEscaped(out.append(qr ? "^FH^FDMA," : ",200^FH^FD"), QByteArrayView(barcode.data)).append("^FS\n");
}

void appendBarcode(QByteArray &out, const LabelDots &grid, const PageDescription &page, const PageBarcode &barcode)
{
    if (barcode.modules <= 0)
        return;
    if (barcode.symbology != Symbology::Code128) {
        appendMatrixSymbol(out, grid, barcode);
        return;
    }
    const LinearSymbol symbol = placeLinear(grid, barcode);
    appendOrigin(out, symbol.origin);
    // ^BC encodes ASCII only: other data goes as the picture of the same symbol.
    if (!isAscii(barcode.data)) {
        appendGraphic(out, linearDots(page, barcode, symbol));
        return;
    }
    appendNumber(out.append("^BY"), symbol.module);
    appendNumber(out.append("^BC").append(orientation(barcode.rotation)).append(','), symbol.height);
    appendEscaped(out.append(",N,N,N,A^FH^FD"), QByteArrayView(barcode.data)).append("^FS\n");
}

void appendText(QByteArray &out, const LabelDots &grid, const PageText &text)
{
    const double sizeMm = text.size * Units::mmPerPoint;
    const int height = std::max(1, grid.dots(sizeMm));
    // The line's cell from the top of the face's ascent, as the printer sets it.
    const QPointF top = text.lineStart - turnedAxes(text.rotation).down * (text.font->ascent() / 1000 * sizeMm);
    appendOrigin(out, grid.origin(top, text.rotation, text.lineWidth, sizeMm));
    out.append("^A0").append(orientation(text.rotation)).append(',');
    appendNumbers(out, {height, height});
    out.append("^FB");
    appendNumbers(out, {std::max(1, grid.dots(text.lineWidth)), 1, 0});
    out.append(',').append(justification(text.alignment)).append("^FH^FD");
    appendEscaped(out, QStringView(text.text)).append("^FS\n");
}

void appendLine(QByteArray &out, const LabelDots &grid, const PageLine &line)
{
    const int thickness = std::max(1, grid.dots(line.width));
    const QPointF d = line.to - line.from;
    const QPointF topLeft(std::min(line.from.x(), line.to.x()), std::min(line.from.y(), line.to.y()));
    const int w = grid.dots(std::abs(d.x()));
    const int h = grid.dots(std::abs(d.y()));
    const QPointF half = w == 0 ? QPointF(line.width / 2, 0) : h == 0 ? QPointF(0, line.width / 2) : QPointF();
    appendOrigin(out, grid.origin(topLeft - half, 0, 0, 0));
    if (w == 0 || h == 0) {
        appendNumbers(out.append("^GB"), {std::max(w, thickness), std::max(h, thickness), thickness});
    } else {
        appendNumbers(out.append("^GD"), {w, h, thickness});
        // Rising to the right or falling.
        out.append((d.x() > 0) == (d.y() > 0) ? ",B,L" : ",B,R");
    }
    out.append("^FS\n");
}

// Bytes are handed to the device in blocks of about this size.
constexpr qsizetype blockSize = 1 << 20;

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
    return std::find(Units::printerResolutions.begin(), Units::printerResolutions.end(), dpi)
           != Units::printerResolutions.end();
}

void ZplWriter::setPrinterSettings(const ZplPrinterSettings &settings)
{
    if (settings.darkness && (*settings.darkness < ZplPrinterSettings::lightest || *settings.darkness > ZplPrinterSettings::darkest))
        throw AppError(QStringLiteral("A label printer's darkness runs from %1 to %2, not %3.")
                           .arg(ZplPrinterSettings::lightest).arg(ZplPrinterSettings::darkest).arg(*settings.darkness));
    if (settings.speed && (*settings.speed < ZplPrinterSettings::slowest || *settings.speed > ZplPrinterSettings::fastest))
        throw AppError(QStringLiteral("A label printer prints at %1 to %2 inches a second, not %3.")
                           .arg(ZplPrinterSettings::slowest).arg(ZplPrinterSettings::fastest).arg(*settings.speed));
    m_settings = settings;
}

void ZplWriter::setTestLabel(bool testLabel)
{
    m_testLabel = testLabel;
}

void ZplWriter::appendDarkness(QByteArray &out) const
{
    // Darkness as a number of its own (~SD), not relative to the printer's (^MD),
    // so the same setting prints alike whatever the printer held.
    if (m_settings.darkness) {
        const int darkness = *m_settings.darkness;
        const char digits[] = {'~', 'S', 'D', char('0' + darkness / 10), char('0' + darkness % 10), '\n'};
        out.append(digits, sizeof digits);
    }
}

void ZplWriter::appendLabel(QByteArray &out, const PageDescription &page, const PageLabel &label, bool first) const
{
    const LabelDots grid(label.corner, m_dotsPerMm, m_shift);
    const int width = grid.dots(page.labelSize.width());
    const int length = grid.dots(page.labelSize.height());
    if (first)
        appendDarkness(out);
    appendNumber(out.append("^XA\n^CI28\n^PW"), width);
    appendNumber(out.append("\n^LL"), length).append("\n^LH0,0\n");
    if (first && m_settings.media) {
        static const char *const tracking[] = {"^MNY\n", "^MNM\n", "^MNN\n"};
        out.append(tracking[int(*m_settings.media)]);
    }
    if (first && m_settings.speed)
        appendNumber(out.append("^PR"), *m_settings.speed).append('\n');
    if (m_testLabel) {
        // The label's edges as this job places them, offset included.
        const int frame = std::max(1, grid.dots(0.3));
        appendOrigin(out, grid.origin(label.corner, 0, 0, 0));
        appendNumbers(out.append("^GB"), {width, length, frame});
        out.append("^FS\n");
    }
    for (qsizetype i = label.first.barcodes; i < label.end.barcodes; ++i)
        appendBarcode(out, grid, page, page.barcodes[i]);
    for (qsizetype i = label.first.lines; i < label.end.lines; ++i)
        appendLine(out, grid, page.lines[i]);
    for (qsizetype i = label.first.texts; i < label.end.texts; ++i)
        appendText(out, grid, page.texts[i]);
    appendNumber(out.append("^PQ"), m_testLabel ? 1 : m_copies).append("\n^XZ\n");
}

QByteArray ZplWriter::label(const PageDescription &page, const PageLabel &label) const
{
    QByteArray out;
    appendLabel(out, page, label, false);
    return out;
}

QImage ZplWriter::preview(const PageDescription &page, const PageLabel &label) const
{
    const LabelDots grid(label.corner, m_dotsPerMm, m_shift);
    QImage image(grid.dots(page.labelSize.width()), grid.dots(page.labelSize.height()), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    // The painter writer sets its scale from the device: the printer's dots.
    image.setDotsPerMeterX(m_dotsPerMm * 1000);
    image.setDotsPerMeterY(m_dotsPerMm * 1000);
    QPainter painter(&image);
    // Texts and lines in the label's own face; the printer's differs a little.
    PageDescription drawn;
    drawn.lines = page.lines.mid(label.first.lines, label.end.lines - label.first.lines);
    drawn.texts = page.texts.mid(label.first.texts, label.end.texts - label.first.texts);
    PagePainter::paint(painter, drawn, QPointF(m_shift) / m_dotsPerMm - label.corner);
    // Symbols in the very dots the ZPL asks for.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (qsizetype i = label.first.barcodes; i < label.end.barcodes; ++i) {
        const PageBarcode &barcode = page.barcodes[i];
        if (barcode.modules <= 0)
            continue;
        if (barcode.symbology == Symbology::Code128) {
            const LinearSymbol symbol = placeLinear(grid, barcode);
            painter.drawImage(symbol.origin, linearDots(page, barcode, symbol));
            continue;
        }
        const MatrixSymbol symbol = placeMatrix(grid, barcode);
        for (qsizetype b = barcode.firstBar; b < barcode.firstBar + barcode.barCount; ++b) {
            const QRectF &bar = page.bars[b];
            painter.drawRect(QRect(symbol.origin + QPoint(int(bar.x()), int(bar.y())) * symbol.module,
                                   QSize(int(bar.width()), int(bar.height())) * symbol.module));
        }
    }
    return image;
}

QList<QImage> ZplWriter::preview(int page) const
{
    PageDescription description;
    m_pages.describePage(page - 1, description);
    QList<QImage> images;
    for (const PageLabel &label : std::as_const(description.labels))
        images.append(preview(description, label));
    return images;
}

void ZplWriter::appendPage(QByteArray &out, const PageDescription &page, bool first) const
{
    for (const PageLabel &label : page.labels) {
        appendLabel(out, page, label, first && &label == &page.labels.first());
        if (m_testLabel)
            break;
    }
}

int ZplWriter::write(QIODevice &device, int firstPage, int lastPage, const PageCallback &onPage) const
{
    const int first = std::max(1, firstPage);
    const int last = m_testLabel ? std::min(first, m_pages.pageCount()) : std::min(m_pages.pageCount(), lastPage);
    if (last < first)
        return 0;
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    // A file names itself (a short write tried once more for the system's reason);
    // a printer job's reason names its printer.
    QByteArray bytes;
    bytes.reserve(blockSize + blockSize / 4);
    const auto hand = [&] {
        if (file)
            writeAll(device, bytes, file->fileName());
        else if (device.write(bytes) != bytes.size())
            throw AppError(device.errorString());
        bytes.resize(0);
    };
    // The first page here, with the job's settings; the others on worker threads.
    if (onPage && !onPage(first))
        return 0;
    PageDescription page;
    m_pages.describePage(first - 1, page);
    appendPage(bytes, page, true);
    if (last > first) {
        PageWorkers<QByteArray> workers(m_pages, first, last - first,
                                        [this](const PageDescription &described, QByteArray &) {
                                            QByteArray out;
                                            appendPage(out, described, false);
                                            return out;
                                        });
        for (int p = first + 1; p <= last; ++p) {
            if (onPage && !onPage(p))
                return 0;
            const PageWorkers<QByteArray>::Page made = workers.take();
            if (made.error)
                std::rethrow_exception(made.error);
            bytes.append(made.made);
            if (bytes.size() >= blockSize)
                hand();
        }
    }
    hand();
    return last - first + 1;
}

int ZplWriter::write(const QString &path, int firstPage, int lastPage, const PageCallback &onPage) const
{
    int written = 0;
    const bool replaced = FileReplace::replace(path, [&](QIODevice &file) {
        bool abandoned = false;
        written = write(file, firstPage, lastPage, [&](int page) {
            abandoned = onPage && !onPage(page);
            return !abandoned;
        });
        return !abandoned;
    });
    return replaced ? written : 0;
}
