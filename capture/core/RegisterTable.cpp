/*
 * Presents the registers as a flat two-column Qt table model. Each row stores plot and yield as
 * code-page bytes cut to fieldSize, and also keeps the whole plot code and the memory line it came
 * from. Rows come from rebuild, which parses every memory line after the header, or from append,
 * one at a time. deleteRow and clear take rows out, and every change is wrapped in the model's
 * begin/end calls so attached views stay in step.
 */
#include "RegisterTable.h"

#include "CodePage.h"
#include "RegisterMemory.h"

RegisterTable::RegisterTable(QObject *parent)
    : QAbstractTableModel(parent)
{
    setObjectName(QStringLiteral("cdsDados"));
}

QByteArray RegisterTable::stored(QStringView value)
{
    // Encodes first and cuts after, so the limit of fieldSize counts encoded bytes, not
    // characters.
    return CodePage::encode(value).left(fieldSize);
}

RegisterTable::Row RegisterTable::rowFor(const RegisterMemory &memory, qsizetype lineIndex)
{
    const QString line = memory.line(lineIndex);
    const RegisterEntry entry = RegisterMemory::entryOf(line);
    // fullPlot keeps the uncut code and line keeps the memory line as it stands, so a later delete
    // can name exactly that line.
    return {stored(entry.plot), stored(entry.yield), entry.plot, line};
}

int RegisterTable::append(const QString &plot, const QString &yield, const QString &line)
{
    // The row goes at the end, so its index is the size before the insert: with 3 rows it gets
    // index 3.
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append({stored(plot), stored(yield), plot, line});
    endInsertRows();
    return at;
}

void RegisterTable::rebuild(const RegisterMemory &memory)
{
    beginResetModel();
    m_rows.clear();
    // A memory of header lines only, or of none before startFresh, leaves the table empty; the
    // check also keeps reserve from getting a count of zero or less.
    if (memory.count() > RegisterMemory::headerCount) {
        m_rows.reserve(memory.count() - RegisterMemory::headerCount);
        // Table row r stands for memory line r + headerCount as the memory was at this rebuild.
        for (qsizetype i = RegisterMemory::headerCount; i < memory.count(); ++i)
            m_rows.append(rowFor(memory, i));
    }
    endResetModel();
}

int RegisterTable::locate(const QString &fullPlot) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // Compares the full code, so two codes that share their first 20 characters still count as
        // different plots.
        if (m_rows[i].fullPlot == fullPlot)
            return int(i);
    }
    return -1;
}

QString RegisterTable::plot(int row) const
{
    // A row out of range gives an empty string rather than failing.
    return row >= 0 && row < m_rows.size() ? CodePage::decode(m_rows[row].plot) : QString();
}

QString RegisterTable::yield(int row) const
{
    return row >= 0 && row < m_rows.size() ? CodePage::decode(m_rows[row].yield) : QString();
}

void RegisterTable::deleteRow(int row)
{
    // An out-of-range row is ignored and no remove signals are emitted.
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void RegisterTable::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int RegisterTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RegisterTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant RegisterTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The grid shows a plot's whole code, as a layout's plot names run past the field's size.
    if (index.column() == Plot && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return row(index.row()).fullPlot;
    // Edit role gets the decoded field value, which is at most fieldSize long, while display shows
    // the full plot.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return index.column() == Plot ? plot(index.row()) : yield(index.row());
}

QVariant RegisterTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Vertical headers get empty text, so the grid shows no row numbers.
    if (orientation == Qt::Vertical)
        return QString();
    return section == Plot ? QStringLiteral("Plot") : QStringLiteral("Yield");
}
