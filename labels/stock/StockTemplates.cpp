/*
 * Reads and writes glabels' template XML. readStockTemplates() walks the root's Template elements:
 * readTemplate() reads a template's brand, part and page, readLabel() its first label element and
 * readLayout() each Layout, with length() and count() turning attributes into millimetres and
 * counts. A fault in one template is thrown as BadTemplate, caught for that template alone and
 * kept as "file:line: why", and the reader then skips to that template's end so the templates
 * after it are still read. writeStockTemplates() writes the stocks and then the equivalents, every
 * length in millimetres.
 */
#include "StockTemplates.h"

#include "PaperSizes.h"
#include "Units.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <optional>

namespace {

// The root element's name; a file with another root is read as holding no templates.
const QString templatesTag = QStringLiteral("Glabels-templates");
// Above this many labels a page a template is refused, by count() for each layout and by
// readLabel() for the whole page.
constexpr int maxLabelsPerPage = 10000;

struct Unit
{
    const char *suffix;
    double mm;
};

// Every suffix is two letters, which parseTemplateLength() relies on when it chops the unit off.
const Unit units[] = {
    {"mm", 1},
    {"cm", 10},
    {"in", Units::mmPerInch},
    {"pt", Units::mmPerPoint},
    {"pc", 12 * Units::mmPerPoint},
};

// A template that cannot be used; its reason goes to the catalogue's problems.
struct BadTemplate
{
    QString why;
};

// An absent or empty attribute gives the fallback, or fails as missing when there is none; "1in"
// gives Units::mmPerInch, while "-2mm" or "abc" fail as no length.
double length(const QXmlStreamAttributes &attributes, const QString &name, std::optional<double> fallback = {})
{
    const QStringView text = attributes.value(name);
    if (text.isEmpty()) {
        if (fallback)
            return *fallback;
        throw BadTemplate{QStringLiteral("%1 is missing").arg(name)};
    }
    const std::optional<double> mm = parseTemplateLength(text.toString());
    if (!mm || *mm < 0)
        throw BadTemplate{QStringLiteral("%1 \"%2\" is no length").arg(name, text.toString())};
    return *mm;
}

// An absent count means 1; "0", "10001" and "two" are refused.
int count(const QXmlStreamAttributes &attributes, const QString &name)
{
    const QStringView text = attributes.value(name);
    if (text.isEmpty())
        return 1;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > maxLabelsPerPage)
        throw BadTemplate{QStringLiteral("%1 \"%2\" is no count of labels").arg(name, text.toString())};
    return n;
}

QString description(const QXmlStreamAttributes &attributes)
{
    // The description attribute wins; _description is read only when that one is absent or empty.
    const QStringView own = attributes.value(QStringLiteral("description"));
    return (own.isEmpty() ? attributes.value(QStringLiteral("_description")) : own).toString();
}

StockLayout readLayout(const QXmlStreamAttributes &a)
{
    StockLayout l;
    l.nx = count(a, QStringLiteral("nx"));
    l.ny = count(a, QStringLiteral("ny"));
    // Missing x0, y0, dx and dy are read as 0 rather than refused.
    l.x0 = length(a, QStringLiteral("x0"), 0);
    l.y0 = length(a, QStringLiteral("y0"), 0);
    l.dx = length(a, QStringLiteral("dx"), 0);
    l.dy = length(a, QStringLiteral("dy"), 0);
    return l;
}

// The label element: its shape and box, and its layouts.
void readLabel(QXmlStreamReader &xml, LabelStock &stock)
{
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView tag = xml.name();
    // A round label is a square of side 2r whose corner radius is r: radius 10 gives 20 × 20 with
    // corners of 10.
    if (tag == QLatin1String("Label-rectangle")) {
        stock.label = QSizeF(length(a, QStringLiteral("width")), length(a, QStringLiteral("height")));
        stock.cornerRadius = length(a, QStringLiteral("round"), 0);
    } else if (tag == QLatin1String("Label-round")) {
        const double r = length(a, QStringLiteral("radius"));
        stock.shape = LabelShape::Round;
        stock.label = QSizeF(2 * r, 2 * r);
        stock.cornerRadius = r;
    } else if (tag == QLatin1String("Label-ellipse")) {
        stock.shape = LabelShape::Ellipse;
        stock.label = QSizeF(length(a, QStringLiteral("width")), length(a, QStringLiteral("height")));
    } else { // Label-cd: a disc, cut to a card when it has a width and height
        const double r = length(a, QStringLiteral("radius"));
        stock.shape = LabelShape::Disc;
        stock.label = QSizeF(length(a, QStringLiteral("width"), 2 * r), length(a, QStringLiteral("height"), 2 * r));
        stock.cornerRadius = r;
        if (const double hole = length(a, QStringLiteral("hole"), 0); hole > 0) {
            if (hole >= r)
                throw BadTemplate{QStringLiteral("the hole is as wide as the disc")};
            stock.holes = {LabelHole{QPointF(stock.label.width() / 2, stock.label.height() / 2), hole}};
        }
    }
    // Checked after every shape, so a zero width, height or radius is refused here.
    if (stock.label.isEmpty())
        throw BadTemplate{QStringLiteral("the label has no size")};
    // Reads the label's children; each Layout's attributes are taken before skipCurrentElement()
    // moves past it, and any other child is skipped unread.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Layout"))
            stock.layouts.append(readLayout(xml.attributes()));
        xml.skipCurrentElement();
    }
    if (stock.layouts.isEmpty())
        throw BadTemplate{QStringLiteral("the label has no layout")};
    // As a project's grid: a page's labels are laid out one by one.
    if (stock.labelsPerPage() > maxLabelsPerPage)
        throw BadTemplate{QStringLiteral("more than %1 labels a page").arg(maxLabelsPerPage)};
}

