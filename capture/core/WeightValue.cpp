/*
 * Turns a weight text into a canonical number and unit with one anchored pattern, then strips
 * leading zeros and drops the sign of any value that is zero.
 */
#include "WeightValue.h"

#include <QRegularExpression>

std::optional<WeightValue> WeightValue::parse(QStringView text)
{
    static const QRegularExpression weight(QStringLiteral(R"(^\s*([+-]?)\s*(\d*)(?:[.,](\d+))?\s*([A-Za-z]*)\s*$)"));
    const QRegularExpressionMatch m = weight.match(text.toString());
    // A text with neither whole digits nor decimals, such as a lone sign or unit, is no weight.
    if (!m.hasMatch() || (m.capturedView(2).isEmpty() && m.capturedView(3).isEmpty()))
        return std::nullopt;
    QString whole = m.captured(2);
    // Example: "-007,50 kg" gives whole "7", number "-7.50", unit "kg"; "-0.0" keeps its single
    // zero and loses its sign, giving "0.0".
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString number = whole;
    if (m.capturedLength(3) > 0)
        number += u'.' + m.captured(3);
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    const bool zero = !number.contains(nonZero);
    if (m.capturedView(1) == u"-" && !zero)
        number.prepend(u'-');
    return WeightValue{number, m.captured(4)};
}
