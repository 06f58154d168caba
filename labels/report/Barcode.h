#pragma once

#include "ReportModel.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QStringView>

#include <memory>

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
};
