#include "LabelTable.h"

#include "AppError.h"
#include "CodePage.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

namespace {

constexpr std::array<int, labelFieldCount> sizes = {20, 20, 10, 200, 5, 5, 300, 0};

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

int indexOf(LabelField field)
{
    return static_cast<int>(field);
}

QByteArray cut(const QByteArray &bytes, LabelField field)
{
    const int size = sizes[indexOf(field)];
    return bytes.size() > size ? bytes.first(size) : bytes;
}

// Under the C locale the collator compares code points; the order of names
// then needs a real language, and English is the neutral one.
QCollator textCollator()
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    // Letters and accents only: case is settled by our own tie-break. The texts
    // are collated in small letters too (collationText), as a system's collation
    // may keep case even when told to ignore it.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

// What the collator sees of a text: no case at all.
QString collationText(QStringView text)
{
    return text.toString().toLower();
}

// The capital before its small letter at the first place where only case
// differs: "A" < "a" < "B" < "b".
int caseOrder(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const bool aLower = a[i].isLower();
        if (aLower != b[i].isLower())
            return aLower ? 1 : -1;
    }
    return 0;
}

// The whole order of two values: empty first, then the collation without case,
// then case, then the bytes, so only equal bytes are equal.
int compareTexts(const QCollator &collator, QStringView a, QStringView b, QByteArrayView aBytes, QByteArrayView bBytes)
{
    if (a.isEmpty() != b.isEmpty())
        return a.isEmpty() ? -1 : 1;
    if (const int c = collator.compare(collationText(a), collationText(b)); c != 0)
        return c;
    if (const int c = caseOrder(a, b); c != 0)
        return c;
    return aBytes.compare(bBytes) < 0 ? -1 : (aBytes == bBytes ? 0 : 1);
}

// Plot codes are mostly digits. Where the collation orders strings of digits
// character by character, shorter first on a common start (as every language
// does), a value of up to 18 digits becomes one number that sorts the same way:
// each digit one place in base 11, 0 where the value has ended.
constexpr qsizetype packedDigits = 18;

std::optional<std::uint64_t> packDigits(QByteArrayView value)
{
    if (value.isEmpty() || value.size() > packedDigits)
        return std::nullopt;
    std::uint64_t key = 0;
    for (qsizetype i = 0; i < packedDigits; ++i) {
        std::uint64_t place = 0;
        if (i < value.size()) {
            if (value[i] < '0' || value[i] > '9')
                return std::nullopt;
            place = std::uint64_t(value[i] - '0') + 1;
        }
        key = key * 11 + place;
    }
    return key;
}

// A value of up to 7 bytes as one integer: its length, then its bytes.
std::optional<std::uint64_t> packShort(QByteArrayView value)
{
    if (value.size() > 7)
        return std::nullopt;
    std::uint64_t key = std::uint64_t(value.size());
    for (const char c : value)
        key = (key << 8) | static_cast<unsigned char>(c);
    return key;
}

// Checks the promise packDigits relies on against this collation: every one-
// and two-digit string in character order.
bool collatesDigitsAsCharacters(const QCollator &collator)
{
    QStringList digits;
    for (int first = 0; first <= 9; ++first) {
        digits << QString::number(first);
        for (int second = 0; second <= 9; ++second)
            digits << QString::number(first) + QString::number(second);
    }
    for (qsizetype i = 1; i < digits.size(); ++i) {
        if (collator.compare(digits[i - 1], digits[i]) >= 0)
            return false;
    }
    return true;
}

