/*
 * Turns a label design into the report engine's project and back, and builds a stock's default
 * design. defaultDesign finds the printable area (inset on non-rectangular shapes, given a margin
 * and kept clear of the first hole) and lays out six fields and a symbol through layOut, turned
 * 90° when the area is tall. designProject writes each item through boxOf, which restates a turned
 * box from the corner the project turns it about; designOfReport undoes this through labelBoxOf.
 * designedProject refuses items that are off the label before parsing the result into a project
 * model.
 */
#include "LabelDesign.h"

#include "AppError.h"
#include "Units.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// A line of text takes about 1.2 times its size: the fitted size leaves room for
// descenders and the engine's vertical centring.
constexpr double lineHeightPerSize = 1.2;
constexpr double smallestFittedSize = 6; // the engine shrinks no further anyway

// Quiet zones the engine leaves to the design: 10 modules beside Code 128,
// 4 around a QR Code.
constexpr double code128Quiet = 10;
constexpr double qrQuiet = 4;

// The item's box as the project gives it: before the turn about its top-left corner.
QJsonObject boxOf(const QRectF &box, int rotation)
{
    // Worked case: a box (10, 20, 30×5) turned 90 is written as x 10, y 25, width 5, height 30,
    // and labelBoxOf turns this back into the same box.
    double x = box.left(), y = box.top(), width = box.width(), height = box.height();
    switch (rotation) {
    case 90: // reads upwards: the box rises from its bottom-left corner
        x = box.left(), y = box.bottom(), width = box.height(), height = box.width();
        break;
    case 180:
        x = box.right(), y = box.bottom();
        break;
    case 270: // reads downwards from the top-right corner
        x = box.right(), y = box.top(), width = box.height(), height = box.width();
        break;
    default:
        break;
    }
    QJsonObject o{{QStringLiteral("x"), x}, {QStringLiteral("y"), y},
                  {QStringLiteral("width"), width}, {QStringLiteral("height"), height}};
    // Rotation 0 is left out of the item.
    if (rotation != 0)
        o.insert(QStringLiteral("rotation"), rotation);
    return o;
}

QJsonObject textItem(const DesignText &t)
{
    QJsonObject o = boxOf(t.box, t.rotation);
    // With no field, the item is a static text of the words alone; with a field, the words become
    // a prefix before the column's value.
    if (t.field.isEmpty()) {
        o.insert(QStringLiteral("type"), QStringLiteral("static"));
        o.insert(QStringLiteral("text"), t.words);
    } else {
        o.insert(QStringLiteral("type"), QStringLiteral("text"));
        o.insert(QStringLiteral("column"), t.field);
        if (!t.words.isEmpty())
            o.insert(QStringLiteral("prefix"), t.words);
    }
    // When the text has no size of its own, the size written is the fitted one.
    o.insert(QStringLiteral("font"), QJsonObject{{QStringLiteral("family"), ShippedFonts::labelFamily()},
                                                 {QStringLiteral("size"), t.pointSize()},
                                                 {QStringLiteral("bold"), t.bold}});
    o.insert(QStringLiteral("align"), alignmentName(t.alignment));
    return o;
}

QJsonObject symbolItem(const DesignSymbol &s)
{
    QJsonObject o = boxOf(s.box, s.rotation);
    o.insert(QStringLiteral("type"), QStringLiteral("barcode"));
    o.insert(QStringLiteral("column"), s.field);
    o.insert(QStringLiteral("symbology"), symbologyName(s.symbology));
    o.insert(QStringLiteral("moduleWidth"), s.moduleWidth);
    o.insert(QStringLiteral("align"), alignmentName(s.alignment));
    return o;
}

QJsonObject lineItem(const DesignLine &l)
{
    return {{QStringLiteral("type"), QStringLiteral("line")},
            {QStringLiteral("x"), l.box.left()},
            {QStringLiteral("y"), l.box.top()},
            {QStringLiteral("width"), l.box.width()},
            {QStringLiteral("height"), l.box.height()},
            {QStringLiteral("lineWidth"), l.width},
            {QStringLiteral("dashed"), l.dashed}};
}

// The frame's four sides, half a pen inside the label so none of it falls off.
QList<DesignLine> frameLines(QSizeF label)
{
    // With a 0.2 mm pen, the sides run 0.1 mm inside each edge, so the outer half of the stroke
    // ends on the label's edge.
    const double pen = 0.2;
    const QRectF r = QRectF(QPointF(0, 0), label).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    return {{QRectF(r.topLeft(), QSizeF(r.width(), 0)), pen, false},
            {QRectF(r.topRight(), QSizeF(0, r.height())), pen, false},
            {QRectF(r.bottomLeft(), QSizeF(r.width(), 0)), pen, false},
            {QRectF(r.topLeft(), QSizeF(0, r.height())), pen, false}};
}

