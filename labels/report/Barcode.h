#pragma once

#include <QByteArray>
#include <QPainterPath>

// A Code 128 symbol as vector bars from libzint, in module units: x from 0 to
// modules(), bars one unit high. Data is taken as bytes (Windows-1252 text).
class Code128
{
public:
    explicit Code128(const QByteArray &data); // AppError when the data cannot be encoded

    const QPainterPath &bars() const { return m_bars; }
    double modules() const { return m_modules; }

private:
    QPainterPath m_bars;
    double m_modules = 0;
};
