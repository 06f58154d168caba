#include "CsvImport.h"

#include "AppError.h"
#include "CodePage.h"
#include "WeighableCode.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>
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

// A field of nothing but spaces (or, quoted, control characters) holds no value.
bool isBlank(QByteArrayView field)
{
    return std::all_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

bool endsField(QByteArrayView line, qsizetype i)
{
    return i >= line.size() || line[i] == ';' || static_cast<unsigned char>(line[i]) < 32;
}

// Spreadsheets write "sep=;" as a first line to name the separator; it is no label.
QByteArrayView withoutSeparatorLine(QByteArrayView text)
{
    if (text.size() < 5 || text.first(4).compare("sep=", Qt::CaseInsensitive) != 0)
        return text;
    qsizetype next = 5;
    if (next < text.size() && text[next] == '\r')
        ++next;
    if (next < text.size() && text[next] == '\n')
        ++next;
    return next == 5 && next < text.size() ? text : text.sliced(next);
}

// A file whose lines hold no ";" (nor a TAB or other control character, which also
// separate fields) would make one label of every whole line.
void refuseWithoutSeparator(QByteArrayView text)
{
    bool value = false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ';' || (u < 32 && c != '\r' && c != '\n'))
            return;
        value = value || u > ' ';
    }
    if (!value)
        return;
    const QString other = text.contains(',') ? QStringLiteral(" (\",\")") : QString();
    throw AppError(QStringLiteral("The file has no \";\" between its fields: it seems to use another separator%1. "
                                  "Save it as CSV with \";\" as the separator.")
                       .arg(other));
}

// Stateless: a sequence cut off at the end is an error, not a wait for more.
QByteArray fromUnicode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return CodePage::encode(QString(decoder.decode(bytes)));
}

// A field a spreadsheet quoted, from its opening quote at start: the value and the
// 0-based index of the character that ends it, or nothing when the quote is not
// closed right before a separator or the line's end.
std::optional<std::pair<QByteArray, qsizetype>> quotedField(QByteArrayView line, qsizetype start)
{
    QByteArray value;
    for (qsizetype i = start + 1; i < line.size(); ++i) {
        if (line[i] != '"') {
            value += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
            value += '"';
            ++i;
        } else {
            if (!endsField(line, i + 1))
                return std::nullopt;
            return std::pair{value, i + 1};
        }
    }
    return std::nullopt;
}

} // namespace

QByteArray ProximoCampo(QByteArrayView line, qsizetype &position)
{
    ++position;
    const qsizetype start = position - 1; // 0-based
    if (start >= line.size())
        return {};
    if (line[start] == '"') {
        if (auto quoted = quotedField(line, start)) {
            position = quoted->second + 1;
            return std::move(quoted->first);
        }
    }
    qsizetype end = start;
    while (end < line.size() && static_cast<unsigned char>(line[end]) >= 32 && line[end] != ';')
        ++end;
    position = end + 1;
    return line.sliced(start, end - start).toByteArray();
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

QString importCsv(LabelTable &table, QByteArrayView bytes, bool firstLineIsHeading)
{
    const QByteArray text = csvCodePageText(bytes);
    const QByteArrayView body = withoutSeparatorLine(text);
    refuseWithoutSeparator(body);
    // Labels are made aside, so a refused file leaves the table as it was.
    LabelTable made(table.name());
    made.reserve(int(body.count('\n')) + 1); // a guess: lone CRs are rare
    CodeCheck check;
    bool heading = firstLineIsHeading;
    // Numbered as an editor shows the file, a sep= line included.
    int number = body.data() == text.constData() ? 0 : 1;
    forEachLine(body, [&](QByteArrayView line) {
        ++number;
        if (std::exchange(heading, false))
            return;
        qsizetype position = 0;
        std::array<QByteArray, 6> fields;
        for (QByteArray &field : fields)
            field = ProximoCampo(line, position);
        // A row of separators or blanks would be a blank label, sorted first.
        if (std::all_of(fields.begin(), fields.end(), [](const QByteArray &f) { return isBlank(f); }))
            return;
        made.appendFields(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], number);
        // The plot as the file names it, uncut: a repeated line is the same plot.
        const QByteArray plot = fields[0] + '\x1F' + fields[1] + '\x1F' + fields[2];
        check.add(CodePage::decode(made.record(made.recordCount() - 1).BarCode), CodePage::decode(plot), number);
    });
    // Two plots printing one code would put a weight on the wrong plot.
    if (check.sharesCodes()) {
        throw AppError(QStringLiteral("Different plots of the file would print the same barcode (their location, "
                                      "trial and plot cut to 20, 20 and 10 characters, or differing only in case): "
                                      "%1. Nothing was loaded.")
                           .arg(check.sharedText(QStringLiteral("lines"))));
    }
    table.takeRecords(made);
    if (!check.hasUnweighable())
        return {};
    return QStringLiteral("Some barcodes will not be taken by the weighing program: %1.")
        .arg(check.unweighableText(QStringLiteral("lines")));
}

QString importCsv(LabelTable &table, QIODevice &device, bool firstLineIsHeading)
{
    const QByteArray bytes = device.readAll();
    if (const auto *file = qobject_cast<QFileDevice *>(&device); file && file->error() != QFileDevice::NoError)
        throw AppError::cannotOpen(file->fileName(), file->errorString());
    return importCsv(table, QByteArrayView(bytes), firstLineIsHeading);
}

QString ImportaCSV(LabelTable &table, const QString &fileName, bool firstLineIsHeading)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(fileName, file.errorString());
    return importCsv(table, file, firstLineIsHeading);
}
