/*
 * Writes a PDF 1.4 file of the pages a PageSource describes, its page contents made on worker
 * threads while the fonts are embedded on the caller's thread. Each page description becomes one
 * deflated content stream in millimetres with y downwards: Code 128 bars as filled rectangles, QR
 * and Data Matrix symbols as 1-bit image masks, lines as stroked paths and texts as Windows-1252
 * strings. PdfFile numbers objects in advance, buffers bytes in 1 MiB blocks, records each
 * object's offset as it begins and ends with the cross-reference table. Every copy of a page is
 * its own page object sharing that page's contents stream, with resources and media box inherited
 * from the page tree.
 */
#include "PdfWriter.h"

#include "CodePage.h"
#include "FileReplace.h"
#include "FileWrite.h"
#include "LabelFont.h"
#include "PageWorkers.h"
#include "Units.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

using Units::pointsPerMm;

// Millimetres to 1/1000 mm, trailing zeros dropped: "12.5", "-3", "0.125".
// Writes into `to`, which holds at least 24 characters; returns the end.
char *formatNumber(char *to, double value)
{
    // Rounds to whole thousandths first, so -0.0004 gives "0" with no sign and -0.0006 gives
    // "-0.001".
    long long v = std::llround(value * 1000);
    if (v < 0) {
        *to++ = '-';
        v = -v;
    }
    // The whole part's digits are collected lowest first and copied back reversed: 12.5 gives v
    // 12500, whole 12, fraction 500.
    char digits[20];
    int n = 0;
    long long whole = v / 1000;
    do {
        digits[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (n)
        *to++ = digits[--n];
    int fraction = int(v % 1000);
    if (fraction) {
        *to++ = '.';
        // Stops once the remaining fraction is zero, which drops trailing zeros: 500 writes "5",
        // 125 writes "125", 50 writes "05".
        for (int scale = 100; fraction; scale /= 10) {
            *to++ = char('0' + fraction / scale);
            fraction %= scale;
        }
    }
    return to;
}

void appendNumber(QByteArray &out, double value)
{
    char text[24];
    out.append(text, formatNumber(text, value) - text);
}

// Matrices: six decimals, trailing zeros dropped.
void appendPrecise(QByteArray &out, double value)
{
    char text[48];
    // Fixed notation with six decimals always has a point, so stripping zeros stops there:
    // "20.000000" becomes "20" and "2.500000" becomes "2.5".
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    const char *last = end;
    while (last > text && last[-1] == '0')
        --last;
    if (last > text && last[-1] == '.')
        --last;
    if (last == text || (last == text + 1 && text[0] == '-'))
        out.append('0');
    else
        out.append(text, last - text);
}

void appendMatrix(QByteArray &out, const std::array<double, 6> &m)
{
    for (const double v : m) {
        appendPrecise(out, v);
        out.append(' ');
    }
    out.append("cm\n");
}

// Numbers and their operator as one line, appended at once.
void appendNumbers(QByteArray &out, std::initializer_list<double> values, const char *op)
{
    char line[6 * 25 + 8];
    char *at = line;
    for (const double v : values) {
        at = formatNumber(at, v);
        *at++ = ' ';
    }
    out.append(line, at - line).append(op).append('\n');
}

// A text as a PDF string of Windows-1252 bytes.
void appendString(QByteArray &out, const QString &text)
{
    out.append('(');
    // Parentheses and backslashes get a backslash before them; bytes from 128 up are written raw.
    for (const char c : CodePage::encode(text)) {
        if (c == '(' || c == ')' || c == '\\')
            out.append('\\');
        // Control bytes go as three octal digits: a tab, byte 9, becomes \011.
        if (static_cast<unsigned char>(c) < 32) {
            const unsigned char u = static_cast<unsigned char>(c);
            out.append('\\').append(char('0' + (u >> 6))).append(char('0' + ((u >> 3) & 7)))
                .append(char('0' + (u & 7)));
            continue;
        }
        out.append(c);
    }
    out.append(')');
}

std::array<double, 6> inverse(const std::array<double, 6> &m)
{
    // Inverts [a b c d e f] as cm uses it: {0.33, 0, 0, 15, 10, 20} gives {1/0.33, 0, 0, 1/15,
    // -10/0.33, -20/15}.
    const double det = m[0] * m[3] - m[1] * m[2];
    const double a = m[3] / det, b = -m[1] / det, c = -m[2] / det, d = m[0] / det;
    return {a, b, c, d, -(a * m[4] + c * m[5]), -(b * m[4] + d * m[5])};
}

// A QR or Data Matrix symbol as one 1-bit image mask painted in the fill colour,
// a pixel a module: edges exactly where its rectangles would fall at any
// resolution, in a tenth of the content. Hexadecimal, so that no byte of the
// modules can read as the end of the image to any reader.
void appendModuleMask(QByteArray &out, const PageBarcode &barcode, const QList<QRectF> &bars,
                      const std::array<double, 6> &m)
{
    // One bit per module, rows padded to whole bytes: a 21-module symbol takes 3 bytes a row.
    const int width = int(barcode.modules);
    const int height = barcode.rows;
    const int rowBytes = (width + 7) / 8;
    std::vector<unsigned char> bits(size_t(rowBytes) * size_t(height), 0);
    for (qsizetype b = barcode.firstBar; b < barcode.firstBar + barcode.barCount; ++b) {
        // toRect rounds each bar to whole modules, and QRect's right and bottom are inclusive, so
        // the loops cover every module of it; a module at x 10 sets bit 0x20 of the row's byte 1.
        const QRect bar = bars[b].toRect();
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            for (int x = bar.left(); x <= bar.right(); ++x)
                bits[size_t(y * rowBytes + x / 8)] |= 0x80 >> (x % 8);
    }
    // The image's unit square, its first row on top, onto the symbol's modules.
    out.append("q ");
    // Point (x, y) of the image's unit square goes to module (width x, height (1 - y)) and then
    // through the symbol's matrix, so image row 0, which PDF puts at y 1, lands on module row 0.
    appendMatrix(out, {width * m[0], width * m[1], -height * m[2], -height * m[3], height * m[2] + m[4],
                       height * m[3] + m[5]});
    // Decode [1 0] makes the set bits paint the fill colour, and /I false keeps modules from being
    // smoothed into each other.
    out.append("BI /IM true /W ").append(QByteArray::number(width)).append(" /H ")
        .append(QByteArray::number(height)).append(" /BPC 1 /D [1 0] /I false /F /AHx ID\n");
    static constexpr char hex[] = "0123456789abcdef";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < rowBytes; ++x) {
            const unsigned char byte = bits[size_t(y * rowBytes + x)];
            out.append(hex[byte >> 4]).append(hex[byte & 15]);
        }
        out.append('\n');
    }
    out.append(">\nEI Q\n");
}