// Lays the default items out across a frame `length` long and `depth` deep, its
// reading direction along the length; `place` puts a box of that frame on the label.
template<typename Place>
void layOut(LabelDesign &design, double length, double depth, double edge, int rotation, Place place)
{
    using namespace DesignFields;
    struct Field
    {
        QString words, field;
        bool bold;
    };
    // The six fields in reading order: only the plot is bold, and the last three carry fixed words
    // before their values.
    const QList<Field> fields{{{}, location, false}, {{}, trial, false}, {{}, plot, true},
                              {QStringLiteral("Trat.: "), treatment, false},
                              {QStringLiteral("Rep.: "), replication, false},
                              {QStringLiteral("Ano: "), year, false}};
    DesignSymbol symbol;
    QRectF texts;
    int columns = 1;
    // A long, flat frame gets a Code 128 above two columns of text: 94 × 44 mm qualifies (94 ≥ 60
    // and 94 ≥ 88), while 50 × 30 does not and gets a QR Code.
    if (length >= 60 && length >= 2 * depth) {
        // Code 128 across the top, its quiet zones inside the label's margin.
        symbol.symbology = Symbology::Code128;
        symbol.moduleWidth = 0.3;
        // The quiet zone is ten modules, 3 mm at a 0.3 mm module; only the part the margin `edge`
        // does not already cover is taken from the box's sides, so with a 3 mm margin the barcode
        // spans the full length.
        const double quiet = std::max(0.0, code128Quiet * symbol.moduleWidth - edge);
        symbol.box = QRectF(quiet, 0, length - 2 * quiet, depth * 0.4);
        // The texts start 2% of the depth below the symbol's 40% band.
        texts = QRectF(0, depth * 0.42, length, depth * 0.58);
        columns = 2;
    } else {
        // The QR Code is square, at most 45% of the length, and centred across the depth; its
        // module is a quarter of the margin, so four modules of quiet zone equal the margin (0.75
        // mm modules for a 3 mm margin).
        const double side = std::min(depth, length * 0.45);
        symbol.symbology = Symbology::Qr;
        symbol.moduleWidth = edge / qrQuiet;
        symbol.box = QRectF(0, (depth - side) / 2, side, side);
        const double gap = edge;
        texts = QRectF(side + gap, 0, length - side - gap, depth);
    }
    symbol.box = place(symbol.box);
    symbol.rotation = rotation;
    design.symbol = symbol;
    // Rows are rounded up: six fields give 3 rows in two columns or 6 rows in one.
    const int rows = int(fields.size() + columns - 1) / columns;
    const double rowHeight = texts.height() / rows, columnWidth = texts.width() / columns;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int row = int(i) / columns, column = int(i) % columns;
        DesignText t;
        t.words = fields[i].words;
        t.field = fields[i].field;
        t.bold = fields[i].bold;
        t.rotation = rotation;
        // In a two-column layout the right column aligns right, so its text meets the frame's far
        // edge.
        t.alignment = columns == 2 && column == 1 ? Alignment::Right : Alignment::Left;
        t.box = place(QRectF(texts.left() + column * columnWidth, texts.top() + row * rowHeight, columnWidth, rowHeight));
        design.texts.append(t);
    }
}

} // namespace

// Lists the built-in fields first, then every layout column whose name matches none of them
// (compared without case), each under its own name, and last a choice with no field for fixed
// words.
QList<std::pair<QString, QString>> DesignFields::choices(const QStringList &layoutColumns)
{
    QList<std::pair<QString, QString>> list{
        {QStringLiteral("Location"), location}, {QStringLiteral("Trial"), trial},
        {QStringLiteral("Plot"), plot},         {QStringLiteral("Treatment"), treatment},
        {QStringLiteral("Replication"), replication}, {QStringLiteral("Year"), year},
    };
    // code is included in this check but not offered above, so a layout column with that name
    // appears nowhere in the list.
    const QStringList fields{location, trial, plot, treatment, replication, year, code};
    for (const QString &column : layoutColumns)
        if (!column.isEmpty() && !fields.contains(column, Qt::CaseInsensitive))
            list.append({column, column});
    list.append({QStringLiteral("Fixed words"), QString()});
    return list;
}

