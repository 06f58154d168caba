#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class LabelFont;
class QPainter;

// One page as the engine lays it out, in millimetres from the page's top-left
// corner, y downwards. Writers paint it as it is: the layout is made only here.
struct PageText
{
    QPointF origin;          // start of the baseline
    int rotation = 0;        // degrees counter-clockwise: 0, 90, 180, 270
    const LabelFont *font = nullptr;
    double size = 0;         // points
    QString text;
};

// A barcode symbol: its bars in module units, across from 0 and one unit high,
// placed with its top-left corner at `origin` and turned with its item.
struct PageBarcode
{
    QPointF origin;
    int rotation = 0;
    double module = 0;       // mm across one module
    double height = 0;       // mm
    qsizetype firstBar = 0;  // into PageDescription::bars
    qsizetype barCount = 0;
};

struct PageLine
{
    QPointF from, to;
    double width = 0;
    bool dashed = false;
};

struct PageDescription
{
    QList<PageBarcode> barcodes;
    QList<QRectF> bars;      // of every barcode, in module units, filled black
    QList<PageLine> lines;
    QList<PageText> texts;

    // Keeps the lists' memory for the next page.
    void clear()
    {
        barcodes.clear();
        bars.clear();
        lines.clear();
        texts.clear();
    }
};

// The page directions of a box turned counter-clockwise by `rotation` degrees
// (0, 90, 180, 270): along its width and along its height, y downwards.
struct TurnedAxes
{
    QPointF across, down;
};
TurnedAxes turnedAxes(int rotation);

// Paints a page with the painter's unit = 1 mm from the page's corner.
void paintDescription(QPainter &painter, const PageDescription &page);
