/*
 * Loads the shipped regular and bold label faces from their resources, once each. It measures them
 * in thousandths of the font size: an advance for each of the 256 code-page bytes, plus ascent,
 * descent, cap height and the head table's box. width sums those advances for a text. font builds
 * an unhinted, unkerned QFont of the same face for painting, registering the shipped fonts first.
 */
#include "LabelFont.h"

#include "AppError.h"
#include "CodePage.h"
#include "ShippedFonts.h"

#include <QFile>
#include <QRawFont>
#include <QtEndian>

namespace {

// Reads a big-endian 16-bit value, or 0 when the table is too short or absent, so a font without a
// usable head table gets an empty box.
qint16 int16At(const QByteArray &table, int offset)
{
    return offset + 2 <= table.size() ? qFromBigEndian<qint16>(table.constData() + offset) : 0;
}

} // namespace

const LabelFont &LabelFont::face(bool bold)
{
    // Function statics: each face loads on its first request. A load that throws propagates from
    // that call, and the next call tries again.
    static const LabelFont regular(ShippedFonts::labelRegularFile(), false);
    static const LabelFont boldFace(ShippedFonts::labelBoldFile(), true);
    return bold ? boldFace : regular;
}

LabelFont::LabelFont(const QString &resource, bool bold)
    : m_bold(bold)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(resource, file.errorString());
    m_data = file.readAll();
    // Design units scaled to 1000: the advances PDF widths are given in.
    const QRawFont raw(m_data, 1000, QFont::PreferNoHinting);
    if (!raw.isValid())
        throw AppError(QStringLiteral("The font \"%1\" cannot be read.").arg(resource));
    m_family = raw.familyName();
    // The PostScript name is the family without spaces, with -Bold added for the bold face: "Label
    // Sans" gives "LabelSans-Bold".
    m_postScriptName = m_family;
    m_postScriptName.remove(QLatin1Char(' '));
    if (bold)
        m_postScriptName += QStringLiteral("-Bold");

    // Each byte is decoded through the code page to its character. A byte whose character has no
    // glyph keeps advance 0.
    for (int code = 0; code < 256; ++code) {
        const char byte = char(code);
        const QString character = CodePage::decode(QByteArrayView(&byte, 1));
        const QList<quint32> glyphs = raw.glyphIndexesForString(character);
        if (glyphs.isEmpty())
            continue;
        QPointF advance;
        if (raw.advancesForGlyphIndexes(glyphs.constData(), &advance, 1, QRawFont::UseDesignMetrics))
            m_advances[code] = qRound(advance.x());
    }
    m_ascent = raw.ascent();
    m_descent = raw.descent();
    m_capHeight = raw.capHeight();
    const QByteArray head = raw.fontTable("head");
    const double scale = 1000.0 / raw.unitsPerEm();
    // Offsets 36 to 42 of head hold xMin, yMin, xMax and yMax in font units, scaled to
    // thousandths. With 2048 units per em, an xMax of 2048 becomes 1000.
    m_box = QRect(QPoint(qRound(int16At(head, 36) * scale), qRound(int16At(head, 38) * scale)),
                  QPoint(qRound(int16At(head, 40) * scale), qRound(int16At(head, 42) * scale)));
}

double LabelFont::width(QStringView text, double size) const
{
    int units = 0;
    for (const QChar c : text)
        units += m_advances[static_cast<unsigned char>(CodePage::encodeChar(c))];
    return units * size / 1000.0;
}

QFont LabelFont::font(double pointSize) const
{
    // Painting finds the face under its family, whatever the system has installed;
    // files need no font database, so only painting registers it.
    ShippedFonts::install();
    QFont font(m_family);
    font.setBold(m_bold);
    font.setPointSizeF(pointSize);
    // The layout measured unhinted advances without kerning; paint them so.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}
