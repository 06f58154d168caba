/*
 * Turns unit names into mass symbols and rewrites a weight text as a plain decimal in another
 * unit. WeightValue splits the number from its unit, and WeightCheck converts it. The output keeps
 * the source number's decimals plus as many as the unit factor needs.
 */
#include "MassUnit.h"

#include "WeightCheck.h"
#include "WeightValue.h"

#include <cmath>

namespace MassUnit {

QString symbol(const QString &name)
{
    // Case and outer spaces are ignored: " KG " and "Kilograms" both give "kg".
    const QString n = name.trimmed().toLower();
    static const QList<std::pair<QString, QStringList>> names = {
        {QStringLiteral("kg"), {"kg", "kgs", "kilogram", "kilograms", "kilogramme", "kilogrammes"}},
        {QStringLiteral("g"), {"g", "gr", "gram", "grams", "gramme", "grammes"}},
        {QStringLiteral("mg"), {"mg", "milligram", "milligrams"}},
        {QStringLiteral("t"), {"t", "tonne", "tonnes", "metric ton", "metric tons"}},
        {QStringLiteral("lb"), {"lb", "lbs", "pound", "pounds"}},
        {QStringLiteral("oz"), {"oz", "ounce", "ounces"}},
    };
    for (const auto &[symbol, spellings] : names) {
        if (spellings.contains(n))
            return symbol;
    }
    return {};
}

bool convertible(const QString &from, const QString &to)
{
    // A weight without a unit passes whatever `to` is; otherwise both names must be masses.
    return from.isEmpty() || (!symbol(from).isEmpty() && !symbol(to).isEmpty());
}

std::optional<QString> decimalIn(const QString &weightText, const QString &unit)
{
    const auto weight = WeightValue::parse(weightText);
    if (!weight)
        return std::nullopt;
    const QString from = symbol(weight->unit);
    const QString to = symbol(unit);
    // With no unit or the same symbol, the number goes out unchanged and keeps its own decimals.
    if (weight->unit.isEmpty() || (!from.isEmpty() && from == to))
        return weight->number;
    if (!convertible(weight->unit, unit))
        return std::nullopt;
    const auto value = WeightCheck::inUnit(weight->number + from, to);
    // Converting 1 of the source unit gives the factor that decides the extra decimals.
    const auto one = WeightCheck::inUnit(QStringLiteral("1") + from, to);
    if (!value || !one)
        return std::nullopt;
    const qsizetype dot = weight->number.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(weight->number.size() - dot - 1);
    // The extra decimals are ceil(-log10(factor)) and never below zero; the epsilon keeps an exact
    // power of ten from rounding up. "12.5 g" into kg has factor 0.001, so 1 + 3 = 4 decimals,
    // giving "0.0125". Into g, "12.5 kg" gets 0 more, giving "12500.0".
    const int more = std::max(0, int(std::ceil(-std::log10(*one) - 1e-9)));
    return QString::number(*value, 'f', decimals + more);
}

} // namespace MassUnit
