/*
 * Reads the first worksheet of a spreadsheet through FreeXL and streams it as lines of text to a
 * sink. The output starts with the format's header and a sheet line, then for each row holding a
 * value a "row" line and one line per non-empty cell, and ends with an "end" line counting those
 * rows. Each row is handed to the sink as soon as it is done, so the buffer holds one row at most.
 * Any failure sends what is buffered plus a "refused" line and returns the format's refusal
 * status.
 */
#include "XlsRows.h"

#include "XlsRowsFormat.h"

#include <freexl.h>

#include <charconv>

namespace {

class Workbook
{
public:
    // On a failed open the handle is cleared, so the destructor closes only a workbook that
    // opened.
    explicit Workbook(const char *path) : m_status(freexl_open(path, &m_handle))
    {
        if (m_status != FREEXL_OK)
            m_handle = nullptr;
    }
    ~Workbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    int status() const { return m_status; }
    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
    int m_status;
};

// Keeps each value on one line: a backslash becomes two and any byte below 0x20 becomes \x and two
// hex digits, so a newline is written as \x0A; bytes from 0x80 up pass unchanged.
void appendEscaped(std::string &out, const char *text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); *c; ++c) {
        if (*c == '\\') {
            out += "\\\\";
        } else if (*c < 0x20) {
            out += "\\x";
            out += hex[*c >> 4];
            out += hex[*c & 0xF];
        } else {
            out += char(*c);
        }
    }
}

void appendNumber(std::string &out, double number)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, number);
    out.append(text, result.ptr);
}

// A cell line is kind, column and value, e.g. an integer 42 in column 2 gives "n 2 42"; any other
// type writes nothing, not even the line end.
void appendCell(std::string &out, unsigned short column, const FreeXL_CellValue &cell)
{
    const auto start = [&](char kind) {
        out += kind;
        out += ' ';
        out += std::to_string(column);
        out += ' ';
    };
    switch (cell.type) {
    case FREEXL_CELL_INT: start('n'); appendNumber(out, cell.value.int_value); break;
    case FREEXL_CELL_DOUBLE: start('n'); appendNumber(out, cell.value.double_value); break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: start('t'); appendEscaped(out, cell.value.text_value); break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: start('d'); appendEscaped(out, cell.value.text_value); break;
    default: return;
    }
    out += '\n';
}

} // namespace

namespace XlsRows {

int write(const char *path, const std::function<void(const std::string &)> &sink)
{
    std::string out;
    const auto refused = [&](const std::string &what) {
        sink(out + "refused " + what + '\n');
        return XlsRowsFormat::refusedStatus;
    };
    // The header comes first, so even a refusal's output starts with it.
    out += XlsRowsFormat::header;
    out += '\n';
    const Workbook book(path);
    // The mends refuse a cut workbook with a read error.
    if (book.status() == FREEXL_CFBF_READ_ERROR)
        return refused("cut");
    if (book.status() != FREEXL_OK)
        return refused("open " + std::to_string(book.status()));
    const char *name = nullptr;
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    // Only sheet 0 is read, whatever the workbook holds besides.
    if (freexl_select_active_worksheet(book.handle(), 0) != FREEXL_OK
        || freexl_get_worksheet_name(book.handle(), 0, &name) != FREEXL_OK || !name
        || freexl_worksheet_dimensions(book.handle(), &rowCount, &columnCount) != FREEXL_OK)
        return refused("sheet");
    out += "sheet " + std::to_string(rowCount) + ' ' + std::to_string(columnCount) + ' ';
    appendEscaped(out, name);
    out += '\n';
    unsigned int rowsWritten = 0;
    for (unsigned int row = 0; row < rowCount; ++row) {
        bool begun = false;
        for (unsigned short column = 0; column < columnCount; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(book.handle(), row, column, &cell) != FREEXL_OK)
                return refused("cell " + std::to_string(row + 1) + ' ' + std::to_string(column));
            if (cell.type == FREEXL_CELL_NULL)
                continue;
            if (!begun) {
                out += "row " + std::to_string(row + 1) + '\n';
                begun = true;
                ++rowsWritten;
            }
            appendCell(out, column, cell);
        }
        // A row of only empty cells writes no line and is not counted in rowsWritten.
        if (begun) {
            sink(out);
            out.clear();
        }
    }
    sink(out + "end " + std::to_string(rowsWritten) + '\n');
    return 0;
}

} // namespace XlsRows
