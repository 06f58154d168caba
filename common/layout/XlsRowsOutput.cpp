/*
 * Turns what the workbook reader program prints into a TrialLayout, reading the text as it arrives
 * in chunks of any size. take cuts the chunks into lines, and line walks the stages Header, Sheet
 * and Rows to Ended: one header line, one sheet line, then each row line followed by that row's
 * cell lines, then an end line. Any line the format does not allow, and any refusal the reader
 * reports, throws an AppError naming the file. finish gives the layout only after the end line and
 * a zero exit status.
 */
#include "XlsRowsOutput.h"

#include "LayoutError.h"
#include "XlsRowsFormat.h"

#include <charconv>
#include <limits>

namespace {

// A layout's cells keep 32-bit offsets; more output than a file may hold is no layout.
constexpr qint64 largestOutput = qint64(1) << 31;

// The whole text as a decimal count without sign or leading zeros: "120" gives 120 and "0" gives
// 0, while "", "012", "12 " and "+5" give nothing.
std::optional<quint64> countOf(QByteArrayView text)
{
    quint64 value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    if (text.isEmpty() || error != std::errc() || end != text.end() || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    return value;
}

// Undoes the reader's escapes: a doubled backslash gives one backslash, and a backslash, x and two
// hex digits give a byte below 0x20, so the text a\x09b becomes a, TAB, b. A raw control byte, any
// other escape or a hex value of 0x20 or more gives nothing.
std::optional<QByteArray> unescaped(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (uchar(c) < 0x20)
            return std::nullopt;
        if (c != '\\') {
            bytes += c;
            continue;
        }
        const QByteArrayView escape = text.sliced(i, std::min<qsizetype>(4, text.size() - i));
        if (escape.startsWith("\\\\")) {
            bytes += '\\';
            ++i;
            continue;
        }
        unsigned value = 0;
        const auto [end, error] = std::from_chars(escape.begin() + std::min<qsizetype>(2, escape.size()), escape.end(), value, 16);
        if (escape.size() != 4 || escape[1] != 'x' || error != std::errc() || end != escape.end() || value >= 0x20)
            return std::nullopt;
        bytes += char(value);
        i += 3;
    }
    return bytes;
}

// "kind rest" split at its first space.
std::pair<QByteArrayView, QByteArrayView> firstWord(QByteArrayView text)
{
    const qsizetype space = text.indexOf(' ');
    if (space < 0)
        return {text, {}};
    return {text.first(space), text.sliced(space + 1)};
}

} // namespace

AppError damagedWorkbook(const QString &fileName, const QString &how)
{
    return LayoutError::of(fileName, QStringLiteral("is a damaged Excel 97-2003 workbook: ") + how);
}

// Bytes are counted before any line is read, so the call throws as soon as the total passes 2^31.
// Each '\n' ends a line, and a '\r' before it is dropped. Bytes after the last '\n' wait in
// m_pending, so the chunks "row 1\nn 0 2" and ".5\r\n" give the lines "row 1" and "n 0 2.5".
void XlsRowsOutput::take(QByteArrayView bytes)
{
    m_taken += bytes.size();
    if (m_taken > largestOutput)
        throw LayoutError::of(m_fileName, QStringLiteral("is too large to be a trial layout (its reader printed 2 GB or more)"));
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n', start)) {
        QByteArrayView text = bytes.sliced(start, end - start);
        if (!m_pending.isEmpty()) {
            m_pending += text;
            text = m_pending;
        }
        if (text.endsWith('\r'))
            text.chop(1);
        // Counted before line() runs, so damaged() names the line being read, the first being 1.
        ++m_lineNumber;
        line(text);
        m_pending.clear();
        start = end + 1;
    }
    m_pending += bytes.sliced(start);
}

void XlsRowsOutput::line(QByteArrayView text)
{
    const auto [kind, rest] = firstWord(text);
    switch (m_stage) {
    case Stage::Header:
        if (text != QByteArrayView(XlsRowsFormat::header))
            damaged();
        m_stage = Stage::Sheet;
        return;
    case Stage::Sheet: {
        if (kind == "refused")
            refused(rest);
        // The sheet line is "sheet <rows> <columns> <name>", such as "sheet 120 8 Plots"; the
        // space before the name must be there even when the name is empty.
        const auto [rows, more] = firstWord(rest);
        const auto [columns, name] = firstWord(more);
        const std::optional<quint64> rowCount = countOf(rows), columnCount = countOf(columns);
        const std::optional<QByteArray> sheetName = unescaped(name);
        // FreeXL counts rows in an unsigned int and columns in an unsigned short; rows here count in an int.
        if (kind != "sheet" || !rowCount || !columnCount || !sheetName || more.indexOf(' ') < 0
            || *rowCount > quint64(std::numeric_limits<int>::max()) || *columnCount > 0xFFFF)
            damaged();
        m_sheetRows = *rowCount;
        m_sheetColumns = *columnCount;
        m_sheetName = QString::fromUtf8(*sheetName);
        // m_rows is set from here on, and that is how refused() tells a refusal before the sheet
        // line from one after it.
        m_rows.emplace(m_sheetName);
        m_stage = Stage::Rows;
        return;
    }
    case Stage::Rows:
        if (kind == "refused")
            refused(rest);
        // Row numbers rise strictly and stay within the sheet's count, so rows may be skipped but
        // none comes twice; the previous row's cells are handed over before m_row moves on.
        if (kind == "row") {
            const std::optional<quint64> row = countOf(rest);
            if (!row || *row <= m_row || *row > m_sheetRows)
                damaged();
            endRow();
            m_row = *row;
            ++m_rowCount;
            return;
        }
        // A count that cannot be read never equals m_rowCount.
        if (kind == "end") {
            if (countOf(rest) != m_rowCount)
                damaged();
            endRow();
            m_stage = Stage::Ended;
            return;
        }
        if (kind.size() != 1 || m_row == 0)
            damaged();
        cell(kind[0], rest);
        return;
    case Stage::Ended: break;
    }
    damaged();
}

