#pragma once

#include "LabelRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TrialLayout;

// The fields of a label record, in table order.
enum class LabelField { Local, Ensaio, Parcela, Tratamento, Rep, Ano, BarCode, OrdemPG };
inline constexpr int labelFieldCount = 8;

// A job window's in-memory label table: eight fields with their sizes, silent
// cutting, code-page storage, an ordering given as a list of index fields and a
// current record.
class LabelTable
{
public:
    explicit LabelTable(QString name); // "cdsTempDados", "cdsEtiqcolheita", "cdsEtiqMatricial"

    const QString &name() const { return m_name; }

    static QString fieldName(LabelField field);      // "Local" ... "OrdemPG"
    static int fieldSize(LabelField field);          // characters; 0 for OrdemPG
    static std::optional<LabelField> fieldByName(QStringView name); // case-insensitive
    // The field object's name: table name + field name ("cdsTempDadosLocal").
    QString fieldObjectName(LabelField field) const;

    int recordCount() const;
    // Rows are addressed in the table's current order.
    const LabelRecord &record(int row) const;
    QString text(int row, LabelField field) const;   // decoded from the code page
    // A record's text field, decoded; OrdemPG is not text.
    static QString textOf(const LabelRecord &record, LabelField field);
    // Every record in the order it was added, whatever the table's order.
    const std::vector<LabelRecord> &records() const { return m_records; }
    // Indexes into records() sorted by the fields, equal keys in the order added;
    // the table's own order and current record stay as they are.
    std::vector<int> sortedBy(const std::vector<LabelField> &fields) const;
    QVariant value(int row, LabelField field) const; // a null QVariant for a null OrdemPG

    void emptyTable();
    // Stores a record: every text is converted to the code page and cut to its size.
    void append(const LabelRecord &record);
    // A record of six field values in the code page; the barcode is made of the
    // cut values, as they are stored.
    void appendFields(QByteArrayView local, QByteArrayView ensaio, QByteArrayView parcela,
                      QByteArrayView tratamento, QByteArrayView rep, QByteArrayView ano, int line = 0);
    // A plot of a layout: six fields as above, its code given whole.
    void appendPlot(QByteArrayView local, QByteArrayView ensaio, QByteArrayView parcela, QByteArrayView tratamento,
                    QByteArrayView rep, QByteArrayView ano, QByteArrayView code, int line, int layoutRow = -1);
    // The layout the plots were made from: its columns (plot_name, pedigree ...)
    // go with the table beside its fields, whole. emptyTable() drops it.
    void setLayout(std::shared_ptr<const TrialLayout> layout);
    // Its column names; none when the table holds no layout's plots.
    const QStringList &layoutColumns() const;
    // A record's cell in one of them, in the code page as the fields are; empty
    // for a record of no layout row.
    QString layoutText(const LabelRecord &record, int column) const;
    // Keeps the last record's field as the input gave it, where the code page
    // lacks some of its characters (stored as "?"), so a barcode of it can be
    // refused naming them.
    void keepInputText(LabelField field, QString text);
    // A column of records()[index] as the input gave it: a layout's cell whole,
    // a field as kept, else as stored; OrdemPG is no column of the input.
    QString inputText(std::size_t index, int column) const;
    // The same from text: converted to the code page first.
    void appendTexts(QStringView local, QStringView ensaio, QStringView parcela,
                     QStringView tratamento, QStringView rep, QStringView ano);
    void reserve(int records);
    // Empties the table and takes every record of another, made aside; the
    // other is left empty and this table's ordering setting stays.
    void takeRecords(LabelTable &other);
    // Runs of digits sort as numbers (layouts number their plots); emptyTable() ends it.
    void setNumbersInOrder(bool numbers);
    void setOrdemPG(int row, std::optional<int> page);

    // "Local;Ensaio;Parcela" or "OrdemPG;Local;Ensaio;Parcela"; empty = insertion order.
    const QString &indexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString &fields);
    // Sorts now, if the order is stale. Once sorted, reading rows changes nothing,
    // so several threads may read at once.
    void applyOrder() const;

    int currentRecord() const; // -1 when empty
    void setCurrentRecord(int row);
    void first();
    void next(); // on the last record the current record stays the last

private:
    void invalidateOrder();
    void ensureOrder() const;
    const std::vector<std::int64_t> &sortKeys(LabelField field) const;
    int recordAt(int row) const;

    QString m_name;
    std::vector<LabelRecord> m_records; // insertion order
    std::shared_ptr<const TrialLayout> m_layout;
    std::map<std::pair<std::size_t, int>, QString> m_inputTexts; // (index, field): few, so a map
    QString m_indexFieldNames;
    std::vector<LabelField> m_indexFields;
    bool m_numbersInOrder = false;
    int m_currentIndex = -1; // the current record as an index into m_records

    // The order is kept lazily: appends and key edits only mark it stale, so an
    // import costs one sort, not one per record.
    mutable std::vector<int> m_order;    // row -> index into m_records
    mutable std::vector<int> m_rowOf;    // index into m_records -> row
    mutable bool m_orderValid = true;
    // Per-field collation ranks of every record, reused until the field changes.
    mutable std::array<std::vector<std::int64_t>, labelFieldCount> m_keys;
    mutable std::array<bool, labelFieldCount> m_keysValid{};
};
