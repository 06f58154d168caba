/*
 * Keeps label records in the order they were added and shows them in an order sorted by the index
 * fields. m_order maps a row to a record index and m_rowOf maps back; ensureOrder rebuilds both
 * lazily, when a lookup finds them stale, from per-field rank keys that stay cached until records
 * or the numbers mode change. The current record is held as a record index, so it stays on the
 * same record when the order changes, and first()/next() walk the current order. Texts as typed
 * and a trial layout's extra columns are kept beside the records.
 */
#include "LabelTable.h"

#include "AppError.h"
#include "CodePage.h"
#include "LabelCollation.h"
#include "PlotCode.h"
#include "TrialLayout.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

namespace {

// One size per field, in LabelField's order; OrdemPG, which has no bytes, takes 0.
constexpr std::array<int, labelFieldCount> sizes = {PlotCode::locationSize, PlotCode::trialSize, PlotCode::plotSize,
                                                   200, 5, 5, 300, 0};

// nullptr for OrdemPG, the one field kept as a number; callers skip it or handle it on its own.
QByteArray LabelRecord::*bytesOf(LabelField field)
{
    switch (field) {
    case LabelField::Local: return &LabelRecord::Local;
    case LabelField::Ensaio: return &LabelRecord::Ensaio;
    case LabelField::Parcela: return &LabelRecord::Parcela;
    case LabelField::Tratamento: return &LabelRecord::Tratamento;
    case LabelField::Rep: return &LabelRecord::Rep;
    case LabelField::Ano: return &LabelRecord::Ano;
    case LabelField::BarCode: return &LabelRecord::BarCode;
    case LabelField::OrdemPG: break;
    }
    return nullptr;
}

// What the order compares: location, trial and plot whole.
QByteArray LabelRecord::*sortBytesOf(LabelField field)
{
    switch (field) {
    case LabelField::Local: return &LabelRecord::wholeLocal;
    case LabelField::Ensaio: return &LabelRecord::wholeEnsaio;
    case LabelField::Parcela: return &LabelRecord::wholeParcela;
    default: return bytesOf(field);
    }
}

int indexOf(LabelField field)
{
    return static_cast<int>(field);
}

QByteArray cut(const QByteArray &bytes, LabelField field)
{
    const int size = sizes[indexOf(field)];
    // Keeps the leading bytes: a 250-byte Tratamento keeps its first 200.
    return bytes.size() > size ? bytes.first(size) : bytes;
}

} // namespace

LabelTable::LabelTable(QString name)
    : m_name(std::move(name))
{
}

QString LabelTable::fieldName(LabelField field)
{
    static const std::array<QString, labelFieldCount> names = {
        QStringLiteral("Local"), QStringLiteral("Ensaio"), QStringLiteral("Parcela"),
        QStringLiteral("Tratamento"), QStringLiteral("Rep"), QStringLiteral("Ano"),
        QStringLiteral("BarCode"), QStringLiteral("OrdemPG"),
    };
    return names[indexOf(field)];
}

int LabelTable::fieldSize(LabelField field)
{
    return sizes[indexOf(field)];
}

std::optional<LabelField> LabelTable::fieldByName(QStringView name)
{
    for (int i = 0; i < labelFieldCount; ++i) {
        const auto field = static_cast<LabelField>(i);
        // Case is ignored, so "parcela" names Parcela; the first match wins.
        if (name.compare(fieldName(field), Qt::CaseInsensitive) == 0)
            return field;
    }
    return std::nullopt;
}

QString LabelTable::fieldObjectName(LabelField field) const
{
    return m_name + fieldName(field);
}

int LabelTable::recordCount() const
{
    return int(m_records.size());
}

int LabelTable::recordAt(int row) const
{
    // May sort first: a row is a place in the current order, and the result is a record index.
    ensureOrder();
    Q_ASSERT(row >= 0 && row < recordCount());
    return m_order[std::size_t(row)];
}

const LabelRecord &LabelTable::record(int row) const
{
    return m_records[std::size_t(recordAt(row))];
}

QString LabelTable::text(int row, LabelField field) const
{
    const LabelRecord &r = record(row);
    if (field == LabelField::OrdemPG)
        return r.OrdemPG ? QString::number(*r.OrdemPG) : QString();
    return textOf(r, field);
}

