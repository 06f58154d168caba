/*
 * Reads text files into lines and writes lines back: bytes are decoded by the sniffed byte-order
 * mark and cut at the first NUL, then split; saving joins the lines with CR LF, encodes them to
 * the code page and replaces the file through FileReplace.
 */
#include "LineList.h"

#include "AppError.h"
#include "CodePage.h"
#include "FileReplace.h"
#include "TextEncoding.h"

#include <QFile>

namespace LineList {

namespace {

QString decodeWithMark(QByteArrayView bytes)
{
    return TextEncoding::decode(bytes, TextEncoding::sniff(bytes, false));
}

} // namespace

QString textFromBytes(QByteArrayView bytes)
{
    QString text = decodeWithMark(bytes);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

QStringList fromBytes(QByteArrayView bytes)
{
    return split(textFromBytes(bytes));
}

QStringList split(QStringView text)
{
    QStringList lines;
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    while (p < end) {
        const QChar *start = p;
        while (p < end && *p != u'\r' && *p != u'\n')
            ++p;
        lines.append(QString(start, p - start));
        // A CR LF pair is one break, a lone CR or LF one each: "a\r\n\r\nb" gives "a", "", "b".
        if (p < end && *p == u'\r' && p + 1 < end && p[1] == u'\n')
            p += 2;
        else if (p < end)
            ++p;
    }
    return lines;
}

QString joined(const QStringList &lines)
{
    // Each line plus two for CR LF, so the text is allocated once.
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(path, file.errorString());
    return file.readAll();
}

QStringList load(const QString &path)
{
    return fromBytes(readFile(path));
}

void saveBytes(const QString &path, const QByteArray &bytes)
{
    FileReplace::replace(path, bytes);
}

void saveText(const QString &path, QStringView text)
{
    // Characters the code page lacks are written as "?", with no byte-order mark.
    saveBytes(path, CodePage::encode(text));
}

void save(const QString &path, const QStringList &lines)
{
    saveText(path, joined(lines));
}

} // namespace LineList
