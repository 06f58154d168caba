#include "CsvImport.h"

#include "AppError.h"
#include "CodePage.h"

#include <QFile>
#include <QStringDecoder>

#include <array>
#include <utility>

namespace {

// Lines end at CR LF, LF or a lone CR; a final break opens no further line.
// Unlike LineList::split this reads code-page bytes and a NUL does not end the
// text: in a CSV line it is a control character, so it separates fields.
template<typename OnLine>
void forEachLine(QByteArrayView text, OnLine onLine)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        onLine(text.sliced(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        onLine(text.sliced(start));
}

// What a user sees as an empty line; a blank label is never wanted.
bool isBlank(QByteArrayView line)
{
    for (const char c : line) {
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

// Stateless: a sequence cut off at the end is an error, not a wait for more.
QByteArray fromUnicode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return CodePage::encode(QString(decoder.decode(bytes)));
}

} // namespace

QByteArrayView ProximoCampo(QByteArrayView line, qsizetype &position)
{
    ++position;
    const qsizetype start = position - 1; // 0-based
    if (start >= line.size())
        return {};
    qsizetype end = start;
    while (end < line.size() && static_cast<unsigned char>(line[end]) >= 32 && line[end] != ';')
        ++end;
    position = end + 1;
    return line.sliced(start, end - start);
}

QByteArray csvCodePageText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return fromUnicode(QStringConverter::Utf8, bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return fromUnicode(QStringConverter::Utf16LE, bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return fromUnicode(QStringConverter::Utf16BE, bytes.sliced(2));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // As many characters as bytes: plain ASCII, the same in either reading.
    if (!utf8.hasError() && text.size() < bytes.size())
        return CodePage::encode(text);
    return bytes.toByteArray();
}

void importCsv(LabelTable &table, QByteArrayView bytes, bool firstLineIsHeading)
{
    const QByteArray text = csvCodePageText(bytes);
    table.emptyTable();
    table.reserve(int(text.count('\n')) + 1); // a guess: lone CRs are rare
    bool heading = firstLineIsHeading;
    forEachLine(text, [&](QByteArrayView line) {
        if (std::exchange(heading, false) || isBlank(line))
            return;
        qsizetype position = 0;
        std::array<QByteArrayView, 6> fields;
        for (QByteArrayView &field : fields)
            field = ProximoCampo(line, position);
        table.appendFields(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    });
}

void importCsv(LabelTable &table, QIODevice &device, bool firstLineIsHeading)
{
    const QByteArray bytes = device.readAll();
    if (const auto *file = qobject_cast<QFileDevice *>(&device); file && file->error() != QFileDevice::NoError)
        throw AppError::cannotOpen(file->fileName(), file->errorString());
    importCsv(table, QByteArrayView(bytes), firstLineIsHeading);
}

void ImportaCSV(LabelTable &table, const QString &fileName, bool firstLineIsHeading)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(fileName, file.errorString());
    importCsv(table, file, firstLineIsHeading);
}
