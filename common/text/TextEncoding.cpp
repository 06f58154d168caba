#include "TextEncoding.h"

#include "CodePage.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace TextEncoding {

namespace {

// UTF-16 of mostly ASCII text puts a NUL in every other byte: after each
// character little-endian, before it big-endian. No code page or UTF-8 text
// holds NULs, so a clear majority on one side and almost none on the other decides.
std::optional<Kind> unmarkedUtf16(QByteArrayView bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 4096) / 2;
    qsizetype afterNul = 0, beforeNul = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        const bool first = bytes[2 * i] == '\0', second = bytes[2 * i + 1] == '\0';
        afterNul += second && !first;
        beforeNul += first && !second;
    }
    if (pairs == 0)
        return std::nullopt;
    if (afterNul * 2 >= pairs && beforeNul * 16 <= afterNul)
        return Kind::Utf16LE;
    if (beforeNul * 2 >= pairs && afterNul * 16 <= beforeNul)
        return Kind::Utf16BE;
    return std::nullopt;
}

} // namespace

Sniffed sniff(QByteArrayView bytes, bool guess)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {Kind::Utf8, 3};
    if (bytes.startsWith("\xFF\xFE"))
        return {Kind::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return {Kind::Utf16BE, 2};
    if (!guess)
        return {Kind::CodePage, 0};
    if (const std::optional<Kind> utf16 = unmarkedUtf16(bytes))
        return {*utf16, 0};
    // Plain ASCII reads the same either way: the code page, the cheaper road.
    if (!isAscii(bytes) && bytes.isValidUtf8())
        return {Kind::Utf8, 0};
    return {Kind::CodePage, 0};
}

bool guessedCodePage(QByteArrayView bytes, const Sniffed &sniffed)
{
    return sniffed.kind == Kind::CodePage && !isAscii(bytes);
}

QString codePageWarning(const QString &fileName)
{
    return QStringLiteral("\"%1\" is not UTF-8, so it was read as Windows-1252; if accents look wrong, "
                          "save the file as UTF-8.")
        .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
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
    unsigned char all = 0;
    for (const char c : bytes)
        all |= static_cast<unsigned char>(c);
    return all < 0x80;
}

} // namespace TextEncoding
