#include "TrialLayout.h"

#include "AppError.h"
#include "CodePage.h"
#include "LayoutError.h"
#include "XlsSheet.h"
#include "XlsxSheet.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

bool isBlank(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// No early exit, so the compiler takes many bytes a step: a whole file costs little.
bool isAscii(QByteArrayView bytes)
{
    unsigned char all = 0;
    for (const char c : bytes)
        all |= static_cast<unsigned char>(c);
    return all < 0x80;
}

} // namespace

TrialLayout::TrialLayout(QByteArray text, Encoding encoding)
    : m_text(std::move(text)), m_encoding(encoding)
{
}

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

QByteArrayView TrialLayout::bytes(const Cell &cell) const
{
    return QByteArrayView(cell.own ? m_own : m_text).sliced(cell.start, cell.size);
}

QByteArrayView TrialLayout::cellBytes(int row, int column) const
{
    const auto r = std::size_t(row);
    const qsizetype first = m_rowStarts[r];
    const qsizetype end = r + 1 < m_rowStarts.size() ? m_rowStarts[r + 1] : qsizetype(m_cells.size());
    if (column < 0 || first + column >= end)
        return {};
    // A hand-edited sheet's stray spaces around a value are no part of it.
    QByteArrayView cell = bytes(m_cells[std::size_t(first + column)]);
    while (!cell.isEmpty() && (cell.front() == ' ' || cell.front() == '\t'))
        cell = cell.sliced(1);
    while (!cell.isEmpty() && (cell.back() == ' ' || cell.back() == '\t'))
        cell.chop(1);
    return cell;
}

QString TrialLayout::cell(int row, int column) const
{
    const QByteArrayView b = cellBytes(row, column);
    return m_encoding == Encoding::Utf8 ? QString::fromUtf8(b) : CodePage::decode(b);
}

QByteArrayView TrialLayout::codePageCell(int row, int column, QByteArray &scratch) const
{
    const QByteArrayView b = cellBytes(row, column);
    if (m_encoding == Encoding::CodePage || isAscii(b))
        return b;
    scratch = CodePage::encode(QString::fromUtf8(b));
    return scratch;
}

void TrialLayout::reserve(qsizetype rows, qsizetype cells)
{
    m_rowStarts.reserve(std::size_t(rows));
    m_sourceRows.reserve(std::size_t(rows));
    m_cells.reserve(std::size_t(cells));
}

void TrialLayout::addCell(QByteArrayView bytes)
{
    m_cells.push_back({quint32(m_own.size()), quint32(bytes.size()), 1});
    m_own.append(bytes);
}

void TrialLayout::endRow()
{
    const auto first = std::size_t(m_rowStarts.back());
    for (std::size_t i = first; i < m_cells.size(); ++i) {
        if (!isBlank(bytes(m_cells[i])))
            return;
    }
    for (std::size_t i = m_cells.size(); i > first; --i) {
        if (m_cells[i - 1].own)
            m_own.truncate(m_cells[i - 1].start);
    }
    m_cells.resize(first);
    m_rowStarts.pop_back();
    m_sourceRows.pop_back();
}

