/*
 * Converts between text and the code page: bytes outside 0x80 to 0x9F stand for the character of
 * the same value, and the 32 bytes in that range go through the high table both ways. encode, fit
 * and lacking all rest on encodeChar, so they agree on which characters the code page lacks.
 */
#include "CodePage.h"

#include <array>

namespace {

// 0x80..0x9F; the five bytes Windows leaves undefined map to the C1 control of the same value.
constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

namespace CodePage {

QString decode(QByteArrayView bytes)
{
    // One byte always gives one character, so the string is sized up front and filled in place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? high[u - 0x80] : char16_t(u));
    }
    return text;
}

char encodeChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (std::size_t i = 0; i < high.size(); ++i) {
        if (high[i] == u)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the basic plane is one character, so one "?".
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append(encodeChar(text[i]));
    }
    return bytes;
}

QString fit(QStringView text)
{
    return decode(encode(text));
}

QString lacking(QStringView text)
{
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView character = text.sliced(i, width);
        // A surrogate pair always counts as lacking; a single character counts when encodeChar
        // gives "?", except a real "?", which encodes as itself.
        if ((width == 2 || (encodeChar(text[i]) == '?' && text[i] != u'?')) && !found.contains(character))
            found += character;
        i += width - 1;
    }
    return found;
}

} // namespace CodePage
