/*
 * Converts a label design to and from a versioned JSON document and reads or writes it as a file.
 * writeDesign builds a root object holding the format name, version 1, the stock, the frame flag,
 * the texts, the page lines and an optional symbol. parseDesign checks the same fields back
 * through Reader, whose helpers call damaged on any bad value, so one message names both the file
 * and the fault. The fields writeDesign leaves out (empty words or field, a size of 0, no symbol)
 * are the same ones the reader treats as absent.
 */
#include "DesignFile.h"

#include "AppError.h"
#include "FileReplace.h"
#include "JsonFields.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>

namespace {

// Written as the root's "format", and parseDesign requires an exact match, so JSON documents of
// other kinds are refused.
const QString formatName = QStringLiteral("mirant-label-design");

QJsonObject boxObject(const QRectF &box)
{
    // These four keys are shared by every item kind; Reader::box reads them back, taking 0 for any
    // that is absent.
    return {{QStringLiteral("x"), box.x()}, {QStringLiteral("y"), box.y()},
            {QStringLiteral("width"), box.width()}, {QStringLiteral("height"), box.height()}};
}

// Reads one file; every fault names the file and what is wrong.
struct Reader : JsonFields
{
    explicit Reader(const QString &path)
        : JsonFields(QStringLiteral("label design"), path)
    {
    }

    QRectF box(const QJsonObject &o) const
    {
        const QRectF r(number(o, "x", 0), number(o, "y", 0), number(o, "width", 0), number(o, "height", 0));
        // A missing key reads as 0, so an item without a box becomes an empty box at the corner;
        // only a negative side is refused here.
        if (r.width() < 0 || r.height() < 0)
            damaged(QStringLiteral("a box has a negative size"));
        return r;
    }

    int rotation(const QJsonObject &o) const
    {
        const double r = number(o, "rotation", 0);
        // Read as a number, so that 45 or 90.5 is caught here rather than silently truncated by
        // the int cast below; only the four quarter turns pass.
        if (r != 0 && r != 90 && r != 180 && r != 270)
            damaged(QStringLiteral("rotation %1 is not 0, 90, 180 or 270").arg(r));
        return int(r);
    }

    QList<QJsonObject> objects(const QJsonObject &o, const char *key) const
    {
        QList<QJsonObject> list;
        // One entry that is not an object fails the whole file; bad entries are not skipped.
        for (const QJsonValue &item : array(o, key)) {
            if (!item.isObject())
                damaged(QStringLiteral("an item of \"%1\" is not an object").arg(QLatin1String(key)));
            list.append(item.toObject());
        }
        return list;
    }

    Alignment alignment(const QJsonObject &o, Alignment fallback) const
    {
        // An absent "align" takes the fallback's own name, which then resolves back to the
        // fallback; only a name that is present but unknown counts as damage.
        const QString name = string(o, "align", alignmentName(fallback));
        const std::optional<Alignment> found = kindNamed(alignmentNames, name);
        if (!found)
            damaged(QStringLiteral("unknown alignment \"%1\"").arg(name));
        return *found;
    }

    DesignText text(const QJsonObject &o) const
    {
        DesignText t;
        t.words = string(o, "words");
        t.field = string(o, "field");
        t.box = box(o);
        // A size of 0 means the text is fitted to its box (see DesignText::pointSize); writeDesign
        // omits it in that case.
        t.size = number(o, "size", 0);
        if (t.size < 0)
            damaged(QStringLiteral("a text size is negative"));
        t.alignment = alignment(o, Alignment::Left);
        // A missing or non-boolean "bold" reads as false.
        t.bold = o.value(QLatin1String("bold")).toBool(false);
        t.rotation = rotation(o);
        return t;
    }

    DesignSymbol symbol(const QJsonObject &o) const
    {
        // Starts from a default DesignSymbol, so an absent symbology, field, module width or
        // alignment keeps that default.
        DesignSymbol s;
        const QString name = string(o, "symbology", symbologyName(s.symbology));
        const std::optional<Symbology> symbology = kindNamed(symbologyNames, name);
        if (!symbology)
            damaged(QStringLiteral("unknown symbology \"%1\"").arg(name));
        s.symbology = *symbology;
        s.field = string(o, "field", s.field);
        s.box = box(o);
        s.rotation = rotation(o);
        s.moduleWidth = number(o, "moduleWidth", s.moduleWidth);
        s.alignment = alignment(o, s.alignment);
        // Unlike a text, a symbol needs a non-empty box, a positive module width and a field; a
        // box with an absent width or height also fails here.
        if (s.box.isEmpty() || s.moduleWidth <= 0 || s.field.isEmpty())
            damaged(QStringLiteral("the symbol has no size or no field"));
        return s;
    }

