/*
 * A fixed print order over a table: each row is an index into the table's records and takes its
 * text from the table, except OrdemPG, which comes from this object's own pages. The table is held
 * by reference and must outlive it.
 */
#include "LabelRows.h"

#include "LabelTable.h"

LabelRows::LabelRows(const LabelTable &table, std::vector<int> records, std::vector<std::optional<int>> pages)
    : m_table(table)
    , m_records(std::move(records))
    , m_pages(std::move(pages))
{
    // Pads missing pages with empty ones, so an undealt order shows an empty OrdemPG.
    m_pages.resize(m_records.size());
    m_columns = tableColumns(table);
}

const QList<ConnectionColumn> &LabelRows::columns() const
{
    return m_columns;
}

int LabelRows::rowCount() const
{
    return int(m_records.size());
}

QString LabelRows::text(int row, int column) const
{
    const LabelRecord &record = m_table.records()[std::size_t(m_records[std::size_t(row)])];
    // Columns past the fields are the layout's own, numbered from 0.
    if (column >= labelFieldCount)
        return m_table.layoutText(record, column - labelFieldCount);
    const auto field = LabelField(column);
    if (field == LabelField::OrdemPG) {
        const std::optional<int> &page = m_pages[std::size_t(row)];
        return page ? QString::number(*page) : QString();
    }
    return LabelTable::textOf(record, field);
}

int LabelRows::sourceLine(int row) const
{
    return m_table.records()[std::size_t(m_records[std::size_t(row)])].line;
}

QString LabelRows::inputText(int row, int column) const
{
    if (column == int(LabelField::OrdemPG))
        return text(row, column);
    return m_table.inputText(std::size_t(m_records[std::size_t(row)]), column);
}
