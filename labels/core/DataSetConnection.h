#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QList>

#include <optional>

class LabelTable;

// A column as a connection offers it to reports.
struct ConnectionColumn
{
    QString name;
};

// The rows a report reads, one per label in print order. Reading changes
// nothing, so several threads may read at once.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual QString text(int row, int column) const = 0; // column: index into columns()
    virtual const QList<ConnectionColumn> &columns() const = 0;
    // Index of a column by name, without regard to case.
    std::optional<int> columnIndex(const QString &name) const;
    // The line of the input file a row came from (1-based), 0 when it has none.
    virtual int sourceLine(int) const { return 0; }
    // A cell as the input gave it, before the code page turned the characters it
    // lacks into "?"; text() where nothing was lost.
    virtual QString inputText(int row, int column) const { return text(row, column); }
};

// Local, Ensaio, Parcela, Tratamento, Rep, Ano, BarCode, OrdemPG: a label table's
// fields in their order, as its rows offer them.
const QList<ConnectionColumn> &labelColumns();
// The same, then the columns of the layout the table's plots came from (a name
// a field has stays the field's).
QList<ConnectionColumn> tableColumns(const LabelTable &table);

// A table's records in its current order, as the ordering step left them, under
// a connection's name (objectName "RvDataSetConnection1", "RvdscColheita", ...),
// which a report is checked against; a job's run reads LabelRows instead. Reading
// never moves the table's current record.
//
//   DataSetConnection c;
//   c.setObjectName("RvDataSetConnection1");
//   c.setDataSet(&cdsTempDados);
class DataSetConnection : public QObject, public RowSource
{
    Q_OBJECT
public:
    explicit DataSetConnection(QObject *parent = nullptr);

    void setDataSet(LabelTable *table) { m_table = table; }

    // Local, Ensaio, Parcela, Tratamento, Rep, Ano, BarCode, OrdemPG: the table's
    // fields in their order, then its layout's columns. Read before the rows are
    // shared between threads.
    const QList<ConnectionColumn> &columns() const override;
    int rowCount() const override;                       // 0 without a table
    QString text(int row, int column) const override;   // empty for a null OrdemPG
    int sourceLine(int row) const override;             // the record's CSV line

private:
    LabelTable *m_table = nullptr;
    mutable QList<ConnectionColumn> m_columns;
    mutable QStringList m_columnsOf; // the layout columns m_columns was made with
};
