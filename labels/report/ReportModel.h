#pragma once

#include "ShippedFonts.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <optional>

// A report project in memory, as read from a project file (see PROJECT_FORMAT.md).
// All lengths are millimetres; angles are degrees counter-clockwise, multiples of 90.

enum class ItemKind { Text, Barcode, StaticText, Line };
enum class Alignment { Left, Center, Right };
// Where something `spare` millimetres narrower than its box starts, from the box's left.
inline double alignedStart(Alignment alignment, double spare)
{
    return alignment == Alignment::Center ? spare / 2 : alignment == Alignment::Right ? spare : 0;
}
enum class Symbology { Code128, Qr, DataMatrix };

// Each symbology and alignment with the name project and design files give it
// and the one a person reads, in the order choices are offered.
template<typename Kind>
struct KindName
{
    Kind kind;
    const char *file;
    const char *shown;
};
inline constexpr std::array<KindName<Symbology>, 3> symbologyNames{{
    {Symbology::Code128, "code128", "Code 128"},
    {Symbology::Qr, "qr", "QR Code"},
    {Symbology::DataMatrix, "datamatrix", "Data Matrix"},
}};
inline constexpr std::array<KindName<Alignment>, 3> alignmentNames{{
    {Alignment::Left, "left", "Left"},
    {Alignment::Center, "center", "Centre"},
    {Alignment::Right, "right", "Right"},
}};
template<typename Kind, std::size_t n>
const KindName<Kind> &nameOf(const std::array<KindName<Kind>, n> &names, Kind kind)
{
    return *std::find_if(names.begin(), names.end(), [&](const KindName<Kind> &name) { return name.kind == kind; });
}
// What a file's name stands for; none for a name no kind has.
template<typename Kind, std::size_t n>
std::optional<Kind> kindNamed(const std::array<KindName<Kind>, n> &names, QStringView file)
{
    for (const KindName<Kind> &name : names)
        if (file == QLatin1String(name.file))
            return name.kind;
    return std::nullopt;
}
// Their names in project and design files.
inline QString alignmentName(Alignment alignment)
{
    return QLatin1String(nameOf(alignmentNames, alignment).file);
}
inline QString symbologyName(Symbology symbology)
{
    return QLatin1String(nameOf(symbologyNames, symbology).file);
}

// One thing drawn on a label (or on the page): its box is (x, y, width, height)
// before rotation; rotation turns the box about its top-left corner.
struct ReportItem
{
    ItemKind kind = ItemKind::StaticText;
    double x = 0, y = 0, width = 0, height = 0;
    int rotation = 0;           // 0, 90, 180, 270
    QString column;             // Text, Barcode: the bound column
    QString text;               // StaticText: the text; Text: a prefix before the value
    QString fontFamily = ShippedFonts::labelFamily();
    double fontSize = 8;        // points
    bool bold = false;
    Alignment alignment = Alignment::Left;
    double lineWidth = 0.2;     // Line: from (x, y) to (x + width, y + height)
    Symbology symbology = Symbology::Code128; // Barcode
    double moduleWidth = 0.4;   // Barcode: the widest module allowed
    bool dashed = false;        // Line: cut marks are dashed
};

struct PageSetup
{
    double width = 210, height = 297;   // as given (portrait sizes)
    bool landscape = false;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;

    // The page as printed: width and height swapped in landscape.
    QSizeF size() const { return landscape ? QSizeF(height, width) : QSizeF(width, height); }
};

struct Report
{
    QString name;
    QString connection;          // dataset connection the rows come from; empty = no rows
    PageSetup page;
    QSizeF labelSize;            // the box of one label place
    QList<QPointF> places;       // top-left of each place, from the margins' corner
    QList<ReportItem> labelItems; // drawn once per label, relative to its place
    QList<ReportItem> pageItems;  // drawn on every page, from the margins' corner

    int labelsPerPage() const { return int(places.size()); }
};

// A job's labels against the places of a sheet.
struct LabelCount
{
    int labels = 0;
    int perPage = 0; // 0: a report without label places
    QSizeF labelSize; // mm, one label's

    // The pages they fill when the first sheet's places before `firstPlace`
    // (1-based, clamped to the sheet) are used already; at least 1.
    int pages(int firstPlace = 1) const;
};

struct ProjectModel
{
    QList<Report> reports;
    QString activeReport;

    // The report a run uses: the active one if named and present, else the first.
    const Report &reportToRun() const;
};

// A new empty project: one blank report (A4 portrait, no places, no items).
ProjectModel emptyProject();

// Reads a project from its bytes; a damaged file raises AppError naming `path`.
// Zero bytes give emptyProject().
ProjectModel parseProject(const QByteArray &bytes, const QString &path);

// Reads a project file at an absolute path. Missing: AppError "The following reporting
// project does not exist:\r"<path>"". Unreadable: AppError::cannotOpen. Damaged: AppError.
ProjectModel loadProjectFile(const QString &absolutePath);
