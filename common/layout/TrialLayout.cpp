/*
 * Reads a trial layout file whole and turns it into a TrialLayout: workbooks go by their opening
 * bytes to the XLSX or XLS reader, other data is sniffed for its encoding and parsed as delimited
 * text. A TrialLayout keeps each cell as an offset and size into either the file's text or its own
 * appended buffer, with rows found by their first cell's index, and trims and decodes a cell only
 * when asked. Rows of only blank cells are dropped as they end, and unreadable lines are gathered
 * and reported together after the whole file is read.
 */
#include "TrialLayout.h"

#include "AppError.h"
#include "BrokenLines.h"
#include "CodePage.h"
#include "LayoutError.h"
#include "DelimitedText.h"
#include "TextEncoding.h"
#include "XlsSheet.h"
#include "XlsxSheet.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

bool isBlank(QByteArrayView bytes)
{
    // An empty view counts as blank too.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\t'; });
}

} // namespace

TrialLayout::TrialLayout(QByteArray text, Encoding encoding)
    : m_text(std::move(text)), m_encoding(encoding)
{
}

int TrialLayout::columnIndex(QStringView name) const
{
    // An exact match wins over a case-insensitive one: with columns "plot" and "Plot", asking for
    // "Plot" gives 1; among equal matches the first is taken.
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
    // A row's cells run up to the next row's first cell, or to the end for the last row; a row
    // shorter than the header gives empty cells for the columns it lacks.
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
    // ASCII bytes read the same in both encodings, so only non-ASCII UTF-8 is re-encoded; that
    // result lives in scratch and stays valid only while scratch is unchanged.
    if (m_encoding == Encoding::CodePage || TextEncoding::isAscii(b))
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
    // Appends the bytes to the layout's own buffer, flagged own so bytes() reads them from there.
    m_cells.push_back({quint32(m_own.size()), quint32(bytes.size()), 1});
    m_own.append(bytes);
}

void TrialLayout::endRow()
{
    // A row is removed when every cell is blank or it has none; any non-blank cell keeps it.
    const auto first = std::size_t(m_rowStarts.back());
    for (std::size_t i = first; i < m_cells.size(); ++i) {
        if (!isBlank(bytes(m_cells[i])))
            return;
    }
    // Walking back to the row's first own cell, the last truncation leaves the own buffer as it
    // was before the row.
    for (std::size_t i = m_cells.size(); i > first; --i) {
        if (m_cells[i - 1].own)
            m_own.truncate(m_cells[i - 1].start);
    }
    m_cells.resize(first);
    m_rowStarts.pop_back();
    m_sourceRows.pop_back();
}

void TrialLayout::markInexact()
{
    // The column is the cell's index within the current row.
    m_inexact.push_back({rowCount() - 1, int(qsizetype(m_cells.size()) - 1 - m_rowStarts.back())});
}

QList<int> TrialLayout::inexactRows(int column) const
{
    QList<int> rows;
    for (const Place &place : m_inexact) {
        if (place.column == column)
            rows << sourceRow(place.row);
    }
    return rows;
}

namespace {

constexpr int sampleRows = 256;

QString unclosedQuote()
{
    return QStringLiteral("a quote opens and never closes");
}

AppError unreadable(const QString &fileName, const BrokenLines &broken)
{
    return LayoutError::of(fileName, QStringLiteral("has lines that cannot be read as CSV: %1; nothing was loaded")
                                         .arg(broken.text()));
}

TrialLayout delimited(QByteArray text, qsizetype start, TrialLayout::Encoding encoding, const QString &fileName)
{
    const QByteArrayView view(text);
    // The dialect is judged from the text after any byte-order mark.
    DelimitedText::Reader parser(view, start, DelimitedText::Dialect::layout(view.sliced(start)));
    TrialLayout layout(text, encoding);
    QStringList columns;
    BrokenLines broken;
    // Blank lines before the column names are no header.
    while (!parser.atEnd() && columns.isEmpty()) {
        const int line = parser.line();
        parser.record([&](const DelimitedText::Reader::Field &f) {
            const QByteArrayView name = parser.bytes(f);
            columns << (encoding == TrialLayout::Encoding::Utf8 ? QString::fromUtf8(name) : CodePage::decode(name)).trimmed();
        });
        // An unclosed quote in the header fails at once, rather than being gathered like data
        // lines.
        if (parser.unclosedQuote()) {
            broken.add(line, unclosedQuote());
            throw unreadable(fileName, broken);
        }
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
            // For example 256 rows taking 1 MB of 41 MB of data give a scale of 43.05, reserving
            // 11021 rows and cells in the same proportion.
            const double scale = 1.05 * double(view.size() - dataStart) / double(parser.position() - dataStart);
            layout.reserve(qsizetype(sampleRows * scale) + 1, qsizetype(double(layout.cellCount()) * scale) + 1);
        }
        const int line = parser.line();
        layout.beginRow(line);
        qsizetype fields = 0;
        bool beyondHeader = false;
        parser.record([&](const DelimitedText::Reader::Field &f) {
            // Fields beyond the header count are an error only when they hold something, so
            // trailing empty separators pass.
            if (++fields > columns.size())
                beyondHeader = beyondHeader || !isBlank(parser.bytes(f));
            // Fields the parser marks own are copied; the rest stay as slices of the text the
            // layout was built with.
            if (f.own)
                layout.addCell(parser.bytes(f));
            else
                layout.addSlice(f.start, f.size);
        });
        if (parser.unclosedQuote())
            broken.add(line, unclosedQuote());
        else if (beyondHeader)
            broken.add(line, QStringLiteral("%1 values where the header names %2 columns").arg(fields).arg(columns.size()));
        layout.endRow();
    }
    // Every broken line is reported together, after the whole file has been read.
    if (!broken.isEmpty())
        throw unreadable(fileName, broken);
    if (layout.rowCount() == 0)
        throw LayoutError::noPlots(fileName);
    return layout;
}

