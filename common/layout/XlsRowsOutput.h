#pragma once

#include "AppError.h"
#include "SheetRows.h"
#include "TrialLayout.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

// "The trial layout "<file>" is a damaged Excel 97-2003 workbook: <how>."
AppError damagedWorkbook(const QString &fileName, const QString &how);

// What xls-rows prints (xlsrows/XlsRowsFormat.h), read as it comes into a layout.
// Anything the format does not allow means the reader went wrong, which only a
// damaged workbook makes it do: an AppError naming the file.
class XlsRowsOutput
{
public:
    explicit XlsRowsOutput(QString fileName) : m_fileName(std::move(fileName)) {}

    // Throws AppError as soon as the output cannot be the reader's.
    void take(QByteArrayView bytes);
    // The reader's exit status once it ended; throws AppError for a refused or
    // damaged workbook.
    TrialLayout finish(int exitStatus);

private:
    enum class Stage { Header, Sheet, Rows, Ended };

    void line(QByteArrayView text);
    void cell(char kind, QByteArrayView rest);
    void endRow();
    [[noreturn]] void refused(QByteArrayView what);
    [[noreturn]] void damaged() const;

    QString m_fileName;
    QByteArray m_pending; // a line not yet ended
    qint64 m_taken = 0;
    int m_lineNumber = 0;
    Stage m_stage = Stage::Header;
    QString m_sheetName;
    quint64 m_sheetRows = 0;
    quint64 m_sheetColumns = 0;
    std::optional<SheetRows> m_rows;
    quint64 m_row = 0; // the row being read, from 1; 0 before the first
    quint64 m_rowCount = 0;
    std::vector<SheetCell> m_cells;
};
