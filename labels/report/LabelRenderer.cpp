/*
 * Lays out a report's labels, page by page, as a PageDescription of lines, barcode bars and
 * positioned text runs. The constructor resolves each item's column against the row source, picks
 * its face and, for Code 128, finds the free room beyond its ends. It then encodes every bound
 * barcode of every row once, failing early and remembering each symbol's module for fineBarcodes.
 * describePage places page items at the margins and each row's label items at the report's places,
 * after the skipped ones; describeItem turns each item into geometry through ItemFrame.
 */
#include "LabelRenderer.h"

#include "AppError.h"
#include "Barcode.h"
#include "CodePage.h"
#include "CsvImport.h"
#include "DataSetConnection.h"
#include "LabelFont.h"
#include "TextFit.h"
#include "Units.h"

#include <QThreadStorage>

#include <algorithm>
#include <limits>

namespace {

using Units::mmPerPoint;

// One symbol encoder per thread that lays pages out: its libzint symbol is reused.
// Qt's thread storage, not thread_local: MinGW ran thread_local destructors as
// pool threads ended and crashed in them.
BarcodeEncoder &encoder()
{
    // Each thread gets its own encoder on first use, and QThreadStorage deletes it when that
    // thread ends.
    static QThreadStorage<BarcodeEncoder *> barcodes;
    if (!barcodes.hasLocalData())
        barcodes.setLocalData(new BarcodeEncoder);
    return *barcodes.localData();
}

// An item's box on the page: u along its width, v along its height, turned
// counter-clockwise by its rotation about its top-left corner.
class ItemFrame
{
public:
    // The item's x and y are relative to corner: the page margins for a page item, a label's place
    // for a label item.
    ItemFrame(QPointF corner, const ReportItem &item)
        : m_origin(corner + QPointF(item.x, item.y))
        , m_axes(turnedAxes(item.rotation))
    {
    }

    // u and v run along the item's own width and height, so a point keeps its place within the
    // item whatever the rotation.
    QPointF map(double u, double v) const { return m_origin + u * m_axes.across + v * m_axes.down; }

private:
    QPointF m_origin;
    TurnedAxes m_axes;
};

// An item's box on its label, turned as the item is; a line's with its pen.
QRectF itemBox(const ReportItem &item)
{
    const ItemFrame frame({}, item);
    const double pen = item.kind == ItemKind::Line ? item.lineWidth / 2 : 0;
    // The box is taken from two opposite corners, normalized. A line's half pen width is added on
    // every side: a 0.4 mm line grows 0.2 mm each way.
    return QRectF(frame.map(0, 0), frame.map(item.width, item.height)).normalized().adjusted(-pen, -pen, pen, pen);
}

// The room beyond the ends of a Code 128 item's box, along its symbol, that no
// other item of the label takes, to the label's edge.
QuietRoom quietRoom(const ReportItem &barcode, const QList<ReportItem> &items, QSizeF labelSize)
{
    const TurnedAxes axes = turnedAxes(barcode.rotation);
    const QPointF origin(barcode.x, barcode.y);
    struct Extent
    {
        double alongFrom, alongTo, acrossFrom, acrossTo;
    };
    // A box from the barcode's origin: along its symbol and across its bars.
    const auto extent = [&](const QRectF &box) {
        constexpr double inf = std::numeric_limits<double>::infinity();
        Extent e{inf, -inf, inf, -inf};
        for (const QPointF corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
            const double along = QPointF::dotProduct(corner - origin, axes.across);
            const double across = QPointF::dotProduct(corner - origin, axes.down);
            e = {std::min(e.alongFrom, along), std::max(e.alongTo, along), std::min(e.acrossFrom, across),
                 std::max(e.acrossTo, across)};
        }
        return e;
    };
    // The label bounds the room. Measured from the barcode's origin, the room before is -alongFrom
    // and the room after is alongTo less the barcode's width.
    const Extent label = extent(QRectF(QPointF(), labelSize));
    QuietRoom room{-label.alongFrom, label.alongTo - barcode.width};
    for (const ReportItem &other : items) {
        const Extent e = extent(itemBox(other));
        // Only items overlapping the band of the bars across the symbol count. An item overlapping
        // the barcode's span along it fits neither branch and is ignored.
        if (&other == &barcode || e.acrossTo <= 0 || e.acrossFrom >= barcode.height)
            continue; // beside the bars, not in line with them
        if (e.alongTo <= 0)
            room.before = std::min(room.before, -e.alongTo);
        else if (e.alongFrom >= barcode.width)
            room.after = std::min(room.after, e.alongFrom - barcode.width);
    }
    // A barcode reaching past the label's edge gets 0 room there, not a negative one. Unturned, 60
    // mm wide at x 5 on a 100 mm label with nothing in line, it gets 5 mm before and 35 mm after.
    return {std::max(0.0, room.before), std::max(0.0, room.after)};
}

// The module a barcode is drawn with: the item's own, narrowed until the symbol
// fits its box with its quiet zones clear (a 2-D symbol keeps square modules, so
// its height counts too).
double moduleOf(const ReportItem &item, QuietRoom room, const BarcodeEncoder &symbol)
{
    const bool linear = item.symbology == Symbology::Code128;
    const double module
        = std::min(item.moduleWidth, QuietZone::widestModule(symbol.modules(), item.width, linear ? room : QuietRoom()));
    // Square modules must also fit the height: 21 rows in 8 mm cap the module at about 0.38 mm.
    return linear ? module : std::min(module, item.height / symbol.rows());
}

} // namespace

