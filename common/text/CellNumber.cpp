/*
 * Turns a workbook's number into the full-digit text callers take as a code: fromStored reads the
 * cell's stored text, keeping pure digit strings exact and sending anything else through text,
 * which refuses values past 2^53.
 */
#include "CellNumber.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>

namespace CellNumber {

std::optional<QByteArray> text(double number)
{
    if (!std::isfinite(number) || std::abs(number) > exactLimit)
        return std::nullopt;
    // A whole double within the limit fits qint64 exactly, so 1.0E15 prints as 1000000000000000
    // with no exponent.
    if (std::floor(number) == number)
        return QByteArray::number(qint64(number));
    return QString::number(number, 'f', QLocale::FloatingPointShortest).toLatin1();
}

std::optional<QByteArray> fromStored(QByteArrayView stored)
{
    const QByteArrayView digits = stored.trimmed();
    const QByteArrayView unsignedDigits = digits.startsWith('-') || digits.startsWith('+') ? digits.sliced(1) : digits;
    // Pure digits are read as an integer, not through a double, so 9007199254740993 is refused
    // rather than rounded down to 2^53.
    if (!unsignedDigits.isEmpty()
        && std::all_of(unsignedDigits.begin(), unsignedDigits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        bool ok = false;
        const qlonglong whole = digits.toLongLong(&ok);
        constexpr qlonglong limit = qlonglong(1) << 53;
        if (!ok || whole > limit || whole < -limit)
            return std::nullopt;
        return QByteArray::number(whole);
    }
    bool ok = false;
    const double number = digits.toDouble(&ok);
    if (!ok)
        return stored.toByteArray();
    return text(number);
}

} // namespace CellNumber
