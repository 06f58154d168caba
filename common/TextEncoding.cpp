/*
 * Picks a text encoding and decodes with it. A byte-order mark decides the kind first; otherwise,
 * when asked, valid non-ASCII UTF-8 is taken as UTF-8, and the code page is the fallback. sniff
 * returns the kind and the mark's length, and decode skips that length before converting.
 */
#include "TextEncoding.h"

#include "CodePage.h"

#include <QStringDecoder>

namespace TextEncoding {

Sniffed sniff(QByteArrayView bytes, bool guessUtf8)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {Kind::Utf8, 3};
    if (bytes.startsWith("\xFF\xFE"))
        return {Kind::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {Kind::Utf16BE, 2};
    // Plain ASCII reads the same either way: the code page, the cheaper road.
    if (guessUtf8 && !isAscii(bytes) && bytes.isValidUtf8())
        return {Kind::Utf8, 0};
    return {Kind::CodePage, 0};
}

QString decode(QByteArrayView bytes, const Sniffed &sniffed)
{
    const QByteArrayView text = bytes.sliced(sniffed.markSize);
    const auto stateless = [&](QStringConverter::Encoding encoding) {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        return QString(decoder.decode(text));
    };
    switch (sniffed.kind) {
    case Kind::Utf8: return stateless(QStringConverter::Utf8);
    case Kind::Utf16LE: return stateless(QStringConverter::Utf16LE);
    case Kind::Utf16BE: return stateless(QStringConverter::Utf16BE);
    case Kind::CodePage: break;
    }
    return CodePage::decode(text);
}

bool isAscii(QByteArrayView bytes)
{
    // ORing every byte leaves the top bit set if any byte has it: 0x41 | 0xC3 = 0xC3, which is
    // 0x80 or more, so the bytes are not ASCII.
    unsigned char all = 0;
    for (const char c : bytes)
        all |= static_cast<unsigned char>(c);
    return all < 0x80;
}

} // namespace TextEncoding