LabelRenderer::LabelRenderer(const Report &report, const RowSource *rows, int firstPlace)
    : m_report(report)
    , m_rows(rows)
{
    // setFirstPlace reads labelsPerPage through m_report, already set above.
    setFirstPlace(firstPlace);
    for (const ReportItem &item : m_report.labelItems) {
        int column = -1;
        if (!item.column.isEmpty()) {
            // With no row source the lookup is skipped, and the first error names the missing
            // connection rather than the column.
            const std::optional<int> index = m_rows ? m_rows->columnIndex(item.column)
                                                    : std::nullopt;
            if (!m_rows)
                throw AppError(QStringLiteral("The report \"%1\" uses the column \"%2\" but names "
                                              "no dataset connection.")
                                   .arg(m_report.name, item.column));
            if (!index)
                throw AppError(QStringLiteral("The report \"%1\" uses the column \"%2\", which "
                                              "its dataset connection \"%3\" does not offer.")
                                   .arg(m_report.name, item.column, m_report.connection));
            column = *index;
        }
        // The binding keeps a pointer into m_report.labelItems, so the report must outlive the
        // renderer unchanged.
        m_labelBindings.append(bind(item, column));
        if (item.kind == ItemKind::Barcode && item.symbology == Symbology::Code128)
            m_labelBindings.last().room = quietRoom(item, m_report.labelItems, m_report.labelSize);
    }
    for (const ReportItem &item : m_report.pageItems) {
        if (!item.column.isEmpty())
            throw AppError(QStringLiteral("The report \"%1\" binds the page item to the column "
                                          "\"%2\"; only label items take columns.")
                               .arg(m_report.name, item.column));
        m_pageBindings.append(bind(item, -1));
    }
    // Runs last, once every label binding and its room exist.
    checkBarcodes();
}

QString LabelRenderer::nonAsciiWarning() const
{
    if (m_nonAsciiBarcodes == 0)
        return {};
    return QStringLiteral("%1 label%2 a barcode with characters outside ASCII, such as accented letters. "
                          "A scanner that ignores the extended mode of Code 128 reads them without those "
                          "characters (\"\u00C1GUA\" as \"AGUA\"), and the weighing program will not find such a code.")
        .arg(m_nonAsciiBarcodes)
        .arg(m_nonAsciiBarcodes == 1 ? QStringLiteral(" has") : QStringLiteral("s have"));
}

void LabelRenderer::checkBarcodes()
{
    // Only barcodes bound to a column are checked. An unbound barcode is drawn with an empty value
    // and so shows no symbol.
    for (qsizetype i = 0; i < m_labelBindings.size(); ++i)
        if (m_labelBindings[i].item->kind == ItemKind::Barcode && m_labelBindings[i].column >= 0)
            m_checkedBindings.append(i);
    if (m_checkedBindings.isEmpty() || !m_rows)
        return;
    // Entries are row-major: row r's k-th checked binding sits at r * perRow + k, which
    // fineBarcodes relies on.
    m_checkedSymbols.reserve(size_t(m_rows->rowCount()) * size_t(m_checkedBindings.size()));
    BarcodeEncoder encoder;
    BrokenLines lacking;
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        bool nonAscii = false;
        for (const qsizetype i : std::as_const(m_checkedBindings)) {
            const Binding &b = m_labelBindings[i];
            const QString value = m_rows->text(row, b.column);
            // A "?" may stand for a character the code page lacks: the symbol
            // would carry another code than the plot's.
            if (value.contains(u'?')) {
                // A value with "?" is checked against its given text with CodePage::lacking.
                // Problems from every row are gathered by source line, or by 1-based row when
                // there is none, and thrown together after the loop.
                const QString given = m_rows->inputText(row, b.column);
                if (const QString lacks = CodePage::lacking(given); !lacks.isEmpty())
                    lacking.add(m_rows->sourceLine(row) > 0 ? m_rows->sourceLine(row) : row + 1,
                                lackingCodeProblem(lacks, given));
            }
            // Only Code 128 takes such characters in a mode of its own.
            nonAscii = nonAscii || (b.item->symbology == Symbology::Code128
                                    && std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() >= 0x80; }));
            // An encoding failure stops the check at once. It is prefixed with the source line, or
            // with the 1-based label number when sourceLine is 0 or less.
            try {
                encoder.encode(b.item->symbology, value);
            } catch (const AppError &e) {
                const int line = m_rows->sourceLine(row);
                throw AppError((line > 0 ? QStringLiteral("line %1: ").arg(line) : QStringLiteral("label %1: ").arg(row + 1))
                               + e.message());
            }
            // An empty value still pushes an entry with module 0, so the row-major indexing holds;
            // fineBarcodes skips it.
            m_checkedSymbols.push_back(encoder.modules() > 0 ? CheckedSymbol{moduleOf(*b.item, b.room, encoder), encoder.modules()}
                                                             : CheckedSymbol{});
        }
        // Counts labels, not barcodes: a row with two non-ASCII Code 128 values adds 1.
        m_nonAsciiBarcodes += nonAscii;
    }
    // An encoding error throws inside the loop first, so lacking characters are reported only when
    // every row encoded.
    if (!lacking.isEmpty())
        throw lackingCodesError(lacking, QStringLiteral("printed"));
}