// Cells stay the file's bytes where they are UTF-8 or the code page; UTF-16 becomes
// UTF-8 first. Plain ASCII read as the code page reaches label tables unchecked.
TrialLayout fromText(QByteArray bytes, const QString &fileName)
{
    using Encoding = TrialLayout::Encoding;
    const TextEncoding::Sniffed sniffed = TextEncoding::sniff(bytes, true);
    switch (sniffed.kind) {
    case TextEncoding::Kind::Utf8: {
        // Pure ASCII after the mark is stored as the code page, its bytes being the same, so
        // codePageCell passes them through.
        const bool ascii = TextEncoding::isAscii(QByteArrayView(bytes).sliced(sniffed.markSize));
        return delimited(std::move(bytes), sniffed.markSize, ascii ? Encoding::CodePage : Encoding::Utf8, fileName);
    }
    case TextEncoding::Kind::Utf16LE:
    case TextEncoding::Kind::Utf16BE:
        // UTF-16 is decoded and re-encoded as UTF-8, so cells slice the converted text from offset
        // 0.
        return delimited(TextEncoding::decode(bytes, sniffed).toUtf8(), 0, Encoding::Utf8, fileName);
    case TextEncoding::Kind::CodePage: break;
    }
    const bool guessed = TextEncoding::guessedCodePage(bytes, sniffed);
    TrialLayout layout = delimited(std::move(bytes), 0, Encoding::CodePage, fileName);
    if (guessed)
        layout.setGuessedCodePage();
    return layout;
}

TrialLayout fromData(QByteArray bytes, const QString &fileName)
{
    // Cells keep 32-bit offsets; a layout of a million plots is a few hundred megabytes.
    if (bytes.size() >= qsizetype(1) << 31)
        throw LayoutError::of(fileName, QStringLiteral("is too large to be a trial layout (2 GB or more)"));
    // Workbooks are told apart by their opening bytes alone, before any text sniffing.
    if (bytes.startsWith("PK\x03\x04"))
        return Xlsx::firstSheet(bytes, fileName);
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Xls::firstSheet(bytes, fileName);
    // Text holds no NUL, unless it is UTF-16.
    const TextEncoding::Kind kind = TextEncoding::sniff(bytes, true).kind;
    const bool utf16 = kind == TextEncoding::Kind::Utf16LE || kind == TextEncoding::Kind::Utf16BE;
    // Only the first 4096 bytes are checked for a NUL.
    if (!utf16 && QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 4096)).contains('\0'))
        throw LayoutError::of(fileName, QStringLiteral("is neither CSV, TSV nor an XLSX workbook"));
    return fromText(std::move(bytes), fileName);
}

} // namespace

namespace LayoutReader {

TrialLayout fromBytes(QByteArrayView bytes, const QString &fileName)
{
    // The view's bytes are copied into an array the layout can keep slices of.
    return fromData(bytes.toByteArray(), fileName);
}

TrialLayout read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(path, file.errorString());
    QByteArray bytes = file.readAll();
    // A read error part way through is caught here, after readAll.
    if (file.error() != QFileDevice::NoError)
        throw AppError::cannotOpen(path, file.errorString());
    return fromData(std::move(bytes), path);
}

} // namespace LayoutReader
