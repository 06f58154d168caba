#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>

// A Code 128 symbol as vector bars from libzint, in module units: x from 0 to
// modules(), bars one unit high. Data is taken as bytes (Windows-1252 text).
class Code128
{
public:
    explicit Code128(const QByteArray &data); // AppError when the data cannot be encoded

    // Plain rectangles: PDF draws them as compact rectangle operators.
    const QList<QRectF> &bars() const { return m_bars; }
    double modules() const { return m_modules; }

private:
    QList<QRectF> m_bars;
    double m_modules = 0;
};
