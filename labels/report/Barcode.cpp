#include "Barcode.h"

#include "AppError.h"
#include "CodePage.h"

#include <zint.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// zint takes a QR mask of our choosing as its number plus one, in
// option_3's second byte.
constexpr int qrFixedMask = (0 + 1) << 8;

// The first column from `from` on whose module is dark (or light), `width` when
// none is: zint packs a row's modules a bit each, the first in the lowest bit,
// so a 64-bit word answers for 64 modules at once.
int nextColumn(const unsigned char *row, int from, int width, bool dark)
{
    static_assert(std::endian::native == std::endian::little);
    static_assert(sizeof(zint_symbol::encoded_data[0]) % sizeof(std::uint64_t) == 0);
    while (from < width) {
        std::uint64_t word;
        std::memcpy(&word, row + from / 64 * 8, sizeof word);
        word = (dark ? word : ~word) >> (from % 64);
        if (word)
            return std::min(width, from + std::countr_zero(word));
        from = (from / 64 + 1) * 64;
    }
    return width;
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
        // One mask for every symbol: scoring all eight is most of zint's time
        // for a label's short code, and readers take any mask. Mask 0 is the one
        // zint's scoring picks most often for plot codes.
        symbol->option_3 = qrFixedMask;
        break;
    case Symbology::DataMatrix:
        symbol->symbology = BARCODE_DATAMATRIX;
        symbol->option_3 = DM_SQUARE; // as label printers make it
        break;
    }
    symbol->input_mode = DATA_MODE; // bytes as they are
    symbol->show_hrt = 0;           // the clear text is an item of its own
    // The modules only: zint's vector output costs more than the encoding.
    const int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data.constData()),
                                       int(data.size()));
    if (result >= ZINT_ERROR)
        throw AppError(QStringLiteral("Cannot encode \"%1\" as %2: %3")
                           .arg(text.toString(), QLatin1String(nameOf(symbologyNames, symbology).shown),
                                QString::fromLatin1(symbol->errtxt)));
    m_modules = symbol->width;
    m_rows = symbol->rows;
    const bool linear = symbology == Symbology::Code128;
    // Every run of dark modules in a row is one bar, continued down while the rows
    // below repeat it, as zint's own vectors draw them; Code 128's one row is one
    // unit high. The bar that ends above each column, by its first column.
    std::vector<qsizetype> &above = m_barAbove, &here = m_barHere;
    above.assign(size_t(symbol->width), -1);
    here.resize(size_t(symbol->width));
    for (int row = 0; row < symbol->rows; ++row) {
        const unsigned char *bits = symbol->encoded_data[row];
        std::fill(here.begin(), here.end(), -1);
        for (int column = 0;;) {
            const int start = nextColumn(bits, column, symbol->width, true);
            if (start == symbol->width)
                break;
            column = nextColumn(bits, start, symbol->width, false);
            qsizetype bar = above[size_t(start)];
            if (bar >= 0 && m_bars[bar].width() == column - start) {
                m_bars[bar].setHeight(m_bars[bar].height() + 1);
            } else {
                bar = m_bars.size();
                m_bars.append(QRectF(start, linear ? 0 : row, column - start, 1));
            }
            here[size_t(start)] = bar;
        }
        std::swap(above, here);
    }
    if (linear)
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
    const double start = alignedStart(alignment, spare);
    const double first = std::max(0.0, modules * module - room.before);
    const double last = std::min(spare, spare + room.after - modules * module);
    return first <= last ? std::clamp(start, first, last) : (first + last) / 2;
}

} // namespace QuietZone