// The content of one page: one graphics state, millimetres with y downwards.
void appendContent(QByteArray &out, const PageDescription &page, double pageHeight,
                   const QList<const LabelFont *> &fonts)
{
    // Millimetres to points with y flipped: (0, 0) maps to the top-left corner (0, pageHeight in
    // points) and (0, pageHeight) maps to the bottom-left corner.
    appendMatrix(out, {pointsPerMm, 0, 0, -pointsPerMm, 0, pageHeight * pointsPerMm});
    for (const PageBarcode &barcode : page.barcodes) {
        const TurnedAxes axes = turnedAxes(barcode.rotation);
        // Rotation 90 turns `across` to (0, -1), so the symbol's module columns run up the page.
        const QPointF u = axes.across * barcode.module;
        const QPointF v = axes.down * barcode.height;
        const std::array<double, 6> m{u.x(), u.y(), v.x(), v.y(), barcode.origin.x(), barcode.origin.y()};
        if (barcode.symbology != Symbology::Code128) {
            appendModuleMask(out, barcode, page.bars, m);
            continue;
        }
        // Bars in whole modules, which deflate well; the symbol's matrix is undone
        // right after, instead of saving the graphics state around it.
        appendMatrix(out, m);
        for (qsizetype b = barcode.firstBar; b < barcode.firstBar + barcode.barCount; ++b) {
            const QRectF &bar = page.bars[b];
            // Each bar is one re path; the single f after the loop fills them all at once.
            appendNumbers(out, {bar.x(), bar.y(), bar.width(), bar.height()}, "re");
        }
        out.append("f\n");
        appendMatrix(out, inverse(m));
    }

    // Width and dash start at values no line has, so the first line sets both; after that w and d
    // are written only when they change.
    double width = -1;
    int dashed = -1;
    for (const PageLine &line : page.lines) {
        if (line.width != width) {
            width = line.width;
            appendNumbers(out, {width}, "w");
        }
        if (int(line.dashed) != dashed) {
            dashed = line.dashed;
            if (line.dashed) {
                out.append('[');
                // Dashes 4 widths long with gaps of 2 widths: a 0.3 mm line gets "[1.2 0.6] 0 d".
                appendNumber(out, 4 * width);
                out.append(' ');
                appendNumber(out, 2 * width);
                out.append("] 0 d\n");
            } else {
                out.append("[] 0 d\n");
            }
        }
        appendNumbers(out, {line.from.x(), line.from.y()}, "m");
        appendNumbers(out, {line.to.x(), line.to.y()}, "l S");
    }

    if (page.texts.isEmpty())
        return;
    out.append("BT\n");
    const LabelFont *font = nullptr;
    double size = -1;
    for (const PageText &text : page.texts) {
        if (text.font != font || text.size != size) {
            font = text.font;
            size = text.size;
            // The resource name is the font's index in `fonts`, matching the /F entries of object
            // 3; the size goes from points to millimetres, the user space here.
            out.append("/F").append(QByteArray::number(fonts.indexOf(font))).append(' ');
            appendNumbers(out, {size / pointsPerMm}, "Tf");
        }
        // y runs downwards here: the text matrix turns glyphs upright again.
        double c = 1, s = 0;
        switch (text.rotation) {
        case 90: c = 0; s = 1; break;
        case 180: c = -1; s = 0; break;
        case 270: c = 0; s = -1; break;
        default: break;
        }
        // At rotation 0 this is [1 0 0 -1 x y], flipping y back for upright glyphs; at 90 it is [0
        // -1 -1 0 x y], running the baseline up the page.
        appendNumbers(out, {c, -s, -s, -c, text.origin.x(), text.origin.y()}, "Tm");
        appendString(out, text.text);
        out.append(" Tj\n");
    }
    out.append("ET\n");
}

