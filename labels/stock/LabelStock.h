#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A label stock: a sheet of labels or a roll, its geometry in millimetres as the
// open label-template format describes it (see StockTemplates.h).

enum class StockKind { Sheet, Roll };
// Round and disc labels are drawn in their square, ellipses in their box.
enum class LabelShape { Rectangle, Round, Ellipse, Disc };

// Labels in columns and rows: nx × ny, the first one's corner at (x0, y0) from
// the page's corner, dx across and dy down from one to the next.
struct StockLayout
{
    int nx = 1, ny = 1;
    double x0 = 0, y0 = 0, dx = 0, dy = 0;

    friend bool operator==(const StockLayout &, const StockLayout &) = default;
};

// A hole through a label (a disc's middle): its centre from the label's corner
// and its radius, mm. Nothing printed there reaches the paper.
struct LabelHole
{
    QPointF centre;
    double radius = 0;

    friend bool operator==(const LabelHole &, const LabelHole &) = default;
};

struct LabelStock
{
    QString brand;
    QString part;
    QString description;
    QString paper;          // the paper's name ("A4", "US-Letter") or "Other"
    QSizeF page;            // the page as it goes through the printer
    QSizeF label;           // the label's box
    double cornerRadius = 0;
    LabelShape shape = LabelShape::Rectangle;
    QList<StockLayout> layouts;
    QList<LabelHole> holes;

    friend bool operator==(const LabelStock &, const LabelStock &) = default;

    // A roll of labels `gap` apart; its page is one label.
    static LabelStock roll(const QString &brand, const QString &part, QSizeF label, double gap);

    // "Avery L7160": how the catalogue lists it and --stock names it.
    QString name() const;
    // A roll is a page that is one label, of no named paper: the template
    // format's own way of describing roll and single-label stock (a full sheet
    // of A4 or Letter that is one label is a sheet).
    StockKind kind() const;
    // Rolls: the space between two labels, the one layout's step down less the label.
    double gap() const;
    int labelsPerPage() const;
    // Label i (from 0) of a page -> its box on the page, in place order: top to
    // bottom, then left to right, whatever the layouts (a cut-and-stack deal relies
    // on it).
    QList<QRectF> labelRectangles() const;
    // The first hole a box on the label (mm from its corner) reaches into; null
    // when it keeps clear of them all.
    const LabelHole *holeUnder(const QRectF &box) const;
    // Why its labels cannot be printed as laid out: labels that overlap one
    // another (their size over their pitch) or reach past the page; empty when
    // they fit.
    QString misfit() const;
    // One line for a listing: name, page, count and size.
    QString summary() const;
};
