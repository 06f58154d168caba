#include "CsvImport.h"

#include "CodePage.h"
#include "LineList.h"

#include <QByteArray>

namespace {

// The field's text as a view into the line; same rule and position as ProximoCampo.
QStringView nextField(QStringView line, qsizetype &position)
{
    ++position;
    const qsizetype start = position - 1; // 0-based
    if (start >= line.size())
        return {};
    qsizetype end = start;
    while (end < line.size() && line[end].unicode() >= 32 && line[end] != u';')
        ++end;
    position = end + 1;
    return line.sliced(start, end - start);
}

// True when the bytes are well-formed UTF-8 and hold at least one multi-byte sequence.
bool isMultiByteUtf8(QByteArrayView bytes)
{
    bool multiByte = false;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int length;
        char32_t min;
        char32_t cp;
        if ((b & 0xE0) == 0xC0) {
            length = 2, min = 0x80, cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, min = 0x800, cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, cp = b & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        multiByte = true;
        p += length;
    }
    return multiByte;
}

// Lines end at CR LF, LF or a lone CR; a final break opens no further line.
template<typename OnLine>
void forEachLine(QStringView text, OnLine onLine)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        onLine(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        onLine(text.sliced(start));
}

} // namespace

QString ProximoCampo(QStringView line, qsizetype &position)
{
    return nextField(line, position).toString();
}

QString decodeCsvText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (isMultiByteUtf8(bytes))
        return QString::fromUtf8(bytes);
    return CodePage::decode(bytes);
}

void ImportaCSV(LabelTable &table, const QString &fileName, bool firstLineIsHeading)
{
    // Read before emptying: a file that cannot be opened leaves the table as it was.
    const QString text = decodeCsvText(LineList::readFile(fileName));
    table.emptyTable();
    bool heading = firstLineIsHeading;
    forEachLine(text, [&](QStringView line) {
        if (heading) {
            heading = false;
            return;
        }
        // A blank label is never wanted.
        if (line.isEmpty())
            return;
        qsizetype position = 0;
        const QStringView local = nextField(line, position);
        const QStringView ensaio = nextField(line, position);
        const QStringView parcela = nextField(line, position);
        const QStringView tratamento = nextField(line, position);
        const QStringView rep = nextField(line, position);
        const QStringView ano = nextField(line, position);
        table.appendTexts(local, ensaio, parcela, tratamento, rep, ano);
    });
}