QByteArray deflated(const QByteArray &bytes, int level)
{
    // qCompress puts the length before zlib's stream.
    QByteArray z = qCompress(bytes, level);
    // Drops the 4-byte length prefix, leaving the zlib stream that FlateDecode reads.
    z.remove(0, 4);
    return z;
}

// Pages of QR or Data Matrix codes hold a module mask and texts a label, which
// repeat little: there zlib's deeper match search from level 4 on costs a sixth
// more of the whole job's time (a 65-label sheet of QR codes) for little size.
constexpr int matrixSymbolLevel = 3;

int pageLevel(const PageDescription &page, int level)
{
    const bool matrix = std::any_of(page.barcodes.cbegin(), page.barcodes.cend(), [](const PageBarcode &b) {
        return b.symbology != Symbology::Code128;
    });
    // Level 9 becomes 3 on a page with a QR or Data Matrix symbol; lower levels and pages holding
    // only Code 128 keep the level given.
    return matrix ? std::min(level, matrixSymbolLevel) : level;
}

// The file as it grows: objects numbered in advance, their offsets kept for the
// cross-reference table, bytes written in large blocks.
class PdfFile
{
public:
    // Offsets are indexed by object number; slot 0 stands for the free object 0.
    PdfFile(QIODevice &file, const QString &path, int objects)
        : m_file(file)
        , m_path(path)
        , m_offsets(size_t(objects) + 1, 0)
    {
        m_buffer.reserve(blockSize + 65536);
        // The second line's bytes above 127 mark the file as binary.
        m_buffer.append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    }

    QByteArray &begin(int object)
    {
        // The offset counts bytes already flushed plus those still buffered; the caller appends
        // the object's body to the returned buffer, then calls end().
        m_offsets[size_t(object)] = m_written + m_buffer.size();
        m_buffer.append(QByteArray::number(object)).append(" 0 obj\n");
        return m_buffer;
    }
    void end()
    {
        m_buffer.append("\nendobj\n");
        if (m_buffer.size() >= blockSize)
            flush();
    }
    void stream(int object, const QByteArray &dictionary, const QByteArray &data)
    {
        begin(object).append("<< ").append(dictionary).append(" /Length ")
            .append(QByteArray::number(data.size())).append(" >>\nstream\n");
        m_buffer.append(data).append("\nendstream");
        end();
    }