QString LabelTable::textOf(const LabelRecord &record, LabelField field)
{
    Q_ASSERT(field != LabelField::OrdemPG);
    return CodePage::decode(record.*bytesOf(field));
}

QVariant LabelTable::value(int row, LabelField field) const
{
    const LabelRecord &r = record(row);
    if (field == LabelField::OrdemPG)
        return r.OrdemPG ? QVariant(*r.OrdemPG) : QVariant();
    return CodePage::decode(r.*bytesOf(field));
}

void LabelTable::emptyTable()
{
    m_records.clear();
    m_layout.reset();
    m_inputTexts.clear();
    m_order.clear();
    m_rowOf.clear();
    // An empty table has a trivially valid order; every cached key set is marked stale and the
    // numbers mode goes back off.
    m_orderValid = true;
    m_keysValid = {};
    m_currentIndex = -1;
    m_numbersInOrder = false;
}

void LabelTable::setNumbersInOrder(bool numbers)
{
    m_numbersInOrder = numbers;
    m_keysValid = {};
    invalidateOrder();
}

void LabelTable::takeRecords(LabelTable &other)
{
    // emptyTable also switches the numbers mode off, so it must be set again after the records are
    // taken.
    emptyTable();
    m_records = std::move(other.m_records);
    m_layout = std::move(other.m_layout);
    m_inputTexts = std::move(other.m_inputTexts);
    // Leaves the moved-from table empty and usable again.
    other.emptyTable();
    m_currentIndex = int(m_records.size()) - 1;
    // For fresh records, the order and all keys are rebuilt on the next lookup.
    invalidateOrder();
}

void LabelTable::append(const LabelRecord &record)
{
    LabelRecord stored;
    for (int i = 0; i < labelFieldCount; ++i) {
        const auto field = static_cast<LabelField>(i);
        // OrdemPG has no byte member and is copied below instead.
        if (const auto member = bytesOf(field))
            stored.*member = cut(record.*member, field);
    }
    for (const LabelField field : {LabelField::Local, LabelField::Ensaio, LabelField::Parcela}) {
        const QByteArray &whole = record.*sortBytesOf(field);
        // An empty whole value takes the field's bytes as given, so a record given only its fields
        // still sorts by them.
        stored.*sortBytesOf(field) = whole.isEmpty() ? record.*bytesOf(field) : whole;
    }
    stored.OrdemPG = record.OrdemPG;
    // layoutRow is not copied here; appendPlot sets it on the stored record.
    stored.line = record.line;
    m_records.push_back(std::move(stored));
    m_currentIndex = int(m_records.size()) - 1;
    m_keysValid = {};
    // With no index fields the order is the order added, so the new record just goes last; a
    // sorted or already stale order is marked stale instead.
    if (m_indexFields.empty() && m_orderValid) {
        m_order.push_back(m_currentIndex);
        m_rowOf.push_back(int(m_order.size()) - 1);
    } else {
        invalidateOrder();
    }
}

void LabelTable::appendFields(QByteArrayView local, QByteArrayView ensaio, QByteArrayView parcela,
                              QByteArrayView tratamento, QByteArrayView rep, QByteArrayView ano, int line)
{
    const auto cutTo = [](QByteArrayView value, LabelField field) {
        return value.first(std::min<qsizetype>(value.size(), sizes[indexOf(field)])).toByteArray();
    };
    LabelRecord r;
    r.wholeLocal = local.toByteArray();
    r.wholeEnsaio = ensaio.toByteArray();
    r.wholeParcela = parcela.toByteArray();
    // Shared with the whole value where nothing is cut.
    r.Local = cut(r.wholeLocal, LabelField::Local);
    r.Ensaio = cut(r.wholeEnsaio, LabelField::Ensaio);
    r.Parcela = cut(r.wholeParcela, LabelField::Parcela);
    r.Tratamento = cutTo(tratamento, LabelField::Tratamento);
    r.Rep = cutTo(rep, LabelField::Rep);
    r.Ano = cutTo(ano, LabelField::Ano);
    // The barcode is built from the cut location, trial and plot.
    r.BarCode = PlotCode::of(r.Local, r.Ensaio, r.Parcela);
    r.line = line;
    append(r);
}

