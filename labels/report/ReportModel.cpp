/*
 * Reads a report project from JSON into a ProjectModel and counts the pages a label job fills.
 * parseProject checks the document's syntax, format tag and version. It then hands each report
 * object to a Reader, which turns it into a Report: page setup, label size, label places from an
 * explicit list and an optional grid, and the label and page item lists, with each item checked
 * for kind, rotation, column, font, alignment and symbology. loadProjectFile reads the bytes from
 * disk before parsing, and zero bytes give emptyProject(). reportToRun picks the named active
 * report or falls back to the first.
 */
#include "ReportModel.h"

#include "AppError.h"
#include "JsonFields.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Passes the label "reporting project" and the path to JsonFields, so damaged() messages can name
// what was being read and from where. The code after each check assumes damaged() does not return;
// for example, *alignment is dereferenced right after its test.
struct Reader : JsonFields
{
    explicit Reader(const QString &path)
        : JsonFields(QStringLiteral("reporting project"), path)
    {
    }

    // Builds one ReportItem from an item object; "type" must be one of four fixed strings, and
    // absent coordinates read as 0.
    ReportItem item(const QJsonValue &value) const
    {
        if (!value.isObject())
            damaged(QStringLiteral("an item is not an object"));
        const QJsonObject o = value.toObject();
        ReportItem it;
        const QString type = string(o, "type");
        if (type == QLatin1String("text"))
            it.kind = ItemKind::Text;
        else if (type == QLatin1String("barcode"))
            it.kind = ItemKind::Barcode;
        else if (type == QLatin1String("static"))
            it.kind = ItemKind::StaticText;
        else if (type == QLatin1String("line"))
            it.kind = ItemKind::Line;
        else
            damaged(QStringLiteral("unknown item type \"%1\"").arg(type));

        it.x = number(o, "x", 0);
        it.y = number(o, "y", 0);
        it.width = number(o, "width", 0);
        it.height = number(o, "height", 0);
        const double rotation = number(o, "rotation", 0);
        // The angle is tested as a double before the int conversion, so 45 or 90.5 is rejected
        // rather than truncated.
        if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
            damaged(QStringLiteral("rotation %1 is not 0, 90, 180 or 270").arg(rotation));
        it.rotation = int(rotation);

        // Only bound kinds need a column, and an empty name counts as none.
        if (it.kind == ItemKind::Text || it.kind == ItemKind::Barcode) {
            it.column = string(o, "column");
            if (it.column.isEmpty())
                damaged(QStringLiteral("a %1 item names no column").arg(type));
        }
        // StaticText reads its content from "text", and every other kind reads "prefix" into the
        // same field.
        it.text = string(o, it.kind == ItemKind::StaticText ? "text" : "prefix");

        // Each font default passed in is the ReportItem's own value, so an absent key keeps it,
        // for example 8 points.
        const QJsonObject font = object(o, "font");
        it.fontFamily = string(font, "family", it.fontFamily);
        it.fontSize = number(font, "size", it.fontSize);
        if (it.fontSize <= 0)
            damaged(QStringLiteral("a font size is not positive"));
        // A missing or non-boolean "bold" reads as false.
        it.bold = font.value(QLatin1String("bold")).toBool(false);

        // An absent alignment defaults to "left". Matching is exact against the file names, so
        // "centre" is rejected while "center" is accepted.
        const QString align = string(o, "align", alignmentName(Alignment::Left));
        const std::optional<Alignment> alignment = kindNamed(alignmentNames, align);
        if (!alignment)
            damaged(QStringLiteral("unknown alignment \"%1\"").arg(align));
        it.alignment = *alignment;

        it.lineWidth = number(o, "lineWidth", it.lineWidth);
        it.dashed = o.value(QLatin1String("dashed")).toBool(false);
        it.moduleWidth = number(o, "moduleWidth", it.moduleWidth);
        // Symbology and size checks apply only to barcodes; an unnamed symbology defaults to Code
        // 128.
        if (it.kind == ItemKind::Barcode) {
            const QString name = string(o, "symbology", symbologyName(Symbology::Code128));
            const std::optional<Symbology> symbology = kindNamed(symbologyNames, name);
            if (!symbology)
                damaged(QStringLiteral("unknown symbology \"%1\"").arg(name));
            it.symbology = *symbology;
            if (it.width <= 0 || it.height <= 0 || it.moduleWidth <= 0)
                damaged(QStringLiteral("a barcode has no size"));
        }
        return it;
    }

    // The first bad element ends the read, so no partial list is ever returned.
    QList<ReportItem> items(const QJsonObject &o, const char *key) const
    {
        QList<ReportItem> list;
        for (const QJsonValue &v : array(o, key))
            list.append(item(v));
        return list;
    }