    void finish()
    {
        const qint64 xref = m_written + m_buffer.size();
        // One subsection from object 0, the free entry of generation 65535.
        m_buffer.append("xref\n0 ").append(QByteArray::number(qlonglong(m_offsets.size())))
            .append("\n0000000000 65535 f \n");
        // Entries are exactly 20 bytes, their offset written right to left and zero-padded: offset
        // 1234 gives "0000001234 00000 n".
        char entry[] = "0000000000 00000 n \n";
        for (size_t i = 1; i < m_offsets.size(); ++i) {
            qint64 offset = m_offsets[i];
            for (int digit = 9; digit >= 0; --digit, offset /= 10)
                entry[digit] = char('0' + offset % 10);
            m_buffer.append(entry, 20);
            if (m_buffer.size() >= blockSize)
                flush();
        }
        m_buffer.append("trailer\n<< /Size ").append(QByteArray::number(qlonglong(m_offsets.size())))
            .append(" /Root 1 0 R >>\nstartxref\n").append(QByteArray::number(xref)).append("\n%%EOF\n");
        flush();
    }

private:
    static constexpr qsizetype blockSize = 1 << 20;
    void flush()
    {
        // A short write (full disk, size limit) throws here, so the old file stays.
        writeAll(m_file, m_buffer, m_path);
        m_written += m_buffer.size();
        m_buffer.clear();
    }

    QIODevice &m_file;
    const QString &m_path;
    std::vector<qint64> m_offsets;
    QByteArray m_buffer;
    qint64 m_written = 0;
};

void writeFont(PdfFile &pdf, int object, const LabelFont &font, int level)
{
    const QByteArray name = font.postScriptName().toLatin1();
    QByteArray &dict = pdf.begin(object);
    // Widths cover codes 32 to 255, sixteen to a line.
    dict.append("<< /Type /Font /Subtype /TrueType /BaseFont /").append(name)
        .append(" /FirstChar 32 /LastChar 255 /Encoding /WinAnsiEncoding /FontDescriptor ")
        .append(QByteArray::number(object + 1)).append(" 0 R /Widths [");
    for (int code = 32; code < 256; ++code)
        dict.append(QByteArray::number(font.advance(uchar(code)))).append(code % 16 == 15 ? '\n' : ' ');
    dict.append("] >>");
    pdf.end();

    const QRect box = font.box();
    pdf.begin(object + 1)
        .append("<< /Type /FontDescriptor /FontName /").append(name)
        .append(" /Flags 32 /FontBBox [").append(QByteArray::number(box.left())).append(' ')
        .append(QByteArray::number(box.top())).append(' ').append(QByteArray::number(box.right()))
        .append(' ').append(QByteArray::number(box.bottom())).append("] /ItalicAngle 0 /Ascent ")
        .append(QByteArray::number(qRound(font.ascent()))).append(" /Descent -")
        .append(QByteArray::number(qRound(font.descent()))).append(" /CapHeight ")
        .append(QByteArray::number(qRound(font.capHeight()))).append(" /StemV ")
        .append(font.bold() ? "140" : "80").append(" /FontFile2 ")
        .append(QByteArray::number(object + 2)).append(" 0 R >>");
    pdf.end();

    // Length1 is the font file's size before deflating, as embedded TrueType files require.
    pdf.stream(object + 2,
               "/Filter /FlateDecode /Length1 " + QByteArray::number(font.fileData().size()),
               deflated(font.fileData(), level));
}

} // namespace

PdfWriter::PdfWriter(const PageSource &pages, int compressionLevel)
    : m_pages(pages)
    , m_level(compressionLevel)
{
}

void PdfWriter::setCopies(int copies)
{
    m_copies = std::max(1, copies);
}