QRectF printableArea(const LabelStock &stock)
{
    QRectF area(QPointF(0, 0), stock.label);
    if (stock.shape != LabelShape::Rectangle) {
        // An inset of (1 − 1/√2)/2 ≈ 0.146 on each side leaves the rectangle inscribed in an
        // ellipse filling the label: a 50 mm disc keeps a 35.4 mm square.
        const double f = (1 - 1 / std::sqrt(2.0)) / 2;
        area.adjust(area.width() * f, area.height() * f, -area.width() * f, -area.height() * f);
    }
    // The margin is 6% of the shorter side, held between 1.5 and 3 mm: 25 mm gives 1.5, 35.4 gives
    // about 2.1, and 50 or more gives 3.
    const double margin = std::clamp(std::min(area.width(), area.height()) * 0.06, 1.5, 3.0);
    return area.adjusted(margin, margin, -margin, -margin);
}

namespace {

// The larger part of the area above or below the label's hole (a disc's middle).
QRectF clearOfHoles(const QRectF &area, const LabelStock &stock)
{
    // Only the first hole is considered, and the area keeps 1 mm away from it.
    if (stock.holes.isEmpty())
        return area;
    const LabelHole &hole = stock.holes.constFirst();
    const double gap = 1;
    QRectF above = area, below = area;
    above.setBottom(std::min(area.bottom(), hole.centre.y() - hole.radius - gap));
    below.setTop(std::max(area.top(), hole.centre.y() + hole.radius + gap));
    // The taller of the two pieces wins, the upper one on a tie.
    return above.height() >= below.height() ? above : below;
}

} // namespace

double DesignText::pointSize() const
{
    if (size > 0)
        return size;
    // A turn of 90 or 270 makes the box's width its line height.
    const double height = rotation % 180 == 0 ? box.height() : box.width();
    // The fitted size is the line height in points divided by 1.2, rounded down to a half point
    // and never below 6: 23.62 becomes 23.5, and 4.2 becomes 6.
    return std::max(smallestFittedSize, std::floor(height * Units::pointsPerMm / lineHeightPerSize * 2) / 2);
}

LabelDesign defaultDesign(const LabelStock &stock)
{
    LabelDesign design;
    design.stock = stock.name();
    const QRectF area = clearOfHoles(printableArea(stock), stock);
    // The area's inset from the label's corner, on whichever side is nearer, is the margin layOut
    // counts on for quiet zones.
    const double margin = std::min(area.left(), area.top()); // to the label's edge
    if (area.width() >= area.height()) {
        layOut(design, area.width(), area.height(), margin, 0,
               [&](const QRectF &r) { return r.translated(area.topLeft()); });
    } else {
        // Turned to read upwards: the frame's length runs up the label, its depth to the right.
        layOut(design, area.height(), area.width(), margin, 90, [&](const QRectF &r) {
            // The frame's x runs upward from the area's bottom and its y runs to the right: a
            // frame box (0, 0, 10 × 4) lands at (left, bottom − 10) with width 4 and height 10.
            return QRectF(area.left() + r.top(), area.bottom() - r.right(), r.height(), r.width());
        });
    }
    return design;
}

QByteArray designProject(const LabelDesign &design, const LabelStock &stock, const QString &connection)
{
    QJsonArray places;
    // Only each place's corner is written; the label's size is given once, in the report's "label"
    // entry.
    for (const QRectF &box : stock.labelRectangles())
        places.append(QJsonObject{{QStringLiteral("x"), box.x()}, {QStringLiteral("y"), box.y()}});
    QJsonArray labelItems;
    // Items are written symbol first, then texts, then the frame's lines when the frame is on; the
    // frame is not stored among the design's items but rebuilt from the label's size.
    if (design.symbol)
        labelItems.append(symbolItem(*design.symbol));
    for (const DesignText &t : design.texts)
        labelItems.append(textItem(t));
    if (design.frame)
        for (const DesignLine &l : frameLines(stock.label))
            labelItems.append(lineItem(l));
    // Page lines are in page coordinates, outside any label.
    QJsonArray pageItems;
    for (const DesignLine &l : design.pageLines)
        pageItems.append(lineItem(l));

    const QString name = QStringLiteral("Design");
    const QJsonObject report{
        {QStringLiteral("name"), name},
        {QStringLiteral("connection"), connection},
        // The places and page lines count from the page's corner: no margins.
        {QStringLiteral("page"), QJsonObject{{QStringLiteral("width"), stock.page.width()},
                                              {QStringLiteral("height"), stock.page.height()},
                                              {QStringLiteral("margins"), QJsonObject{{QStringLiteral("left"), 0},
                                                                                       {QStringLiteral("top"), 0},
                                                                                       {QStringLiteral("right"), 0},
                                                                                       {QStringLiteral("bottom"), 0}}}}},
        {QStringLiteral("label"), QJsonObject{{QStringLiteral("width"), stock.label.width()},
                                               {QStringLiteral("height"), stock.label.height()}}},
        {QStringLiteral("places"), places},
        {QStringLiteral("labelItems"), labelItems},
        {QStringLiteral("pageItems"), pageItems},
    };
    // A single report, named Design and made the active one, makes up the whole project.
    const QJsonObject project{{QStringLiteral("format"), QStringLiteral("mirant-report-project")},
                              {QStringLiteral("version"), 1},
                              {QStringLiteral("activeReport"), name},
                              {QStringLiteral("reports"), QJsonArray{report}}};
    return QJsonDocument(project).toJson();
}

