#include "Barcode.h"

#include "AppError.h"
#include "CodePage.h"

#include <zint.h>

#include <algorithm>

namespace {

QString symbologyName(Symbology symbology)
{
    switch (symbology) {
    case Symbology::Qr:
        return QStringLiteral("QR Code");
    case Symbology::DataMatrix:
        return QStringLiteral("Data Matrix");
    case Symbology::Code128:
        break;
    }
    return QStringLiteral("Code 128");
}

} // namespace

void BarcodeEncoder::Free::operator()(zint_symbol *symbol) const
{
    ZBarcode_Delete(symbol);
}

BarcodeEncoder::BarcodeEncoder()
    : m_symbol(ZBarcode_Create())
{
    if (!m_symbol)
        throw AppError(QStringLiteral("Cannot create a barcode."));
}

BarcodeEncoder::~BarcodeEncoder() = default;

void BarcodeEncoder::encode(Symbology symbology, QStringView text)
{
    m_data = symbology == Symbology::Code128 ? CodePage::encode(text) : text.toUtf8();
    const QByteArray &data = m_data;
    m_bars.clear();
    m_modules = 0;
    m_rows = 0;
    if (data.isEmpty())
        return; // an empty value draws no symbol
    zint_symbol *symbol = m_symbol.get();
    ZBarcode_Clear(symbol);
    // Clear keeps the options, which mean something else to each symbology.
    symbol->option_1 = -1;
    symbol->option_2 = 0;
    symbol->option_3 = 0;
    switch (symbology) {
    case Symbology::Code128:
        symbol->symbology = BARCODE_CODE128;
        break;
    case Symbology::Qr:
        symbol->symbology = BARCODE_QRCODE;
        symbol->option_1 = 2; // error correction M, as label printers make it
        break;
    case Symbology::DataMatrix:
        symbol->symbology = BARCODE_DATAMATRIX;
        symbol->option_3 = DM_SQUARE; // as label printers make it
        break;
    }
    symbol->input_mode = DATA_MODE; // bytes as they are
    symbol->show_hrt = 0;           // the clear text is an item of its own
    symbol->scale = 0.5f;           // vector units = modules
    symbol->height = 1;
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol, reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0);
    if (result >= ZINT_ERROR)
        throw AppError(QStringLiteral("Cannot encode \"%1\" as %2: %3")
                           .arg(text.toString(), symbologyName(symbology),
                                QString::fromLatin1(symbol->errtxt)));

    const zint_vector *vector = symbol->vector;
    const double unit = symbol->width > 0 ? vector->width / symbol->width : 1.0;
    if (symbology != Symbology::Code128) {
        for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
            m_bars.append(QRectF(r->x / unit, r->y / unit, r->width / unit, r->height / unit));
        m_modules = symbol->width;
        m_rows = symbol->rows;
        return;
    }
    // Bars come in vector units; scale them to modules across and one unit high.
    double top = 1e9, bottom = -1e9;
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next) {
        top = std::min<double>(top, r->y);
        bottom = std::max<double>(bottom, r->y + r->height);
    }
    const double tall = bottom > top ? bottom - top : 1.0;
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
        m_bars.append(QRectF(r->x / unit, (r->y - top) / tall, r->width / unit, r->height / tall));
    m_modules = symbol->width;
    m_rows = 1;
}

namespace QuietZone {

double widestModule(double symbolModules, double boxLength, QuietRoom room)
{
    // In the box, and each quiet zone in the room beside the box and what the
    // symbol leaves of the box.
    return std::min({boxLength / symbolModules, (boxLength + room.before) / (symbolModules + modules),
                     (boxLength + room.after) / (symbolModules + modules),
                     (boxLength + room.before + room.after) / (symbolModules + 2 * modules)});
}

double symbolStart(double symbolLength, double module, double boxLength, QuietRoom room, Alignment alignment)
{
    const double spare = boxLength - symbolLength;
    double start = 0;
    if (alignment == Alignment::Center)
        start = spare / 2;
    else if (alignment == Alignment::Right)
        start = spare;
    const double first = std::max(0.0, modules * module - room.before);
    const double last = std::min(spare, spare + room.after - modules * module);
    return first <= last ? std::clamp(start, first, last) : (first + last) / 2;
}

} // namespace QuietZone
