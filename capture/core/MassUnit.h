#pragma once

#include <QString>

#include <optional>

// Units of mass as databases and balances name them.
namespace MassUnit {

// "kg" for "kg", "KG", "kilogram", "kilograms"; likewise g, mg, t, lb, oz. Empty
// for a unit that is no mass.
QString symbol(const QString &name);

// Whether a weight in the unit `from` goes into the unit `to`: both are units of
// mass, or the weight has no unit and goes as it is.
bool convertible(const QString &from, const QString &to);

// A weight text ("+0012.500 kg", "12,5") as a plain decimal in the unit
// ("12.500"): as it is when its unit is the same or it has none, else converted
// with enough decimals to keep its resolution. None when it holds no number or
// its unit cannot be converted.
std::optional<QString> decimalIn(const QString &weightText, const QString &unit);

} // namespace MassUnit