// A cell line is "<kind> <column> <value>", its column counted from 0, below the sheet's count and
// rising within the row. The value may be empty but its space may not: rest no longer than the
// column text means there was none. 'n' must be a number that from_chars reads whole; 't' and 'd'
// hold escaped text.
void XlsRowsOutput::cell(char kind, QByteArrayView rest)
{
    const auto [columnText, value] = firstWord(rest);
    const std::optional<quint64> column = countOf(columnText);
    if (!column || *column >= m_sheetColumns || (!m_cells.empty() && *column <= quint64(m_cells.back().column))
        || rest.size() == columnText.size())
        damaged();
    if (kind == 'n') {
        double number = 0;
        const auto [end, error] = std::from_chars(value.begin(), value.end(), number);
        if (value.isEmpty() || error != std::errc() || end != value.end())
            damaged();
        m_cells.push_back(SheetValues::numberCell(int(*column), number));
        return;
    }
    std::optional<QByteArray> text = unescaped(value);
    if ((kind != 't' && kind != 'd') || !text)
        damaged();
    m_cells.push_back({int(*column), std::move(*text)});
}

void XlsRowsOutput::endRow()
{
    if (m_row == 0)
        return;
    m_rows->add(int(m_row), m_cells);
    m_cells.clear();
}

// "open <status>", "cut" and "sheet" are accepted only before the sheet line. "cell <row>
// <column>" is accepted only after it and inside the sheet's size, the row counted from 1 and the
// column from 0. The message counts columns from 1, so "cell 4 2" reads as cell 3 of row 4. Any
// other refusal is an unreadable line.
void XlsRowsOutput::refused(QByteArrayView what)
{
    const auto [kind, rest] = firstWord(what);
    if (kind == "open") {
        const auto [status, more] = firstWord(rest);
        int code = 0;
        const auto [end, error] = std::from_chars(status.begin(), status.end(), code);
        if (!status.isEmpty() && error == std::errc() && end == status.end() && more.isEmpty() && !m_rows)
            throw LayoutError::of(m_fileName, QStringLiteral("is a damaged Excel 97-2003 workbook (FreeXL error %1)").arg(code));
    } else if (kind == "cut" && rest.isEmpty() && !m_rows) {
        throw damagedWorkbook(m_fileName, QStringLiteral("it is cut short (a sheet ends before its EOF record, or the "
                                                         "workbook before the size its directory gives), so none of it was read"));
    } else if (kind == "sheet" && rest.isEmpty() && !m_rows) {
        throw LayoutError::of(m_fileName, QStringLiteral("is an Excel 97-2003 workbook without a readable sheet"));
    } else if (kind == "cell" && m_rows) {
        const auto [row, column] = firstWord(rest);
        const std::optional<quint64> rowNumber = countOf(row), columnNumber = countOf(column);
        if (rowNumber && columnNumber && *rowNumber >= 1 && *rowNumber <= m_sheetRows && *columnNumber < m_sheetColumns) {
            throw LayoutError::of(m_fileName, QStringLiteral("is damaged: cell %1 of row %2 of the sheet \"%3\" cannot be read")
                                                  .arg(*columnNumber + 1).arg(*rowNumber).arg(m_sheetName));
        }
    }
    damaged();
}

void XlsRowsOutput::damaged() const
{
    throw damagedWorkbook(m_fileName, QStringLiteral("its reader's output is unreadable at line %1").arg(m_lineNumber));
}

// A last line without '\n', a missing end line or a non-zero exit status all read as a reader that
// stopped early.
TrialLayout XlsRowsOutput::finish(int exitStatus)
{
    if (!m_pending.isEmpty() || m_stage != Stage::Ended || exitStatus != 0)
        throw damagedWorkbook(m_fileName, QStringLiteral("its reader stopped before the end (status %1)").arg(exitStatus));
    return m_rows->finish(m_fileName);
}
