/*
 * Reads the first worksheet of an Excel 97-2003 workbook into a TrialLayout through FreeXL.
 * Workbook copies the bytes to a temporary file for FreeXL to open by name, and holds the handle,
 * closing it when destroyed. The copy lives as long as the Workbook. firstSheet walks every row
 * and column within the sheet's dimensions, turns each non-null cell into a SheetCell and hands
 * each row to SheetRows, which builds the layout.
 */
#include "XlsSheet.h"

#include "LayoutError.h"
#include "SheetRows.h"

#include <QDir>
#include <QTemporaryFile>

#include <freexl.h>

namespace {

// FreeXL reads files by name only.
class Workbook
{
public:
    Workbook(QByteArrayView bytes, const QString &fileName)
    {
        m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/layout-XXXXXX.xls"));
        // flush puts the bytes on disk before FreeXL opens the file by name; a short write counts
        // as a failure too.
        if (!m_file.open() || m_file.write(bytes.data(), bytes.size()) != bytes.size() || !m_file.flush())
            throw LayoutError::of(fileName, QStringLiteral("cannot be read: no room for a copy (%1)").arg(m_file.errorString()));
        const int status = freexl_open(QFile::encodeName(m_file.fileName()).constData(), &m_handle);
        if (status == FREEXL_CFBF_READ_ERROR) {
            m_handle = nullptr;
            throw LayoutError::of(fileName, QStringLiteral("is a damaged Excel 97-2003 workbook: it is cut short (a "
                                                           "sheet ends before its EOF record, or the workbook before "
                                                           "the size its directory gives), so none of it was read"));
        }
        if (status != FREEXL_OK) {
            m_handle = nullptr;
            throw LayoutError::of(fileName, QStringLiteral("is a damaged Excel 97-2003 workbook (FreeXL error %1)").arg(status));
        }
    }
    ~Workbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    const void *handle() const { return m_handle; }

private:
    QTemporaryFile m_file;
    const void *m_handle = nullptr;
};

SheetCell cellOf(int column, const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    // Integers are written whole; doubles go through SheetValues::numberCell; text, date and time
    // cells take FreeXL's text as it stands.
    case FREEXL_CELL_INT: return {column, QByteArray::number(cell.value.int_value)};
    case FREEXL_CELL_DOUBLE: return SheetValues::numberCell(column, cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return {column, QByteArray(cell.value.text_value)};
    // Any other type gives an empty cell that still keeps its column.
    default: return {column, {}};
    }
}

} // namespace

namespace Xls {

TrialLayout firstSheet(QByteArrayView bytes, const QString &fileName)
{
    const Workbook book(bytes, fileName);
    const char *name = nullptr;
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    // Sheet 0 is selected first, so that the name and dimension calls report that sheet.
    if (freexl_select_active_worksheet(book.handle(), 0) != FREEXL_OK
        || freexl_get_worksheet_name(book.handle(), 0, &name) != FREEXL_OK
        || freexl_worksheet_dimensions(book.handle(), &rowCount, &columnCount) != FREEXL_OK)
        throw LayoutError::of(fileName, QStringLiteral("is an Excel 97-2003 workbook without a readable sheet"));
    SheetRows rows(QString::fromUtf8(name));
    std::vector<SheetCell> cells;
    for (unsigned int row = 0; row < rowCount; ++row) {
        cells.clear();
        for (unsigned short column = 0; column < columnCount; ++column) {
            FreeXL_CellValue cell;
            // One unreadable cell stops the whole read. The message counts from 1, so row 0,
            // column 2 is shown as cell 3 of row 1.
            if (freexl_get_cell_value(book.handle(), row, column, &cell) != FREEXL_OK) {
                throw LayoutError::of(fileName, QStringLiteral("is damaged: cell %1 of row %2 of the sheet \"%3\" cannot be read")
                                                    .arg(column + 1).arg(row + 1).arg(QString::fromUtf8(name)));
            }
            if (cell.type != FREEXL_CELL_NULL)
                cells.push_back(cellOf(column, cell));
        }
        // FreeXL counts rows from 0, while add takes them from 1, as the sheet shows them.
        rows.add(int(row) + 1, cells);
    }
    return rows.finish(fileName);
}

} // namespace Xls
