#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>

class RegisterMemory;

// The register table behind the grid: fields Plot and Yield, 20 characters each in
// the code page, rows in insertion order. Each row also keeps its full plot code,
// so the duplicate check sees codes longer than the field, and the memory line it
// stands for, so a delete removes exactly that line.
class RegisterTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int fieldSize = 20;
    enum Field { Plot, Yield };

    struct Row
    {
        QByteArray plot;
        QByteArray yield;
        QString fullPlot;
        QString line;
    };

    explicit RegisterTable(QObject *parent = nullptr);

    // The value as the field holds it: cut to the field size, in the code page.
    static QByteArray stored(QStringView value);
    static Row rowFor(const RegisterMemory &memory, qsizetype lineIndex);

    // Returns the new row's index.
    int append(const QString &plot, const QString &yield, const QString &line);
    // One row for every line after the header; replaces what the table held.
    void rebuild(const RegisterMemory &memory);
    // First row whose full plot code equals the code exactly, or -1.
    int locate(const QString &fullPlot) const;
    QString plot(int row) const;
    QString yield(int row) const;
    const Row &row(int row) const { return m_rows.at(row); }
    void deleteRow(int row);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Row> m_rows;
};