// Ranks of the values of one text field: equal bytes share a rank, the empty
// value comes before every other. Each distinct value is collated once; values
// of digits only are ordered as numbers and merged in.
std::vector<std::int64_t> textRanks(const std::vector<LabelRecord> &records, QByteArray LabelRecord::*member)
{
    const auto valueOf = [&](int record) -> const QByteArray & { return records[std::size_t(record)].*member; };
    const QCollator collator = textCollator();
    const bool digitsAsNumbers = collatesDigitsAsCharacters(collator);

    std::vector<std::pair<std::uint64_t, int>> digitValues; // packed value, record
    // Another value -> its number + 1; a short one by one integer, which hashes
    // far faster than its bytes.
    QHash<std::uint64_t, int> shortNumberOf;
    QHash<QByteArrayView, int> numberOf;
    std::vector<int> distinct; // first record of each other value
    std::vector<int> distinctOf(records.size(), -1);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const QByteArray &value = valueOf(int(i));
        if (digitsAsNumbers) {
            if (const auto key = packDigits(value)) {
                digitValues.emplace_back(*key, int(i));
                continue;
            }
        }
        const auto shortKey = packShort(value);
        int &number = shortKey ? shortNumberOf[*shortKey] : numberOf[QByteArrayView(value)];
        if (number == 0) {
            distinct.push_back(int(i));
            number = int(distinct.size());
        }
        distinctOf[i] = number - 1;
    }
    std::sort(digitValues.begin(), digitValues.end());

    std::vector<QString> texts, collated;
    texts.reserve(distinct.size());
    collated.reserve(distinct.size());
    for (const int record : distinct) {
        texts.push_back(CodePage::decode(valueOf(record)));
        collated.push_back(collationText(texts.back()));
    }
#ifdef Q_OS_WIN
    // Qt's sort keys there are bytes compared as 16-bit units, which is not
    // the collation's order: the texts themselves are compared.
    const auto collate = [&](int a, int b) { return collator.compare(collated[std::size_t(a)], collated[std::size_t(b)]); };
#else
    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (const QString &text : collated)
        keys.push_back(collator.sortKey(text));
    const auto collate = [&](int a, int b) { return keys[std::size_t(a)].compare(keys[std::size_t(b)]); };
#endif
    std::vector<int> sorted(distinct.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        const bool aEmpty = texts[std::size_t(a)].isEmpty();
        const bool bEmpty = texts[std::size_t(b)].isEmpty();
        if (aEmpty != bEmpty)
            return aEmpty;
        if (const int c = collate(a, b); c != 0)
            return c < 0;
        if (const int c = caseOrder(texts[std::size_t(a)], texts[std::size_t(b)]); c != 0)
            return c < 0;
        return valueOf(distinct[std::size_t(a)]) < valueOf(distinct[std::size_t(b)]);
    });

    // Both sorted runs merged; a value of digits and another never compare equal.
    std::vector<std::int64_t> ranks(records.size());
    std::vector<std::int64_t> rankOf(distinct.size());
    std::int64_t rank = -1;
    bool lastWasDigits = false; // the value ranked last was digits, lastDigits
    std::uint64_t lastDigits = 0;
    std::size_t d = 0;
    for (std::size_t o = 0; o <= sorted.size(); ++o) {
        const bool otherLeft = o < sorted.size();
        for (; d < digitValues.size(); ++d) {
            const auto &[key, record] = digitValues[d];
            if (otherLeft) {
                const int other = distinct[std::size_t(sorted[o])];
                if (compareTexts(collator, QString::fromLatin1(valueOf(record)), texts[std::size_t(sorted[o])],
                                 valueOf(record), valueOf(other)) > 0)
                    break;
            }
            if (!lastWasDigits || lastDigits != key)
                ++rank;
            lastWasDigits = true;
            lastDigits = key;
            ranks[std::size_t(record)] = rank;
        }
        if (otherLeft) {
            rankOf[std::size_t(sorted[o])] = ++rank;
            lastWasDigits = false;
        }
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (distinctOf[i] >= 0)
            ranks[i] = rankOf[std::size_t(distinctOf[i])];
    }
    return ranks;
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
    return CodePage::decode(r.*bytesOf(field));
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
    m_order.clear();
    m_rowOf.clear();
    m_orderValid = true;
    m_keysValid = {};
    m_currentIndex = -1;
}

void LabelTable::append(const LabelRecord &record)
{
    LabelRecord stored;
    for (int i = 0; i < labelFieldCount; ++i) {
        const auto field = static_cast<LabelField>(i);
        if (const auto member = bytesOf(field))
            stored.*member = cut(record.*member, field);
    }
    stored.OrdemPG = record.OrdemPG;
    m_records.push_back(std::move(stored));
    m_currentIndex = int(m_records.size()) - 1;
    m_keysValid = {};
    if (m_indexFields.empty() && m_orderValid) {
        m_order.push_back(m_currentIndex);
        m_rowOf.push_back(int(m_order.size()) - 1);
    } else {
        invalidateOrder();
    }
}

