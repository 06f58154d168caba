#pragma once

#include "DataSetConnection.h"

#include <optional>
#include <vector>

class LabelTable;

// The rows a layout reads: a table's records in their final order, each with its
// page of a page-by-page dealing. Made by the ordering, never changed after, so
// the layout's threads read it at once while the table keeps its own order.
class LabelRows final : public RowSource
{
public:
    // records: indexes into table.records(), in print order; pages: by row, or
    // none when the rows were not dealt.
    LabelRows(const LabelTable &table, std::vector<int> records, std::vector<std::optional<int>> pages = {});

    const QList<ConnectionColumn> &columns() const override;
    int rowCount() const override;
    QString text(int row, int column) const override;
    int sourceLine(int row) const override;
    QString inputText(int row, int column) const override;

private:
    const LabelTable &m_table;
    std::vector<int> m_records;
    std::vector<std::optional<int>> m_pages;
    QList<ConnectionColumn> m_columns; // the fields, then the layout's own columns
};