int PdfWriter::write(const QString &path, int firstPage, int lastPage,
                     const PageCallback &onPage) const
{
    const int first = std::max(1, firstPage);
    const int last = std::min(m_pages.pageCount(), lastPage);
    // Clamped to the document: pages 0 to 99 of 5 give pages 1 to 5 and count 5; a start past the
    // end gives count 0.
    const int count = std::max(0, last - first + 1);
    const bool replaced = FileReplace::replace(path, [&](QIODevice &file) {
        return writeFile(file, path, first, count, onPage);
    });
    // When onPage stops the run, writeFile returns false; the count is returned only when replace
    // reports true.
    return replaced ? count : 0;
}

bool PdfWriter::writeFile(QIODevice &file, const QString &path, int first, int count,
                          const PageCallback &onPage) const
{
    // 1 catalog, 2 page tree, 3 resources, three objects per font; per page its
    // contents and a page object for each copy, all showing the same contents.
    const QList<const LabelFont *> &fonts = m_pages.fonts();
    // With 2 fonts, 3 pages and 2 copies: fonts at 4 and 7, the first page uses objects 10, 11 and
    // 12, and the last object is 18.
    const int firstPageObject = 4 + 3 * int(fonts.size());
    const int perPage = 1 + m_copies;
    PdfFile pdf(file, path, firstPageObject + perPage * count - 1);
    pdf.begin(1).append("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.end();
    QByteArray &resources = pdf.begin(3);
    resources.append("<< /ProcSet [/PDF /Text] /Font <<");
    for (int f = 0; f < fonts.size(); ++f)
        resources.append(" /F").append(QByteArray::number(f)).append(' ')
            .append(QByteArray::number(4 + 3 * f)).append(" 0 R");
    resources.append(" >> >>");
    pdf.end();
    int written = 0;
    {
        // The workers start on the pages while the fonts are compressed here.
        const double height = m_pages.pageSize().height();
        const QList<const LabelFont *> &faces = m_pages.fonts();
        const int level = m_level;
        // The workers live in this block: leaving it, whether by finishing, an early return or a
        // rethrown error, stops and joins them before the page tree is written.
        PageWorkers<QByteArray> maker(m_pages, first - 1, count,
                                      [height, &faces, level](const PageDescription &page, QByteArray &content) {
                                          content.resize(0); // keeps its capacity for the next page
                                          appendContent(content, page, height, faces);
                                          return deflated(content, pageLevel(page, level));
                                      });
        for (int f = 0; f < fonts.size(); ++f)
            writeFont(pdf, 4 + 3 * f, *fonts[f], m_level);
        for (; written < count; ++written) {
            if (onPage && !onPage(first + written))
                return false;
            // Pages arrive in order; a page a worker failed on rethrows that worker's exception
            // here.
            const PageWorkers<QByteArray>::Page page = maker.take();
            if (page.error)
                std::rethrow_exception(page.error);
            const int contents = firstPageObject + perPage * written;
            pdf.stream(contents, "/Filter /FlateDecode", page.made);
            // Each copy is a separate page object pointing at the same contents stream, so a copy
            // costs only a few bytes.
            for (int copy = 1; copy <= m_copies; ++copy) {
                pdf.begin(contents + copy).append("<< /Type /Page /Parent 2 0 R /Contents ")
                    .append(QByteArray::number(contents)).append(" 0 R >>");
                pdf.end();
            }
        }
    }

    const QSizeF size = m_pages.pageSize();
    // Object 2 comes last, since the cross-reference table holds offsets and objects need not
    // appear in number order; its pages inherit its resources and media box.
    QByteArray &tree = pdf.begin(2);
    tree.append("<< /Type /Pages /Resources 3 0 R /MediaBox [0 0 ");
    appendNumber(tree, size.width() * pointsPerMm);
    tree.append(' ');
    appendNumber(tree, size.height() * pointsPerMm);
    // Copies sit next to their page: two copies give page 1, page 1, page 2, page 2.
    tree.append("] /Count ").append(QByteArray::number(count * m_copies)).append(" /Kids [");
    for (int p = 0; p < count; ++p) {
        for (int copy = 1; copy <= m_copies; ++copy)
            tree.append(QByteArray::number(firstPageObject + perPage * p + copy)).append(" 0 R ");
        tree.append('\n');
    }
    tree.append("] >>");
    pdf.end();
    pdf.finish();
    return true;
}
