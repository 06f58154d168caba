/*
 * Converts weight texts into the trait's unit and decides whether a weight needs the operator's
 * confirmation before it is recorded. The range check comes first, with a slack of a thousandth of
 * the weight's last digit. Once the trial holds `unchecked` convertible weights, a
 * median-absolute-deviation test follows. The helpers are static, and question only reads
 * m_settings.
 */
#include "WeightCheck.h"

#include "WeightValue.h"

#include <algorithm>
#include <cmath>

namespace {

// Grams in one of the unit; none for a unit that is no mass.
std::optional<double> grams(const QString &unit)
{
    // Units are compared in lower case, so "KG" and "kg" are the same.
    const QString u = unit.toLower();
    if (u == u"g")
        return 1.0;
    if (u == u"kg")
        return 1000.0;
    if (u == u"mg")
        return 0.001;
    if (u == u"t")
        return 1e6;
    if (u == u"lb")
        return 453.59237;
    if (u == u"oz")
        return 28.349523125;
    return std::nullopt;
}

// What one of `from` is in `to`.
std::optional<double> factor(const QString &from, const QString &to)
{
    // An empty unit on either side, or the same name on both sides, gives 1.0 even when the name
    // is not a mass.
    if (from.isEmpty() || to.isEmpty() || from.compare(to, Qt::CaseInsensitive) == 0)
        return 1.0;
    const auto f = grams(from);
    const auto t = grams(to);
    if (!f || !t)
        return std::nullopt;
    // Example: kg to g gives 1000 / 1 = 1000, and lb to kg gives 0.45359237.
    return *f / *t;
}

QString number(double value)
{
    // Ten significant digits in the shortest form.
    return QString::number(value, 'g', 10);
}

} // namespace

std::optional<double> WeightCheck::inUnit(const QString &weightText, const QString &unit)
{
    const auto weight = WeightValue::parse(weightText);
    if (!weight)
        return std::nullopt;
    const auto f = factor(weight->unit, unit);
    if (!f)
        return std::nullopt;
    // Example: "1.5 kg" in g gives 1.5 * 1000 = 1500.
    return weight->number.toDouble() * *f;
}

double WeightCheck::resolution(const QString &weightText, const QString &unit)
{
    const auto weight = WeightValue::parse(weightText);
    if (!weight)
        return 0;
    const qsizetype point = weight->number.indexOf(u'.');
    // Decimals are counted in the text: "12.340" has 3, giving 0.001. An unconvertible unit leaves
    // the step unscaled.
    const qsizetype decimals = point < 0 ? 0 : weight->number.size() - point - 1;
    return std::pow(10.0, -double(decimals)) * factor(weight->unit, unit).value_or(1.0);
}

double WeightCheck::median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    const qsizetype half = values.size() / 2;
    // nth_element puts the upper middle value at half and leaves no larger value before it. For an
    // even size, the lower middle is therefore the largest of the first half: {4,1,3,2} gives 3
    // and 2, so 2.5.
    std::nth_element(values.begin(), values.begin() + half, values.end());
    const double upper = values[half];
    if (values.size() % 2 != 0)
        return upper;
    return (*std::max_element(values.begin(), values.begin() + half) + upper) / 2;
}

QString WeightCheck::question(const QString &plot, const QString &weightText, const QStringList &trial) const
{
    const auto weight = inUnit(weightText, m_settings.unit);
    // A weight that cannot be converted is never asked about.
    if (!weight)
        return {};
    QList<double> values;
    for (const QString &text : trial)
        if (const auto value = inUnit(text, m_settings.unit))
            values << *value;
    const QString unit = m_settings.unit.isEmpty() ? QString() : u' ' + m_settings.unit;
    const double middle = median(values);
    const QString medianText = values.isEmpty() ? QStringLiteral("the trial has no weight yet")
                                                : QStringLiteral("the trial's median is %1%2").arg(number(middle), unit);
    const QString ask = QStringLiteral("Plot %1 weighs %2, %3. Record it?").arg(plot, weightText.trimmed());

    // A weight at a limit passes, whatever the binary fractions make of it.
    const double slack = resolution(weightText, m_settings.unit) / 1000;
    const bool under = m_settings.minimum && *weight < *m_settings.minimum - slack;
    const bool over = m_settings.maximum && *weight > *m_settings.maximum + slack;
    if (under || over)
        return ask.arg((under ? QStringLiteral("under the trait's minimum of %1%2").arg(number(*m_settings.minimum), unit)
                              : QStringLiteral("over the trait's maximum of %1%2").arg(number(*m_settings.maximum), unit))
                       + QStringLiteral(" (%1)").arg(medianText));

    // Counts only the converted trial weights; below 20, the range alone decides.
    if (values.size() < unchecked)
        return {};
    QList<double> deviations;
    for (const double value : values)
        deviations << std::abs(value - middle);
    double mad = median(deviations);
    // The MAD is 0 when more than half the weights are equal. Example: twenty at 12.34 with 5
    // deviations give 0.01, so 12.39 passes (0.05 ≤ 0.05001) while 12.40 is asked about.
    if (mad == 0)
        mad = resolution(weightText, m_settings.unit);
    if (std::abs(*weight - middle) <= m_settings.deviations * mad + slack)
        return {};
    return ask.arg(QStringLiteral("more than %1 median absolute deviations (%2%3) from the trial's median of %4%3")
                       .arg(number(m_settings.deviations), number(mad), unit, number(middle)));
}
