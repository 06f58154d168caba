#pragma once

#include "ReportModel.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QStringView>

#include <limits>
#include <memory>
#include <vector>

struct zint_symbol;

// Symbols from libzint as vector rectangles in module units: x from 0 to
// modules(); y from 0 to 1 for Code 128 (bars one unit high, stretched to the
// item's height), from 0 to rows() for QR and DataMatrix (square modules). One
// encoder serves many labels: its libzint symbol is made once and reused.
class BarcodeEncoder
{
public:
    BarcodeEncoder();
    ~BarcodeEncoder();

    // Replaces the symbol held; AppError when the text cannot be encoded. An empty
    // text gives no bars.
    void encode(Symbology symbology, QStringView text);

    // The bytes the symbol holds: Code 128 the table's Windows-1252 bytes, which its
    // readers take as they are; QR and DataMatrix UTF-8, which their readers and
    // label printers (^CI28) take for text.
    const QByteArray &data() const { return m_data; }
    const QList<QRectF> &bars() const { return m_bars; }
    double modules() const { return m_modules; }
    int rows() const { return m_rows; } // 1 for Code 128

private:
    struct Free
    {
        void operator()(zint_symbol *symbol) const;
    };
    std::unique_ptr<zint_symbol, Free> m_symbol;
    QByteArray m_data;
    QList<QRectF> m_bars;
    double m_modules = 0;
    int m_rows = 0;
    // Bars by the column they start at, ending above and in the row read.
    std::vector<qsizetype> m_barAbove, m_barHere;
};

// The room free of other marks beyond a Code 128 box, along the symbol: before
// its start and after its end, to the label's edge or the next item. Unbounded
// where nothing is known.
struct QuietRoom
{
    double before = std::numeric_limits<double>::infinity();
    double after = std::numeric_limits<double>::infinity();
};

// Where a Code 128 symbol goes in its box, so that scanners find the 10 modules
// clear each side they need: in any one unit, millimetres or a printer's dots.
namespace QuietZone {

inline constexpr int modules = 10;

// The widest module at which `symbolModules` fit a box `boxLength` long and the
// quiet zones fit in the box and the room beside it.
double widestModule(double symbolModules, double boxLength, QuietRoom room);
// The symbol's start in its box: where `alignment` puts it, moved as little as
// the quiet zones need (centred between them when even that cannot be had).
double symbolStart(double symbolLength, double module, double boxLength, QuietRoom room, Alignment alignment);

} // namespace QuietZone