bool isLabelElement(QStringView tag)
{
    return tag == QLatin1String("Label-rectangle") || tag == QLatin1String("Label-round")
           || tag == QLatin1String("Label-ellipse") || tag == QLatin1String("Label-cd");
}

void readTemplate(QXmlStreamReader &xml, StockTemplates &out)
{
    const QXmlStreamAttributes a = xml.attributes();
    LabelStock stock;
    stock.brand = a.value(QStringLiteral("brand")).toString().trimmed();
    stock.part = a.value(QStringLiteral("part")).toString().trimmed();
    stock.description = description(a);
    if (stock.brand.isEmpty() || stock.part.isEmpty())
        throw BadTemplate{QStringLiteral("a template needs a brand and a part")};
    const QString equiv = a.value(QStringLiteral("equiv")).toString().trimmed();
    // An equiv template keeps no geometry of its own: it is filed among the equivalents with the
    // part it names, and its body is skipped.
    if (!equiv.isEmpty()) {
        out.equivalents.append({stock.brand, stock.part, equiv, stock.description});
        xml.skipCurrentElement();
        return;
    }
    stock.paper = a.value(QStringLiteral("size")).toString();
    // "Other" takes the page from the template's own width and height; any other size must be a
    // paper PaperSizes knows.
    if (stock.paper == QLatin1String("Other")) {
        stock.page = QSizeF(length(a, QStringLiteral("width")), length(a, QStringLiteral("height")));
    } else if (const std::optional<QSizeF> paper = PaperSizes::size(stock.paper)) {
        stock.page = *paper;
    } else {
        throw BadTemplate{QStringLiteral("unknown paper \"%1\"").arg(stock.paper)};
    }
    while (xml.readNextStartElement()) {
        // Only the first label element is read; once it has filled the layouts, later label
        // elements are skipped.
        if (isLabelElement(xml.name()) && stock.layouts.isEmpty())
            readLabel(xml, stock);
        else
            xml.skipCurrentElement();
    }
    if (stock.layouts.isEmpty())
        throw BadTemplate{QStringLiteral("the template has no label")};
    // misfit()'s reason, when it gives one, becomes the problem as it stands.
    if (const QString why = stock.misfit(); !why.isEmpty())
        throw BadTemplate{why};
    out.stocks.append(stock);
}

QString lengthText(double mm)
{
    // The shortest text that reads back as the same number: 63.5 gives "63.5mm", 3 gives "3mm".
    return QString::number(mm, 'g', QLocale::FloatingPointShortest) + QStringLiteral("mm");
}

} // namespace

std::optional<double> parseTemplateLength(const QString &text)
{
    // The unit is matched at the end without regard to case, so " 3.5 CM " gives 35.
    QString number = text.trimmed();
    double perUnit = Units::mmPerPoint; // a bare number
    bool withUnit = false;
    for (const Unit &unit : units) {
        if (number.endsWith(QLatin1String(unit.suffix), Qt::CaseInsensitive)) {
            // Drops the two-letter suffix and any space before it, so "3.5 cm" leaves "3.5".
            number = number.chopped(2).trimmed();
            perUnit = unit.mm;
            withUnit = true;
            break;
        }
    }
    // glabels reads a unit without its number ("in") as no length at all.
    if (number.isEmpty() && withUnit)
        return 0.0;
    bool ok = false;
    // Text left after no unit matched must be a whole number, so "3.5mmx" fails here.
    const double mm = number.toDouble(&ok) * perUnit;
    // "inf", "nan" and their like would make pages of no size at all.
    if (!ok || !std::isfinite(mm))
        return std::nullopt;
    return mm;
}