    // Turns one report object into a Report, checking the page and grid as it reads them.
    Report report(const QJsonValue &value) const
    {
        if (!value.isObject())
            damaged(QStringLiteral("a report is not an object"));
        const QJsonObject o = value.toObject();
        Report r;
        r.name = string(o, "name");
        r.connection = string(o, "connection");

        const QJsonObject page = object(o, "page");
        r.page.width = number(page, "width", r.page.width);
        r.page.height = number(page, "height", r.page.height);
        // Width and height are read as portrait sizes; landscape only swaps them in
        // PageSetup::size().
        if (r.page.width <= 0 || r.page.height <= 0)
            damaged(QStringLiteral("the page of \"%1\" has no size").arg(r.name));
        const QString orientation = string(page, "orientation", QStringLiteral("portrait"));
        if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
            damaged(QStringLiteral("unknown orientation \"%1\"").arg(orientation));
        // Only the two exact words pass the check above, so this comparison is the whole decision.
        r.page.landscape = orientation == QLatin1String("landscape");
        const QJsonObject margins = object(page, "margins");
        r.page.marginLeft = number(margins, "left", r.page.marginLeft);
        r.page.marginTop = number(margins, "top", r.page.marginTop);
        r.page.marginRight = number(margins, "right", r.page.marginRight);
        r.page.marginBottom = number(margins, "bottom", r.page.marginBottom);

        const QJsonObject label = object(o, "label");
        // Without a label object the size is 0 by 0, and grid pitches then default to 0.
        r.labelSize = QSizeF(number(label, "width", 0), number(label, "height", 0));

        // Explicit places come first, and any grid places are appended after them.
        for (const QJsonValue &v : array(o, "places")) {
            if (!v.isObject())
                damaged(QStringLiteral("a label place is not an object"));
            r.places.append(QPointF(number(v.toObject(), "x", 0), number(v.toObject(), "y", 0)));
        }
        // Example: columns 3, rows 2, columnPitch 70, rowPitch 40 yields (0,0), (70,0), (140,0),
        // (0,40), (70,40), (140,40), in row-major order.
        const QJsonObject grid = object(o, "grid");
        if (!grid.isEmpty()) {
            // Checked as read, before any int: a damaged count must not overflow
            // into a grid of billions of places.
            const double columns = number(grid, "columns", 1);
            const double rows = number(grid, "rows", 1);
            const double dx = number(grid, "columnPitch", r.labelSize.width());
            const double dy = number(grid, "rowPitch", r.labelSize.height());
            if (columns < 1 || rows < 1)
                damaged(QStringLiteral("the label grid of \"%1\" is empty").arg(r.name));
            // 100 by 100 gives exactly 10000 and passes; 101 by 100 is rejected.
            if (columns * rows > 10000)
                damaged(QStringLiteral("the label grid of \"%1\" holds more than 10000 labels").arg(r.name));
            for (int row = 0; row < int(rows); ++row)
                for (int col = 0; col < int(columns); ++col)
                    r.places.append(QPointF(col * dx, row * dy));
        }
        r.labelItems = items(o, "labelItems");
        r.pageItems = items(o, "pageItems");
        return r;
    }
};

} // namespace

// An empty activeReport never matches. The fallback constFirst() needs at least one report, which
// parseProject and emptyProject both guarantee.
const Report &ProjectModel::reportToRun() const
{
    for (const Report &r : reports)
        if (!activeReport.isEmpty() && r.name == activeReport)
            return r;
    return reports.constFirst();
}

// Names the active report after the blank one, so reportToRun finds it by name.
ProjectModel emptyProject()
{
    ProjectModel project;
    Report blank;
    blank.name = QStringLiteral("Report1");
    project.reports.append(blank);
    project.activeReport = blank.name;
    return project;
}

// Checks run in order: empty input, JSON syntax, root object, format tag, then version, where an
// absent version counts as 1.
ProjectModel parseProject(const QByteArray &bytes, const QString &path)
{
    if (bytes.isEmpty())
        return emptyProject();
    const Reader reader(path);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        reader.damaged(QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject())
        reader.damaged(QStringLiteral("it holds no project"));
    const QJsonObject root = doc.object();
    if (reader.string(root, "format") != QLatin1String("mirant-report-project"))
        reader.damaged(QStringLiteral("it is not a report project"));
    if (reader.number(root, "version", 1) != 1)
        reader.damaged(QStringLiteral("its version is not 1"));

    ProjectModel project;
    project.activeReport = reader.string(root, "activeReport");
    for (const QJsonValue &v : reader.array(root, "reports"))
        project.reports.append(reader.report(v));
    // A project must hold at least one report, because reportToRun relies on constFirst().
    if (project.reports.isEmpty())
        reader.damaged(QStringLiteral("it holds no report"));
    return project;
}

// Existence is tested first so a missing file gets its own message instead of an open failure. A
// read error after readAll is reported like an open failure.
ProjectModel loadProjectFile(const QString &absolutePath)
{
    if (!QFileInfo::exists(absolutePath))
        throw AppError(QStringLiteral("The following reporting project does not exist:\r\"%1\"")
                           .arg(absolutePath));
    QFile file(absolutePath);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(absolutePath, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError::cannotOpen(absolutePath, file.errorString());
    return parseProject(bytes, absolutePath);
}

// Example: labels 25, perPage 10, firstPlace 4 gives used 3, then (25 + 3 + 9) / 10 = 3 pages. A
// firstPlace of 0 clamps to 1, and 15 clamps to 10.
int LabelCount::pages(int firstPlace) const
{
    if (perPage <= 0 || labels <= 0)
        return 1;
    const int used = std::clamp(firstPlace, 1, perPage) - 1;
    return (labels + used + perPage - 1) / perPage;
}