QList<LabelRenderer::FineBarcode> LabelRenderer::fineBarcodes(const Printability &rule) const
{
    QList<FineBarcode> fine;
    const qsizetype perRow = m_checkedBindings.size();
    for (size_t at = 0; at < m_checkedSymbols.size(); ++at) {
        const CheckedSymbol &symbol = m_checkedSymbols[at];
        if (symbol.module <= 0)
            continue;
        // With 2 checked bindings, entry 5 is row 2, second binding.
        const int row = int(at / size_t(perRow));
        const Binding &binding = m_labelBindings[m_checkedBindings[qsizetype(at % size_t(perRow))]];
        const PrintedModule module
            = rule.module(binding.item->symbology, symbol.module, symbol.modules, binding.item->width, binding.room);
        const Printability::Verdict verdict = rule.judge(module);
        if (verdict == Printability::Verdict::Sound)
            continue;
        // Entries come in row order, so each row with a problem gets one FineBarcode. A later
        // symbol of that row replaces it only with a higher verdict, or an equal verdict and a
        // smaller module in mm.
        if (fine.isEmpty() || fine.constLast().row != row) {
            fine.append({row, m_rows->sourceLine(row), verdict, module, binding.item->symbology == Symbology::Code128});
            continue;
        }
        FineBarcode &worst = fine.last();
        if (verdict > worst.verdict || (verdict == worst.verdict && module.mm < worst.module.mm)) {
            worst.verdict = verdict;
            worst.module = module;
            worst.linear = binding.item->symbology == Symbology::Code128;
        }
    }
    return fine;
}

LabelRenderer::Binding LabelRenderer::bind(const ReportItem &item, int column)
{
    const LabelFont *font = nullptr;
    if (item.kind == ItemKind::Text || item.kind == ItemKind::StaticText) {
        // Each distinct face is listed once in m_fonts. Only text items get a face; other bindings
        // hold null.
        font = &LabelFont::face(item.bold);
        if (!m_fonts.contains(font))
            m_fonts.append(font);
    }
    return {&item, column, font};
}

void LabelRenderer::setFirstPlace(int firstPlace)
{
    // Places count from 1 and clamp to the page. With 10 per page, firstPlace 1 skips none, 0
    // skips none, and 15 skips 9.
    m_skipped = std::clamp(firstPlace - 1, 0, std::max(0, m_report.labelsPerPage() - 1));
}

LabelCount LabelRenderer::labelCount() const
{
    return {m_rows ? m_rows->rowCount() : 0, m_report.labelsPerPage(), m_report.labelSize};
}

int LabelRenderer::pageCount() const
{
    return labelCount().pages(firstPlace());
}

int LabelRenderer::labelsOn(int page) const
{
    const int perPage = m_report.labelsPerPage();
    const int rows = m_rows ? m_rows->rowCount() : 0;
    if (page < 1 || page > pageCount())
        return 0;
    const int firstSlot = (page - 1) * perPage;
    // Slots are numbered across pages with the skipped places counted in. With 10 per page, 3
    // skipped and 25 rows, page 1 holds 7, page 2 holds 17 - 7 = 10, and page 3 holds 25 - 17 = 8.
    return std::max(0, std::min(rows, firstSlot + perPage - m_skipped) - std::max(0, firstSlot - m_skipped));
}

