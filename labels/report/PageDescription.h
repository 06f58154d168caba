#pragma once

#include "Barcode.h"
#include "ReportModel.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class LabelFont;

// One page as the engine lays it out, in millimetres from the page's top-left
// corner, y downwards. The layout is made only here: writers read it as it is.
struct PageText
{
    QPointF origin;          // start of the baseline
    int rotation = 0;        // degrees counter-clockwise: 0, 90, 180, 270
    const LabelFont *font = nullptr;
    double size = 0;         // points
    QString text;
    // The item's box along this baseline, for writers that set text in their own
    // faces and align it themselves.
    QPointF lineStart;
    double lineWidth = 0;    // mm
    Alignment alignment = Alignment::Left;
};

// A barcode symbol: its bars in module units, across from 0 to `modules` and down
// from 0 to `rows` (Code 128: one unit, its bars' height), placed with its top-left
// corner at `origin` and turned with its item.
struct PageBarcode
{
    QPointF origin;
    int rotation = 0;
    double module = 0;       // mm across one module
    double height = 0;       // mm down one unit: Code 128 its bars' height, 2-D codes `module`
    double modules = 0;      // the symbol's width in modules
    qsizetype firstBar = 0;  // into PageDescription::bars
    qsizetype barCount = 0;
    QByteArray data;         // what it encodes: Code 128 in the code page, 2-D codes UTF-8
    // The item's box, for writers that make the symbol at their own module width.
    QPointF boxStart;        // its top-left corner
    double boxWidth = 0;     // mm
    Alignment alignment = Alignment::Left;
    Symbology symbology = Symbology::Code128;
    int rows = 1;            // the symbol's height in modules; Code 128: 1
    QuietRoom room;          // Code 128: free beyond the box's ends, in mm
};

struct PageLine
{
    QPointF from, to;
    double width = 0;
    bool dashed = false;
};

// Where each kind of item stands in its list.
struct PageItemIndex
{
    qsizetype barcodes = 0, lines = 0, texts = 0;
};

// One label of the page: its place and its items, [first, end) of each list.
// Items before the first label's belong to the page.
struct PageLabel
{
    QPointF corner;
    PageItemIndex first, end;
};

struct PageDescription
{
    QList<PageBarcode> barcodes;
    QList<QRectF> bars;      // of every barcode, in module units, filled black
    QList<PageLine> lines;
    QList<PageText> texts;
    QList<PageLabel> labels;
    QSizeF labelSize;        // mm

    // Keeps the lists' memory for the next page.
    void clear()
    {
        barcodes.clear();
        bars.clear();
        lines.clear();
        texts.clear();
        labels.clear();
    }
    PageItemIndex itemIndex() const { return {barcodes.size(), lines.size(), texts.size()}; }
};

// The page directions of a box turned counter-clockwise by `rotation` degrees
// (0, 90, 180, 270): along its width and along its height, y downwards.
struct TurnedAxes
{
    QPointF across, down;
};
TurnedAxes turnedAxes(int rotation);

// The pages of one job as writers read them.
class PageSource
{
public:
    virtual ~PageSource() = default;
    // At least 1.
    virtual int pageCount() const = 0;
    virtual QSizeF pageSize() const = 0; // mm
    // The faces the texts use, each once.
    virtual const QList<const LabelFont *> &fonts() const = 0;
    // Describes page `page` (0-based) into `out`. Safe on several threads at once,
    // each with its own `out`.
    virtual void describePage(int page, PageDescription &out) const = 0;
};

// Called by a writer before each page (1-based); returning false abandons the run.
using PageCallback = std::function<bool(int page)>;
