#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>

#include <memory>

struct zint_symbol;

// Code 128 symbols as vector bars from libzint, in module units: x from 0 to
// modules(), bars one unit high. Data is taken as bytes (Windows-1252 text). One
// encoder serves many labels: its libzint symbol is made once and reused.
class Code128
{
public:
    Code128();
    ~Code128();

    // Replaces the symbol held; AppError when the data cannot be encoded. Empty data
    // gives no bars.
    void encode(const QByteArray &data);

    const QList<QRectF> &bars() const { return m_bars; }
    double modules() const { return m_modules; }

private:
    struct Free
    {
        void operator()(zint_symbol *symbol) const;
    };
    std::unique_ptr<zint_symbol, Free> m_symbol;
    QList<QRectF> m_bars;
    double m_modules = 0;
};