// The inverse of boxOf: goes from an item's turning corner and unturned size back to the box it
// covers on the label.
QRectF labelBoxOf(const ReportItem &item)
{
    switch (item.rotation) {
    case 90:
        return QRectF(item.x, item.y - item.width, item.height, item.width);
    case 180:
        return QRectF(item.x - item.width, item.y - item.height, item.width, item.height);
    case 270:
        return QRectF(item.x - item.height, item.y, item.height, item.width);
    default:
        return QRectF(item.x, item.y, item.width, item.height);
    }
}

LabelDesign designOfReport(const Report &report, const QString &stock)
{
    LabelDesign design;
    design.stock = stock;
    for (const ReportItem &item : report.labelItems) {
        const QRectF box = labelBoxOf(item);
        switch (item.kind) {
        case ItemKind::Barcode:
            // A design holds a single symbol, so a second barcode is refused rather than one being
            // dropped.
            if (design.symbol)
                throw AppError(QStringLiteral("The report \"%1\" has more than one symbol on a label.").arg(report.name));
            design.symbol = DesignSymbol{item.symbology, item.column, box, item.rotation, item.moduleWidth, item.alignment};
            break;
        case ItemKind::Text:
        case ItemKind::StaticText:
            // A static text keeps no field, even if the item names a column.
            design.texts.append(DesignText{item.text, item.kind == ItemKind::Text ? item.column : QString(), box,
                                           item.fontSize, item.alignment, item.bold, item.rotation});
            break;
        case ItemKind::Line:
            // Lines among the label items have no place in a design, whose frame comes from its
            // flag instead.
            throw AppError(QStringLiteral("The report \"%1\" has lines on its labels.").arg(report.name));
        }
    }
    // Page lines are brought back to the page's own corner by adding the report's left and top
    // margins, since designProject writes them with zero margins.
    const QPointF corner(report.page.marginLeft, report.page.marginTop);
    for (const ReportItem &item : report.pageItems) {
        if (item.kind != ItemKind::Line)
            throw AppError(QStringLiteral("The report \"%1\" has page items other than lines.").arg(report.name));
        design.pageLines.append(DesignLine{QRectF(corner + QPointF(item.x, item.y), QSizeF(item.width, item.height)),
                                           item.lineWidth, item.dashed});
    }
    return design;
}

QStringList itemsOffLabel(const LabelDesign &design, QSizeF label)
{
    // A hundredth of a millimetre of rounding in a saved box is no fault.
    const QRectF area = QRectF(QPointF(0, 0), label).adjusted(-0.01, -0.01, 0.01, 0.01);
    QStringList off;
    if (design.symbol && !area.contains(design.symbol->box))
        off.append(QStringLiteral("the symbol"));
    for (const DesignText &t : design.texts) {
        if (area.contains(t.box))
            continue;
        // A text is named by its words followed by its field in brackets: words "Trat.: " with
        // field F give "the text Trat.: [F]".
        const QString field = t.field.isEmpty() ? QString() : QStringLiteral("[%1]").arg(t.field);
        off.append(QStringLiteral("the text %1%2").arg(t.words, field));
    }
    return off;
}

ProjectModel designedProject(const LabelDesign &design, const StockCatalogue &catalogue, const QString &connection)
{
    // Any item off the stock's label stops the export, with every offending item listed in one
    // message.
    const LabelStock &stock = catalogue.require(design.stock);
    const QStringList off = itemsOffLabel(design, stock.label);
    if (!off.isEmpty())
        throw AppError(QStringLiteral("The label design puts %1 off the label of %2.").arg(off.join(QStringLiteral(", ")), stock.name()));
    // The project bytes are parsed straight into the model, under the name "stock (connection)".
    return parseProject(designProject(design, stock, connection), QStringLiteral("%1 (%2)").arg(design.stock, connection));
}
