#pragma once

#include "LabelStock.h"
#include "StockCatalogue.h"
#include "ReportModel.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

// A label design: what goes on each label of a stock, and on each page. It
// becomes a report project (PROJECT_FORMAT.md), so the engine and every writer
// serve it as they serve the shipped projects.
//
// Every box is where the item lies on the label (on the page for page lines), in
// millimetres from its top-left corner, whatever its turn: a text turned by 90
// reads upwards inside its box.

// The columns a label row offers, as a design names them.
namespace DesignFields {
inline const QString location = QStringLiteral("Local");
inline const QString trial = QStringLiteral("Ensaio");
inline const QString plot = QStringLiteral("Parcela");
inline const QString treatment = QStringLiteral("Tratamento");
inline const QString replication = QStringLiteral("Rep");
inline const QString year = QStringLiteral("Ano");
inline const QString code = QStringLiteral("BarCode"); // the plot's code

// What a text item can show, as the design window lists it ({shown, field}):
// the six fields, a layout's own columns by their names (a name a field has
// stays the field's), and fixed words alone (no field).
QList<std::pair<QString, QString>> choices(const QStringList &layoutColumns);
} // namespace DesignFields

// Fixed words, then a field's value (none: the words alone).
struct DesignText
{
    QString words;
    QString field;
    QRectF box;
    double size = 0;     // points; 0 fits the text to its box's height
    Alignment alignment = Alignment::Left;
    bool bold = false;
    int rotation = 0;    // 0, 90, 180, 270 counter-clockwise

    friend bool operator==(const DesignText &, const DesignText &) = default;
    // The size the label is drawn at.
    double pointSize() const;
};

struct DesignSymbol
{
    Symbology symbology = Symbology::Code128;
    QString field = DesignFields::code;
    QRectF box;
    int rotation = 0;
    double moduleWidth = 0.5; // the widest module; narrower when the value is long
    Alignment alignment = Alignment::Center; // across the box, when narrower than it

    friend bool operator==(const DesignSymbol &, const DesignSymbol &) = default;
};

// A straight line from the box's top-left corner to its bottom-right one (a cut
// mark is a box of no width or no height).
struct DesignLine
{
    QRectF box;
    double width = 0.2;
    bool dashed = false;

    friend bool operator==(const DesignLine &, const DesignLine &) = default;
};

struct LabelDesign
{
    QString stock; // the stock's name in the catalogue
    QList<DesignText> texts;
    std::optional<DesignSymbol> symbol;
    bool frame = false;          // a thin line along the label's edge
    QList<DesignLine> pageLines; // on every page, from the page's corner

    friend bool operator==(const LabelDesign &, const LabelDesign &) = default;
};

// The part of a label that holds its items, inside a margin: a round label's
// inscribed square.
QRectF printableArea(const LabelStock &stock);

// The design a stock gets until the user makes one: the plot's code as a symbol
// and the six fields. Wide labels carry a Code 128 across the top, others a QR
// Code beside the texts; tall labels the same, turned to read upwards.
LabelDesign defaultDesign(const LabelStock &stock);

// The report project of a design on its stock, its rows from `connection`.
QByteArray designProject(const LabelDesign &design, const LabelStock &stock, const QString &connection);

// Where a project's item lies on its label (or page): its box turned about its
// top-left corner.
QRectF labelBoxOf(const ReportItem &item);

// A report's label and page items as a design on a stock that places its labels
// as the report does (today's projects on mirant's own stocks): the design's
// project draws the same pages. A report with more than one symbol, or lines on
// its labels, is no design: AppError.
LabelDesign designOfReport(const Report &report, const QString &stock);

// The items of a design that leave a label of this size, as a user would name
// them ("the symbol", "the text Rep.: [Rep]"); none when all stay on it.
QStringList itemsOffLabel(const LabelDesign &design, QSizeF label);

// The project of a design on its stock from the catalogue, parsed as the engine
// reads it; a stock the catalogue lacks, or an item off its label, raises AppError.
ProjectModel designedProject(const LabelDesign &design, const StockCatalogue &catalogue, const QString &connection);

