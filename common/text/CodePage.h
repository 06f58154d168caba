#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the one 8-bit code page of both programs' files and tables.
namespace CodePage {

QString decode(QByteArrayView bytes);
// A character the code page lacks becomes "?".
QByteArray encode(QStringView text);
char encodeChar(QChar c);
// The text as it survives a round trip through the code page.
QString fit(QStringView text);
// The characters of text the code page lacks, each once, in order of appearance.
QString lacking(QStringView text);

} // namespace CodePage