void LabelTable::appendFields(QByteArrayView local, QByteArrayView ensaio, QByteArrayView parcela,
                              QByteArrayView tratamento, QByteArrayView rep, QByteArrayView ano)
{
    const auto cutTo = [](QByteArrayView value, LabelField field) {
        return value.first(std::min<qsizetype>(value.size(), sizes[indexOf(field)])).toByteArray();
    };
    LabelRecord r;
    r.Local = cutTo(local, LabelField::Local);
    r.Ensaio = cutTo(ensaio, LabelField::Ensaio);
    r.Parcela = cutTo(parcela, LabelField::Parcela);
    r.Tratamento = cutTo(tratamento, LabelField::Tratamento);
    r.Rep = cutTo(rep, LabelField::Rep);
    r.Ano = cutTo(ano, LabelField::Ano);
    r.BarCode.reserve(r.Local.size() + r.Ensaio.size() + r.Parcela.size() + 2);
    r.BarCode.append(r.Local).append('-').append(r.Ensaio).append('-').append(r.Parcela);
    append(r);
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
    m_records.reserve(std::size_t(std::max(records, 0)));
}

void LabelTable::setOrdemPG(int row, std::optional<int> page)
{
    const int index = recordAt(row);
    m_records[std::size_t(index)].OrdemPG = page;
    m_keysValid[indexOf(LabelField::OrdemPG)] = false;
    if (std::find(m_indexFields.begin(), m_indexFields.end(), LabelField::OrdemPG) != m_indexFields.end())
        invalidateOrder();
}

void LabelTable::setIndexFieldNames(const QString &fields)
{
    std::vector<LabelField> parsed;
    for (const QStringView name : QStringView(fields).split(u';', Qt::SkipEmptyParts)) {
        const QStringView trimmed = name.trimmed();
        if (trimmed.isEmpty())
            continue;
        const auto field = fieldByName(trimmed);
        if (!field)
            throw AppError(QStringLiteral("Field '%1' not found").arg(trimmed));
        parsed.push_back(*field);
    }
    m_indexFieldNames = fields;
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
    return m_rowOf[std::size_t(m_currentIndex)];
}

void LabelTable::setCurrentRecord(int row)
{
    if (m_records.empty()) {
        m_currentIndex = -1;
        return;
    }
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

void LabelTable::invalidateOrder()
{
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
                keys[r] = page ? *page : std::numeric_limits<std::int64_t>::min();
            }
            std::vector<std::int64_t> distinct = keys;
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            for (auto &key : keys)
                key = std::lower_bound(distinct.begin(), distinct.end(), key) - distinct.begin();
        } else {
            keys = textRanks(m_records, bytesOf(field));
        }
        m_keysValid[std::size_t(i)] = true;
    }
    return m_keys[std::size_t(i)];
}

void LabelTable::ensureOrder() const
{
    if (m_orderValid)
        return;
    m_order.resize(m_records.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    if (!m_indexFields.empty()) {
        std::vector<const std::vector<std::int64_t> *> keys;
        std::vector<int> widths;
        const int indexWidth = std::bit_width(m_records.size());
        int totalWidth = indexWidth;
        for (const LabelField field : m_indexFields) {
            keys.push_back(&sortKeys(field));
            const std::int64_t top = keys.back()->empty() ? 0 : *std::max_element(keys.back()->begin(), keys.back()->end());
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
                packed[r] = (word << indexWidth) | r;
            }
            std::sort(packed.begin(), packed.end());
            const std::uint64_t indexMask = (std::uint64_t(1) << indexWidth) - 1;
            for (std::size_t row = 0; row < packed.size(); ++row)
                m_order[row] = int(packed[row] & indexMask);
        } else {
            std::sort(m_order.begin(), m_order.end(), [&](int a, int b) {
                for (const auto *k : keys) {
                    if ((*k)[std::size_t(a)] != (*k)[std::size_t(b)])
                        return (*k)[std::size_t(a)] < (*k)[std::size_t(b)];
                }
                return a < b;
            });
        }
    }
    m_rowOf.resize(m_order.size());
    for (std::size_t row = 0; row < m_order.size(); ++row)
        m_rowOf[std::size_t(m_order[row])] = int(row);
    m_orderValid = true;
}
