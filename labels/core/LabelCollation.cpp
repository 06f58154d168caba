#include "LabelCollation.h"

#include "CodePage.h"
#include "LabelCollationOrder.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace {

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

// Every run of digits as wide as the widest number, so that characters in
// order are numbers in order.
QByteArray numbersPadded(const QByteArray &value)
{
    constexpr qsizetype width = 20;
    QByteArray padded;
    for (qsizetype i = 0; i < value.size();) {
        if (value[i] < '0' || value[i] > '9') {
            padded += value[i++];
            continue;
        }
        qsizetype end = i;
        while (end < value.size() && value[end] >= '0' && value[end] <= '9')
            ++end;
        padded += QByteArray(std::max<qsizetype>(0, width - (end - i)), '0') + value.sliced(i, end - i);
        i = end;
    }
    return padded;
}

// Each distinct value is collated once; values of digits only are ordered as
// numbers and merged in.
} // namespace

std::vector<std::int64_t> textRanks(const std::vector<LabelRecord> &records, QByteArray LabelRecord::*member,
                                    bool numbers)
{
    std::vector<QByteArray> padded;
    if (numbers) {
        padded.reserve(records.size());
        for (const LabelRecord &r : records)
            padded.push_back(numbersPadded(r.*member));
    }
    const auto valueOf = [&](int record) -> const QByteArray & {
        return numbers ? padded[std::size_t(record)] : records[std::size_t(record)].*member;
    };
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
    const std::function<int(int, int)> collate = collationOf(collator, collated);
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