    DesignLine line(const QJsonObject &o) const
    {
        DesignLine l;
        l.box = box(o);
        // A missing "lineWidth" keeps DesignLine's default width.
        l.width = number(o, "lineWidth", l.width);
        l.dashed = o.value(QLatin1String("dashed")).toBool(false);
        return l;
    }
};

} // namespace

QByteArray writeDesign(const LabelDesign &design)
{
    QJsonArray texts;
    for (const DesignText &t : design.texts) {
        QJsonObject o = boxObject(t.box);
        // Empty words or an empty field are omitted rather than written as empty strings.
        if (!t.words.isEmpty())
            o.insert(QStringLiteral("words"), t.words);
        if (!t.field.isEmpty())
            o.insert(QStringLiteral("field"), t.field);
        // A size of 0 (fit to the box) is omitted; the reader's default of 0 brings it back.
        if (t.size > 0)
            o.insert(QStringLiteral("size"), t.size);
        o.insert(QStringLiteral("align"), alignmentName(t.alignment));
        o.insert(QStringLiteral("bold"), t.bold);
        o.insert(QStringLiteral("rotation"), t.rotation);
        texts.append(o);
    }
    QJsonArray lines;
    for (const DesignLine &l : design.pageLines) {
        QJsonObject o = boxObject(l.box);
        o.insert(QStringLiteral("lineWidth"), l.width);
        o.insert(QStringLiteral("dashed"), l.dashed);
        lines.append(o);
    }
    // The version written here is the only one parseDesign accepts.
    QJsonObject root{{QStringLiteral("format"), formatName},
                     {QStringLiteral("version"), 1},
                     {QStringLiteral("stock"), design.stock},
                     {QStringLiteral("frame"), design.frame},
                     {QStringLiteral("texts"), texts},
                     {QStringLiteral("pageLines"), lines}};
    // Without a symbol the key is absent, which parseDesign reads as no symbol; it also accepts
    // null.
    if (design.symbol) {
        QJsonObject o = boxObject(design.symbol->box);
        o.insert(QStringLiteral("symbology"), symbologyName(design.symbol->symbology));
        o.insert(QStringLiteral("field"), design.symbol->field);
        o.insert(QStringLiteral("rotation"), design.symbol->rotation);
        o.insert(QStringLiteral("moduleWidth"), design.symbol->moduleWidth);
        o.insert(QStringLiteral("align"), alignmentName(design.symbol->alignment));
        root.insert(QStringLiteral("symbol"), o);
    }
    return QJsonDocument(root).toJson();
}

LabelDesign parseDesign(const QByteArray &bytes, const QString &path)
{
    const Reader r(path);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // fromJson returns a null document on a syntax error, and its error text becomes the reported
    // fault.
    if (doc.isNull())
        r.damaged(error.errorString());
    if (!doc.isObject())
        r.damaged(QStringLiteral("it is not a JSON object"));
    const QJsonObject root = doc.object();
    // Checked before any other field, so a JSON file of another kind is reported as not a design
    // rather than as missing a field.
    if (r.string(root, "format") != formatName)
        r.damaged(QStringLiteral("it is not a label design"));
    // An absent version counts as 1; any other number, such as 2 or 1.5, is refused.
    if (r.number(root, "version", 1) != 1)
        r.damaged(QStringLiteral("version %1 is unknown").arg(r.number(root, "version", 1)));
    LabelDesign design;
    design.stock = r.string(root, "stock");
    // Only the presence of a stock name is checked here; designedProject is where the name is
    // looked up in the catalogue.
    if (design.stock.isEmpty())
        r.damaged(QStringLiteral("it names no stock"));
    design.frame = root.value(QLatin1String("frame")).toBool(false);
    for (const QJsonObject &o : r.objects(root, "texts"))
        design.texts.append(r.text(o));
    for (const QJsonObject &o : r.objects(root, "pageLines"))
        design.pageLines.append(r.line(o));
    const QJsonValue symbol = root.value(QLatin1String("symbol"));
    // A symbol that is present but neither an object nor null is damage; an absent or null symbol
    // means the design has none.
    if (symbol.isObject())
        design.symbol = r.symbol(symbol.toObject());
    else if (!symbol.isUndefined() && !symbol.isNull())
        r.damaged(QStringLiteral("\"symbol\" is not an object"));
    return design;
}

void saveDesignFile(const LabelDesign &design, const QString &path)
{
    FileReplace::replace(path, writeDesign(design));
}

LabelDesign loadDesignFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened raises cannotOpen with Qt's reason; a readable but bad one goes
    // to parseDesign, which names the same path.
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(path, file.errorString());
    return parseDesign(file.readAll(), path);
}