namespace {

// The separator the header line uses most, outside quotes: TAB, ";" or ",".
// Blank lines before it do not count.
char delimiterOf(QByteArrayView text)
{
    const std::array<char, 3> candidates = {'\t', ';', ','};
    std::array<int, 3> counts{};
    bool quoted = false;
    bool blank = true;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r')) {
            if (!blank)
                break;
        } else if (!quoted) {
            blank = blank && (c == ' ' || c == '\t');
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
// line breaks; text after the closing quote is kept as it stands. Delimiters and
// quotes are ASCII, so UTF-8 and the code page are read alike, byte by byte.
class DelimitedParser
{
public:
    // A field: a run of the text, or (after unquoting) the parser's own bytes.
    struct Field
    {
        qsizetype start = 0, size = 0;
        bool own = false;
    };

    DelimitedParser(QByteArrayView text, qsizetype start, char delimiter)
        : m_text(text), m_pos(start), m_delimiter(delimiter)
    {
        for (const char c : {delimiter, '\n', '\r'})
            m_ends[static_cast<unsigned char>(c)] = true;
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    qsizetype position() const { return m_pos; }
    int line() const { return m_line; }
    QByteArrayView bytes(const Field &f) const { return f.own ? QByteArrayView(m_own) : m_text.sliced(f.start, f.size); }

    // Calls onField(field) for each field of the next record.
    template<typename OnField>
    void record(OnField onField)
    {
        for (;;) {
            onField(field());
            if (m_pos >= m_text.size())
                return;
            const char c = m_text[m_pos++];
            if (c == m_delimiter)
                continue;
            // A line end: CR LF, LF or a lone CR.
            if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
                ++m_pos;
            ++m_line;
            return;
        }
    }

private:
    Field field()
    {
        const qsizetype n = m_text.size();
        Field f;
        if (m_pos < n && m_text[m_pos] == '"')
            f = quoted();
        else
            f.start = m_pos;
        const qsizetype start = m_pos;
        const char *text = m_text.data();
        while (m_pos < n && !m_ends[static_cast<unsigned char>(text[m_pos])])
            ++m_pos;
        if (m_pos == start)
            return f;
        if (f.start == start) { // unquoted
            f.size = m_pos - start;
            return f;
        }
        // Text after the closing quote belongs to the field.
        if (!f.own) {
            m_own = m_text.sliced(f.start, f.size).toByteArray();
            f.own = true;
        }
        m_own.append(m_text.sliced(start, m_pos - start));
        return f;
    }

    Field quoted()
    {
        const qsizetype n = m_text.size();
        ++m_pos;
        Field f{m_pos, 0, false};
        qsizetype from = m_pos;
        for (;;) {
            const void *hit = std::memchr(m_text.data() + from, '"', std::size_t(n - from));
            const qsizetype q = hit ? static_cast<const char *>(hit) - m_text.data() : n;
            countLines(from, q);
            const bool doubled = q + 1 < n && m_text[q + 1] == '"';
            if (doubled || f.own) {
                if (!f.own) {
                    m_own.clear();
                    f.own = true;
                }
                m_own.append(m_text.sliced(from, q - from));
            }
            if (!doubled) {
                f.size = q - f.start;
                m_pos = std::min(q + 1, n);
                return f;
            }
            m_own.append('"');
            from = q + 2;
        }
    }

    void countLines(qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i) {
            if (m_text[i] == '\n' || (m_text[i] == '\r' && (i + 1 >= m_text.size() || m_text[i + 1] != '\n')))
                ++m_line;
        }
    }

    QByteArrayView m_text;
    qsizetype m_pos;
    char m_delimiter;
    std::array<bool, 256> m_ends{}; // the bytes that end an unquoted field
    int m_line = 1;
    QByteArray m_own;
};

constexpr int sampleRows = 256;

TrialLayout delimited(QByteArray text, qsizetype start, TrialLayout::Encoding encoding, const QString &fileName)
{
    const QByteArrayView view(text);
    DelimitedParser parser(view, start, delimiterOf(view.sliced(start)));
    TrialLayout layout(text, encoding);
    QStringList columns;
    // Blank lines before the column names are no header.
    while (!parser.atEnd() && columns.isEmpty()) {
        parser.record([&](const DelimitedParser::Field &f) {
            const QByteArrayView name = parser.bytes(f);
            columns << (encoding == TrialLayout::Encoding::Utf8 ? QString::fromUtf8(name) : CodePage::decode(name)).trimmed();
        });
        if (std::all_of(columns.cbegin(), columns.cend(), [](const QString &c) { return c.isEmpty(); }))
            columns.clear();
    }
    if (columns.isEmpty())
        throw LayoutError::emptySheet(fileName);
    layout.setColumns(columns);
    const qsizetype dataStart = parser.position();
    while (!parser.atEnd()) {
        // Room for the whole file, guessed from its first rows: growing the
        // tables of a large layout as it goes would copy them several times.
        if (layout.rowCount() == sampleRows) {
            const double scale = 1.05 * double(view.size() - dataStart) / double(parser.position() - dataStart);
            layout.reserve(qsizetype(sampleRows * scale) + 1, qsizetype(double(layout.cellCount()) * scale) + 1);
        }
        layout.beginRow(parser.line());
        parser.record([&](const DelimitedParser::Field &f) {
            if (f.own)
                layout.addCell(parser.bytes(f));
            else
                layout.addSlice(f.start, f.size);
        });
        layout.endRow();
    }
    if (layout.rowCount() == 0)
        throw LayoutError::noPlots(fileName);
    return layout;
}

// Stateless: a sequence cut off at the end is an error, not a wait for more.
QByteArray utf16AsUtf8(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return QString(decoder.decode(bytes)).toUtf8();
}

// A byte-order mark decides; without one, valid UTF-8 is UTF-8 and anything else
// is the code page a Windows spreadsheet saves in. Plain ASCII reads the same
// either way; taken as the code page, its cells reach label tables unchecked.
TrialLayout fromText(QByteArray bytes, const QString &fileName)
{
    using Encoding = TrialLayout::Encoding;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const Encoding encoding = isAscii(QByteArrayView(bytes).sliced(3)) ? Encoding::CodePage : Encoding::Utf8;
        return delimited(std::move(bytes), 3, encoding, fileName);
    }
    if (bytes.startsWith("\xFF\xFE"))
        return delimited(utf16AsUtf8(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2)), 0, Encoding::Utf8, fileName);
    if (bytes.startsWith("\xFE\xFF"))
        return delimited(utf16AsUtf8(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2)), 0, Encoding::Utf8, fileName);
    const Encoding encoding = !isAscii(bytes) && QByteArrayView(bytes).isValidUtf8() ? Encoding::Utf8 : Encoding::CodePage;
    return delimited(std::move(bytes), 0, encoding, fileName);
}

TrialLayout fromData(QByteArray bytes, const QString &fileName)
{
    // Cells keep 32-bit offsets; a layout of a million plots is a few hundred megabytes.
    if (bytes.size() >= qsizetype(1) << 31)
        throw LayoutError::of(fileName, QStringLiteral("is too large to be a trial layout (2 GB or more)"));
    if (bytes.startsWith("PK\x03\x04"))
        return Xlsx::firstSheet(bytes, fileName);
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Xls::firstSheet(bytes, fileName);
    // Text holds no NUL, unless it is UTF-16.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 4096)).contains('\0'))
        throw LayoutError::of(fileName, QStringLiteral("is neither CSV, TSV nor an XLSX workbook"));
    return fromText(std::move(bytes), fileName);
}

} // namespace

namespace LayoutReader {

TrialLayout fromBytes(QByteArrayView bytes, const QString &fileName)
{
    return fromData(bytes.toByteArray(), fileName);
}

TrialLayout read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError::cannotOpen(path, file.errorString());
    return fromData(std::move(bytes), path);
}

} // namespace LayoutReader
