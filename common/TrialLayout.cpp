#include "TrialLayout.h"

#include "AppError.h"
#include "CodePage.h"
#include "LayoutError.h"
#include "XlsxSheet.h"

#include <QFile>
#include <QStringDecoder>

#include <array>

int TrialLayout::columnIndex(QStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i] == name)
            return i;
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        if (name.compare(m_columns[i], Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringView TrialLayout::cell(int row, int column) const
{
    const auto r = std::size_t(row);
    const qsizetype first = m_rowStarts[r];
    const qsizetype end = r + 1 < m_rowStarts.size() ? m_rowStarts[r + 1] : qsizetype(m_cells.size());
    if (column < 0 || first + column >= end)
        return {};
    const Cell &c = m_cells[std::size_t(first + column)];
    return QStringView(m_text).sliced(c.start, c.size);
}

void TrialLayout::reserve(qsizetype rows, qsizetype textSize)
{
    m_text.reserve(textSize);
    m_rowStarts.reserve(std::size_t(rows));
    m_sourceRows.reserve(std::size_t(rows));
    m_cells.reserve(std::size_t(rows * std::max<qsizetype>(m_columns.size(), 1)));
}

void TrialLayout::beginRow(int sourceRow)
{
    m_rowStarts.push_back(qsizetype(m_cells.size()));
    m_sourceRows.push_back(sourceRow);
}

void TrialLayout::addCell(QStringView text)
{
    m_cells.push_back({m_text.size(), text.size()});
    m_text.append(text);
}

void TrialLayout::endRow()
{
    const auto first = std::size_t(m_rowStarts.back());
    for (std::size_t i = first; i < m_cells.size(); ++i) {
        if (!QStringView(m_text).sliced(m_cells[i].start, m_cells[i].size).trimmed().isEmpty())
            return;
    }
    if (first < m_cells.size())
        m_text.truncate(m_cells[first].start);
    m_cells.resize(first);
    m_rowStarts.pop_back();
    m_sourceRows.pop_back();
}

namespace {

// Stateless: a sequence cut off at the end is an error, not a wait for more.
QString decodeAs(QStringConverter::Encoding encoding, QByteArrayView bytes, bool *failed = nullptr)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (failed)
        *failed = decoder.hasError();
    return text;
}

// A byte-order mark decides; without one, valid UTF-8 is UTF-8 and anything else
// is the code page a Windows spreadsheet saves in.
QString decodeText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeAs(QStringConverter::Utf8, bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeAs(QStringConverter::Utf16LE, bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decodeAs(QStringConverter::Utf16BE, bytes.sliced(2));
    bool failed = false;
    QString text = decodeAs(QStringConverter::Utf8, bytes, &failed);
    return failed ? CodePage::decode(bytes) : text;
}

bool isUtf16(QByteArrayView bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The separator the header line uses most, outside quotes: TAB, ";" or ",".
// Blank lines before it do not count.
QChar delimiterOf(QStringView text)
{
    const std::array<QChar, 3> candidates = {u'\t', u';', u','};
    std::array<int, 3> counts{};
    bool quoted = false;
    bool blank = true;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r')) {
            if (!blank)
                break;
        } else if (!quoted) {
            blank = blank && c.isSpace();
            for (std::size_t i = 0; i < candidates.size(); ++i)
                counts[i] += c == candidates[i];
        }
    }
    std::size_t best = 2;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return candidates[best];
}

// Fields as spreadsheets write them: a field that starts with a double quote runs
// to the closing one, "" inside it is one quote, and it may hold separators and
// line breaks; text after the closing quote is kept as it stands.
class DelimitedParser
{
public:
    DelimitedParser(QStringView text, QChar delimiter)
        : m_text(text), m_delimiter(delimiter)
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    int line() const { return m_line; }

    // Calls onField(text) for each field of the next record.
    template<typename OnField>
    void record(OnField onField)
    {
        for (;;) {
            field();
            onField(QStringView(m_field));
            if (m_pos >= m_text.size())
                return;
            const QChar c = m_text[m_pos++];
            if (c == m_delimiter)
                continue;
            // A line end: CR LF, LF or a lone CR.
            if (c == u'\r' && m_pos < m_text.size() && m_text[m_pos] == u'\n')
                ++m_pos;
            ++m_line;
            return;
        }
    }

private:
    void field()
    {
        m_field.clear();
        const qsizetype n = m_text.size();
        if (m_pos < n && m_text[m_pos] == u'"') {
            ++m_pos;
            while (m_pos < n) {
                const QChar c = m_text[m_pos++];
                if (c == u'"') {
                    if (m_pos < n && m_text[m_pos] == u'"') {
                        m_field.append(u'"');
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                if (c == u'\n' || (c == u'\r' && (m_pos >= n || m_text[m_pos] != u'\n')))
                    ++m_line;
                m_field.append(c);
            }
        }
        const qsizetype start = m_pos;
        while (m_pos < n) {
            const QChar c = m_text[m_pos];
            if (c == m_delimiter || c == u'\n' || c == u'\r')
                break;
            ++m_pos;
        }
        m_field.append(m_text.sliced(start, m_pos - start));
    }

    QStringView m_text;
    QChar m_delimiter;
    qsizetype m_pos = 0;
    int m_line = 1;
    QString m_field;
};

} // namespace

namespace LayoutReader {

TrialLayout fromText(QStringView text, const QString &fileName)
{
    const QChar delimiter = delimiterOf(text);
    DelimitedParser parser(text, delimiter);
    TrialLayout layout;
    QStringList columns;
    // Blank lines before the column names are no header.
    while (!parser.atEnd() && columns.isEmpty()) {
        parser.record([&](QStringView field) { columns << field.trimmed().toString(); });
        if (std::all_of(columns.cbegin(), columns.cend(), [](const QString &c) { return c.isEmpty(); }))
            columns.clear();
    }
    if (columns.isEmpty())
        throw LayoutError::emptySheet(fileName);
    layout.setColumns(columns);
    layout.reserve(text.count(u'\n'), text.size());
    while (!parser.atEnd()) {
        layout.beginRow(parser.line());
        parser.record([&](QStringView field) { layout.addCell(field); });
        layout.endRow();
    }
    if (layout.rowCount() == 0)
        throw LayoutError::noPlots(fileName);
    return layout;
}

TrialLayout fromBytes(QByteArrayView bytes, const QString &fileName)
{
    if (bytes.startsWith("PK\x03\x04"))
        return Xlsx::firstSheet(bytes, fileName);
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        throw LayoutError::of(fileName, QStringLiteral("is an Excel 97-2003 workbook; save it as an XLSX "
                                                     "workbook or as CSV and load that"));
    }
    // Text holds no NUL, unless it is UTF-16.
    if (!isUtf16(bytes) && bytes.first(std::min<qsizetype>(bytes.size(), 4096)).contains('\0'))
        throw LayoutError::of(fileName, QStringLiteral("is neither CSV, TSV nor an XLSX workbook"));
    return fromText(decodeText(bytes), fileName);
}

TrialLayout read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError::cannotOpen(path, file.errorString());
    return fromBytes(bytes, path);
}

} // namespace LayoutReader