StockTemplates readStockTemplates(const QByteArray &bytes, const QString &fileName)
{
    StockTemplates out;
    QXmlStreamReader xml(bytes);
    // Only the first element decides: without a Glabels-templates root the result is empty and
    // records no problem, as for a paper-size file.
    if (!xml.readNextStartElement() || xml.name() != templatesTag)
        return out;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("Template")) {
            xml.skipCurrentElement();
            continue;
        }
        // Taken at the Template's start tag, so a problem points at the template rather than at
        // wherever inside it the fault was found.
        const qint64 line = xml.lineNumber();
        try {
            readTemplate(xml, out);
        } catch (const BadTemplate &bad) {
            out.problems.append(QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(bad.why));
            // Skip the rest of the template; the reader stands inside it at some depth.
            while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == QLatin1String("Template")))
                xml.readNext();
        }
    }
    // A malformed file adds one problem at the reader's line; the templates read before the fault
    // are kept.
    if (xml.hasError())
        out.problems.append(QStringLiteral("%1:%2: %3").arg(fileName).arg(xml.lineNumber()).arg(xml.errorString()));
    return out;
}

QByteArray writeStockTemplates(const StockTemplates &templates)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(templatesTag);
    // As glabels writes its own, so that it reads ours.
    xml.writeDefaultNamespace(QStringLiteral("http://glabels.org/xmlns/3.0/"));
    for (const LabelStock &s : templates.stocks) {
        xml.writeStartElement(QStringLiteral("Template"));
        xml.writeAttribute(QStringLiteral("brand"), s.brand);
        xml.writeAttribute(QStringLiteral("part"), s.part);
        // A page PaperSizes names is written by name; any other is written as "Other" with its
        // size, which the reader reads back the same way.
        const bool namedPaper = PaperSizes::size(s.paper).has_value();
        xml.writeAttribute(QStringLiteral("size"), namedPaper ? s.paper : QStringLiteral("Other"));
        if (!namedPaper) {
            xml.writeAttribute(QStringLiteral("width"), lengthText(s.page.width()));
            xml.writeAttribute(QStringLiteral("height"), lengthText(s.page.height()));
        }
        if (!s.description.isEmpty())
            xml.writeAttribute(QStringLiteral("description"), s.description);
        // Each shape writes what the reader needs to rebuild it: a round label its radius as half
        // its width, a disc its corner radius as its radius, only its first hole, and its card
        // size.
        switch (s.shape) {
        case LabelShape::Rectangle:
            xml.writeStartElement(QStringLiteral("Label-rectangle"));
            xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("width"), lengthText(s.label.width()));
            xml.writeAttribute(QStringLiteral("height"), lengthText(s.label.height()));
            xml.writeAttribute(QStringLiteral("round"), lengthText(s.cornerRadius));
            break;
        case LabelShape::Round:
            xml.writeStartElement(QStringLiteral("Label-round"));
            xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("radius"), lengthText(s.label.width() / 2));
            break;
        case LabelShape::Ellipse:
            xml.writeStartElement(QStringLiteral("Label-ellipse"));
            xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("width"), lengthText(s.label.width()));
            xml.writeAttribute(QStringLiteral("height"), lengthText(s.label.height()));
            break;
        case LabelShape::Disc:
            xml.writeStartElement(QStringLiteral("Label-cd"));
            xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
            xml.writeAttribute(QStringLiteral("radius"), lengthText(s.cornerRadius));
            if (!s.holes.isEmpty())
                xml.writeAttribute(QStringLiteral("hole"), lengthText(s.holes.constFirst().radius));
            xml.writeAttribute(QStringLiteral("width"), lengthText(s.label.width()));
            xml.writeAttribute(QStringLiteral("height"), lengthText(s.label.height()));
            break;
        }
        // Layouts are written as empty elements nested in the label element, which is closed after
        // them.
        for (const StockLayout &l : s.layouts) {
            xml.writeEmptyElement(QStringLiteral("Layout"));
            xml.writeAttribute(QStringLiteral("nx"), QString::number(l.nx));
            xml.writeAttribute(QStringLiteral("ny"), QString::number(l.ny));
            xml.writeAttribute(QStringLiteral("x0"), lengthText(l.x0));
            xml.writeAttribute(QStringLiteral("y0"), lengthText(l.y0));
            xml.writeAttribute(QStringLiteral("dx"), lengthText(l.dx));
            xml.writeAttribute(QStringLiteral("dy"), lengthText(l.dy));
        }
        xml.writeEndElement(); // label
        xml.writeEndElement(); // Template
    }
    // Equivalents follow every stock, as empty Template elements carrying only brand, part, equiv
    // and description.
    for (const StockEquivalent &e : templates.equivalents) {
        xml.writeEmptyElement(QStringLiteral("Template"));
        xml.writeAttribute(QStringLiteral("brand"), e.brand);
        xml.writeAttribute(QStringLiteral("part"), e.part);
        xml.writeAttribute(QStringLiteral("equiv"), e.sameAs);
        if (!e.description.isEmpty())
            xml.writeAttribute(QStringLiteral("description"), e.description);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}
