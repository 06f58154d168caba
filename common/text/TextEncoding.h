#pragma once

#include <QByteArrayView>
#include <QString>

// How the programs tell the encoding of a text file, in one place: a byte-order
// mark decides (UTF-8 EF BB BF, UTF-16 little-endian FF FE, big-endian FE FF);
// without one, files from spreadsheets may be UTF-16 (told by the NULs of its
// ASCII characters) or UTF-8 (when valid and holding more than ASCII), anything
// else is the code page.
namespace TextEncoding {

enum class Kind { Utf8, Utf16LE, Utf16BE, CodePage };

struct Sniffed
{
    Kind kind;
    qsizetype markSize; // bytes of the byte-order mark, 0 without one
};

// `guess`: whether a text without a mark may be UTF-16 or UTF-8 (CSV and
// layouts) or is always the code page (line lists).
Sniffed sniff(QByteArrayView bytes, bool guess);
// A text without a mark that is taken as the code page though it holds more than
// ASCII: it may be in another code page, and its reader says so (codePageWarning).
bool guessedCodePage(QByteArrayView bytes, const Sniffed &sniffed);
QString codePageWarning(const QString &fileName);
// The text after its mark; a sequence cut off at the end becomes U+FFFD.
QString decode(QByteArrayView bytes, const Sniffed &sniffed);
// No early exit, so the compiler takes many bytes a step: a whole file costs little.
bool isAscii(QByteArrayView bytes);

} // namespace TextEncoding
