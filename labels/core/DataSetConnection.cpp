#include "DataSetConnection.h"

#include "LabelTable.h"

std::optional<int> RowSource::columnIndex(const QString &name) const
{
    const QList<ConnectionColumn> &list = columns();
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
    static const QList<ConnectionColumn> list = [] {
        QList<ConnectionColumn> l;
        for (int f = 0; f < labelFieldCount; ++f)
            l.append({LabelTable::fieldName(LabelField(f))});
        return l;
    }();
    return list;
}

const QList<ConnectionColumn> &DataSetConnection::columns() const
{
    return labelColumns();
}

int DataSetConnection::rowCount() const
{
    return m_table ? m_table->recordCount() : 0;
}

QString DataSetConnection::text(int row, int column) const
{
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
