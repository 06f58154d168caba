#include "Barcode.h"

#include "AppError.h"

#include <zint.h>

void Code128::Free::operator()(zint_symbol *symbol) const
{
    ZBarcode_Delete(symbol);
}

Code128::Code128()
    : m_symbol(ZBarcode_Create())
{
    if (!m_symbol)
        throw AppError(QStringLiteral("Cannot create a barcode."));
}

Code128::~Code128() = default;

void Code128::encode(const QByteArray &data)
{
    m_bars.clear();
    m_modules = 0;
    if (data.isEmpty())
        return; // an empty value draws no symbol
    zint_symbol *symbol = m_symbol.get();
    ZBarcode_Clear(symbol);
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE; // bytes as they are: the table holds Windows-1252
    symbol->show_hrt = 0;           // the clear text is an item of its own
    symbol->scale = 0.5f;           // vector units = modules
    symbol->height = 1;
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol, reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0);
    if (result >= ZINT_ERROR)
        throw AppError(QStringLiteral("Cannot encode \"%1\" as Code 128: %2")
                           .arg(QString::fromLatin1(data), QString::fromLatin1(symbol->errtxt)));

    const zint_vector *vector = symbol->vector;
    // Bars come in vector units; scale them to modules across and one unit high.
    const double unit = symbol->width > 0 ? vector->width / symbol->width : 1.0;
    double top = 1e9, bottom = -1e9;
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next) {
        top = std::min<double>(top, r->y);
        bottom = std::max<double>(bottom, r->y + r->height);
    }
    const double tall = bottom > top ? bottom - top : 1.0;
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
        m_bars.append(QRectF(r->x / unit, (r->y - top) / tall, r->width / unit, r->height / tall));
    m_modules = symbol->width;
}