void LabelTable::appendPlot(QByteArrayView local, QByteArrayView ensaio, QByteArrayView parcela,
                            QByteArrayView tratamento, QByteArrayView rep, QByteArrayView ano, QByteArrayView code,
                            int line, int layoutRow)
{
    appendFields(local, ensaio, parcela, tratamento, rep, ano, line);
    // A layout's code replaces that barcode, cut to the field's 300 bytes.
    m_records.back().BarCode = cut(code.toByteArray(), LabelField::BarCode);
    m_records.back().layoutRow = layoutRow;
}

void LabelTable::setLayout(std::shared_ptr<const TrialLayout> layout)
{
    m_layout = std::move(layout);
}

const QStringList &LabelTable::layoutColumns() const
{
    // A static, so a reference can be returned when there is no layout.
    static const QStringList none;
    return m_layout ? m_layout->columns() : none;
}

QString LabelTable::layoutText(const LabelRecord &record, int column) const
{
    if (!m_layout || record.layoutRow < 0)
        return {};
    // The cell goes through the code page both ways, like the fields, which are stored as
    // code-page bytes.
    return CodePage::decode(CodePage::encode(m_layout->cell(record.layoutRow, column)));
}

void LabelTable::keepInputText(LabelField field, QString text)
{
    Q_ASSERT(!m_records.empty() && field != LabelField::OrdemPG);
    // Keyed by the last record, so it belongs right after that record is appended.
    m_inputTexts[{m_records.size() - 1, indexOf(field)}] = std::move(text);
}

QString LabelTable::inputText(std::size_t index, int column) const
{
    const LabelRecord &record = m_records[index];
    // Unlike layoutText, the cell is returned as read, not passed through the code page.
    if (column >= labelFieldCount)
        return m_layout && record.layoutRow >= 0 ? m_layout->cell(record.layoutRow, column - labelFieldCount) : QString();
    // A text kept as typed wins over the decoded bytes.
    if (const auto kept = m_inputTexts.find({index, column}); kept != m_inputTexts.end())
        return kept->second;
    return textOf(record, LabelField(column));
}

void LabelTable::appendTexts(QStringView local, QStringView ensaio, QStringView parcela,
                             QStringView tratamento, QStringView rep, QStringView ano)
{
    // One code-page byte per character, so cutting bytes cuts characters.
    appendFields(CodePage::encode(local), CodePage::encode(ensaio), CodePage::encode(parcela),
                 CodePage::encode(tratamento), CodePage::encode(rep), CodePage::encode(ano));
}

void LabelTable::reserve(int records)
{
    // A negative count reserves nothing.
    m_records.reserve(std::size_t(std::max(records, 0)));
}

void LabelTable::setOrdemPG(int row, std::optional<int> page)
{
    const int index = recordAt(row);
    m_records[std::size_t(index)].OrdemPG = page;
    // Only OrdemPG's keys go stale; the order goes stale only when it sorts by OrdemPG.
    m_keysValid[indexOf(LabelField::OrdemPG)] = false;
    if (std::find(m_indexFields.begin(), m_indexFields.end(), LabelField::OrdemPG) != m_indexFields.end())
        invalidateOrder();
}

void LabelTable::setIndexFieldNames(const QString &fields)
{
    std::vector<LabelField> parsed;
    // Empty parts and blanks around names are dropped: " Local;;Parcela " gives two fields.
    for (const QStringView name : QStringView(fields).split(u';', Qt::SkipEmptyParts)) {
        const QStringView trimmed = name.trimmed();
        if (trimmed.isEmpty())
            continue;
        const auto field = fieldByName(trimmed);
        // Thrown before anything is stored, so an unknown name leaves the previous order.
        if (!field)
            throw AppError(QStringLiteral("Field '%1' not found").arg(trimmed));
        parsed.push_back(*field);
    }
    m_indexFieldNames = fields;
    // The same fields keep the order already made.
    if (parsed != m_indexFields) {
        m_indexFields = std::move(parsed);
        invalidateOrder();
    }
}

int LabelTable::currentRecord() const
{
    if (m_currentIndex < 0)
        return -1;
    ensureOrder();
    // m_rowOf maps a record index to its row.
    return m_rowOf[std::size_t(m_currentIndex)];
}

void LabelTable::setCurrentRecord(int row)
{
    if (m_records.empty()) {
        m_currentIndex = -1;
        return;
    }
    // Clamped, so a row past the end lands on the last record; next() there stays on it.
    m_currentIndex = recordAt(std::clamp(row, 0, recordCount() - 1));
}

