/*
 * Offers a LabelTable's rows and columns to reports through RowSource. The column list is the
 * fixed label fields followed by the table's layout columns; it is cached and rebuilt whenever the
 * layout columns change. text() sends an index below labelFieldCount to the record's field and any
 * higher one to its layout text.
 */
#include "DataSetConnection.h"

#include "LabelTable.h"

std::optional<int> RowSource::columnIndex(const QString &name) const
{
    const QList<ConnectionColumn> &list = columns();
    // A linear search over columns(); the first case-blind match wins.
    for (int i = 0; i < list.size(); ++i)
        if (list[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

DataSetConnection::DataSetConnection(QObject *parent)
    : QObject(parent)
{
}

const QList<ConnectionColumn> &labelColumns()
{
    // Built once, on first use, from the field names in LabelField order.
    static const QList<ConnectionColumn> list = [] {
        QList<ConnectionColumn> l;
        for (int f = 0; f < labelFieldCount; ++f)
            l.append({LabelTable::fieldName(LabelField(f))});
        return l;
    }();
    return list;
}

QList<ConnectionColumn> tableColumns(const LabelTable &table)
{
    QList<ConnectionColumn> columns = labelColumns();
    for (const QString &name : table.layoutColumns())
        columns.append({name});
    return columns;
}

const QList<ConnectionColumn> &DataSetConnection::columns() const
{
    if (!m_table)
        return labelColumns();
    // The table may take a layout's plots after it was handed over.
    if (m_columns.isEmpty() || m_columnsOf != m_table->layoutColumns()) {
        m_columns = tableColumns(*m_table);
        m_columnsOf = m_table->layoutColumns();
    }
    return m_columns;
}

int DataSetConnection::rowCount() const
{
    return m_table ? m_table->recordCount() : 0;
}

QString DataSetConnection::text(int row, int column) const
{
    // text and sourceLine need a table set, unlike rowCount; column labelFieldCount maps to layout
    // column 0.
    if (column >= labelFieldCount)
        return m_table->layoutText(m_table->record(row), column - labelFieldCount);
    const auto field = LabelField(column);
    if (field == LabelField::OrdemPG) {
        const std::optional<int> &page = m_table->record(row).OrdemPG;
        return page ? QString::number(*page) : QString();
    }
    return m_table->text(row, field);
}

int DataSetConnection::sourceLine(int row) const
{
    return m_table->record(row).line;
}