void LabelRenderer::describeItem(const Binding &binding, const QString &value, QPointF corner,
                                 PageDescription &out) const
{
    const ReportItem &item = *binding.item;
    const ItemFrame frame(corner, item);
    switch (item.kind) {
    case ItemKind::Line:
        out.lines.append({frame.map(0, 0), frame.map(item.width, item.height), item.lineWidth,
                          item.dashed});
        break;
    case ItemKind::Barcode: {
        BarcodeEncoder &barcodes = encoder();
        // The thread's encoder is overwritten by each barcode, so its bars are copied into out
        // before the next item.
        barcodes.encode(item.symbology, value);
        if (barcodes.modules() <= 0)
            break;
        const bool linear = item.symbology == Symbology::Code128;
        // Code 128 fills the box's height, with its quiet zones clear; a 2-D symbol
        // keeps square modules and is centred across the box's height.
        const QuietRoom room = linear ? binding.room : QuietRoom();
        // It gets binding.room even for a 2-D symbol, because moduleOf itself swaps in unbounded
        // room there.
        const double module = moduleOf(item, binding.room, barcodes);
        const double span = module * barcodes.modules();
        // Take 50 modules of 0.3 mm (15 mm) in a 20 mm box, placed at 0 by its alignment with no
        // room before. The start moves to 3 mm to clear 10 modules, within the 5 mm spare.
        const double left = QuietZone::symbolStart(span, module, item.width, room, item.alignment);
        // Centred: 21 rows of 0.4 mm in a 10 mm box start at 0.8 mm.
        const double top = linear ? 0 : (item.height - module * barcodes.rows()) / 2;
        // The barcode records where its bars start in out.bars and how many there are, since all
        // bars of the page share one list.
        out.barcodes.append({frame.map(left, top), item.rotation, module,
                             linear ? item.height : module, barcodes.modules(), out.bars.size(),
                             barcodes.bars().size(), barcodes.data(), frame.map(0, 0), item.width,
                             item.alignment, item.symbology, barcodes.rows(), room});
        out.bars.append(barcodes.bars());
        break;
    }
    case ItemKind::Text:
    case ItemKind::StaticText: {
        // A bound text item prints its fixed text followed by the row's value. An empty result
        // draws nothing.
        const QString text = item.kind == ItemKind::Text ? item.text + value : item.text;
        if (text.isEmpty())
            break;
        const LabelFont &font = *binding.font;
        const FittedText fitted = fitText(text, font, item.fontSize, item.width, item.height);
        // fitted.size is in points while the label is laid out in mm, hence the mmPerPoint
        // conversions.
        const double sizeMm = fitted.size * mmPerPoint;
        // Two lines of 2.8 mm in a 10 mm box start their block at 2.2 mm, with the first baseline
        // one ascent below that.
        const double lineHeight = font.lineHeight(sizeMm);
        // The lines as one block, centred across the box's height.
        double baseline = (item.height - lineHeight * fitted.lines.size()) / 2
                          + font.ascent() / 1000 * sizeMm;
        for (const QString &line : fitted.lines) {
            // width is given the size in points, so it returns points, converted here to mm.
            const double width = font.width(line, fitted.size) * mmPerPoint;
            const double left = alignedStart(item.alignment, item.width - width);
            out.texts.append({frame.map(left, baseline), item.rotation, &font, fitted.size, line,
                              frame.map(0, baseline), item.width, item.alignment});
            baseline += lineHeight;
        }
        break;
    }
    }
}

void LabelRenderer::describePage(int page, PageDescription &out) const
{
    // out is reused from page to page and starts emptied.
    out.clear();
    out.labelSize = m_report.labelSize;
    const QPointF margins(m_report.page.marginLeft, m_report.page.marginTop);
    // Page items get an empty value and are placed from the margins, on every page.
    for (const Binding &b : m_pageBindings)
        describeItem(b, QString(), margins, out);

    const int perPage = m_report.labelsPerPage();
    const int rows = m_rows ? m_rows->rowCount() : 0;
    // Rows fill the places from the first one not skipped, page after page.
    const int firstSlot = page * perPage;
    const int first = std::max(0, firstSlot - m_skipped);
    const int last = std::min(rows, firstSlot + perPage - m_skipped);
    for (int row = first; row < last; ++row) {
        // The place index within this page: with 3 skipped on page 0, row 0 takes place 3.
        const QPointF corner = margins + m_report.places[row + m_skipped - firstSlot];
        PageLabel label{corner, out.itemIndex(), {}};
        for (const Binding &b : m_labelBindings)
            describeItem(b, b.column >= 0 ? m_rows->text(row, b.column) : QString(), corner, out);
        // The label's items are those added to out between the index taken before its bindings and
        // this one.
        label.end = out.itemIndex();
        out.labels.append(label);
    }
}