void LabelTable::first()
{
    setCurrentRecord(0);
}

void LabelTable::next()
{
    if (m_currentIndex >= 0)
        setCurrentRecord(currentRecord() + 1);
}

void LabelTable::applyOrder() const
{
    // A const call that sorts the mutable caches now, so later lookups don't have to.
    ensureOrder();
}

void LabelTable::invalidateOrder()
{
    // Nothing is sorted here; the next lookup through ensureOrder does it.
    m_orderValid = false;
}

const std::vector<std::int64_t> &LabelTable::sortKeys(LabelField field) const
{
    const int i = indexOf(field);
    if (!m_keysValid[std::size_t(i)]) {
        auto &keys = m_keys[std::size_t(i)];
        if (field == LabelField::OrdemPG) {
            // Dense ranks, null first, like the text fields'.
            keys.resize(m_records.size());
            for (std::size_t r = 0; r < m_records.size(); ++r) {
                const auto &page = m_records[r].OrdemPG;
                // Null pages take the lowest value, so they rank first; pages null, 2, 1, 2 give
                // ranks 0, 2, 1, 2.
                keys[r] = page ? *page : std::numeric_limits<std::int64_t>::min();
            }
            std::vector<std::int64_t> distinct = keys;
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            for (auto &key : keys)
                key = std::lower_bound(distinct.begin(), distinct.end(), key) - distinct.begin();
        } else {
            // Text fields rank by their whole bytes (sortBytesOf), with digits as numbers when
            // that mode is on.
            keys = textRanks(m_records, sortBytesOf(field), m_numbersInOrder);
        }
        m_keysValid[std::size_t(i)] = true;
    }
    return m_keys[std::size_t(i)];
}

std::vector<int> LabelTable::sortedBy(const std::vector<LabelField> &fields) const
{
    std::vector<int> order(m_records.size());
    std::iota(order.begin(), order.end(), 0);
    if (fields.empty())
        return order;
    std::vector<const std::vector<std::int64_t> *> keys;
    std::vector<int> widths;
    // Bits for the record index: 1000 records take 10.
    const int indexWidth = std::bit_width(m_records.size());
    int totalWidth = indexWidth;
    for (const LabelField field : fields) {
        keys.push_back(&sortKeys(field));
        const std::int64_t top = keys.back()->empty() ? 0 : *std::max_element(keys.back()->begin(), keys.back()->end());
        // The largest rank's bits: ranks up to 5 take 3, and ranks that are all 0 take none.
        widths.push_back(std::bit_width(std::uint64_t(top)));
        totalWidth += widths.back();
    }
    // Records with equal keys keep their import order.
    if (totalWidth <= 64) {
        // All ranks and the record's index fit one word: a plain sort of numbers.
        std::vector<std::uint64_t> packed(m_records.size());
        for (std::size_t r = 0; r < packed.size(); ++r) {
            std::uint64_t word = 0;
            for (std::size_t k = 0; k < keys.size(); ++k)
                word = (word << widths[k]) | std::uint64_t((*keys[k])[r]);
            // The index in the low bits breaks ties by import order and makes every word distinct.
            // For example, ranks 3 and 1 in widths 2 and 1, with index 5 in 3 bits, give
            // ((3<<1)|1)<<3|5 = 61.
            packed[r] = (word << indexWidth) | r;
        }
        std::sort(packed.begin(), packed.end());
        // The mask recovers the index from each sorted word.
        const std::uint64_t indexMask = (std::uint64_t(1) << indexWidth) - 1;
        for (std::size_t row = 0; row < packed.size(); ++row)
            order[row] = int(packed[row] & indexMask);
    } else {
        // When the ranks are too wide for one word, they are compared field by field, then by
        // index.
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            for (const auto *k : keys) {
                if ((*k)[std::size_t(a)] != (*k)[std::size_t(b)])
                    return (*k)[std::size_t(a)] < (*k)[std::size_t(b)];
            }
            return a < b;
        });
    }
    return order;
}

void LabelTable::ensureOrder() const
{
    if (m_orderValid)
        return;
    // sortedBy gives row to record; the loop fills the inverse.
    m_order = sortedBy(m_indexFields);
    m_rowOf.resize(m_order.size());
    for (std::size_t row = 0; row < m_order.size(); ++row)
        m_rowOf[std::size_t(m_order[row])] = int(row);
    m_orderValid = true;
}
