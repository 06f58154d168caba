/*
 * Builds balance readings through factory functions. classic keeps the slice as sent and derives
 * the number from it. weight builds the display text and the register text from a number and a
 * unit. The states without a weight carry only their display text. inUnit rebuilds a reading in
 * another unit, and lastDigit gives the resolution that the register text shows.
 */
#include "BalanceReading.h"

#include <cmath>

namespace {

// A state the display shows, with no weight to keep.
BalanceReading withoutWeight(BalanceReading::State state, const QString &shown)
{
    BalanceReading r;
    r.state = state;
    r.shown = shown;
    return r;
}

} // namespace

BalanceReading BalanceReading::classic(const QString &slice)
{
    BalanceReading r;
    r.state = State::Stable;
    r.shown = slice;
    r.weightText = slice;
    // The number without its unit, a comma read as a point: "0012,5 g" weighs 12.5.
    QString number = slice.trimmed();
    // Only trailing letters are removed. Trimmed "0012,5 g" loses "g", then its spaces, and
    // becomes "0012.5", which is 12.5. Any text that is still not a number reads as 0.
    while (!number.isEmpty() && number.back().isLetter())
        number.chop(1);
    number.remove(u' ');
    r.value = number.replace(u',', u'.').toDouble();
    return r;
}

BalanceReading BalanceReading::weight(const QString &number, const QString &unit, State state)
{
    BalanceReading r;
    r.state = state;
    r.value = number.toDouble();
    r.unit = unit;
    // The display text separates number and unit with a space; weightText does not, so it stays
    // one item of a register line.
    r.shown = unit.isEmpty() ? number : number + u' ' + unit;
    r.weightText = number + unit;
    return r;
}

BalanceReading BalanceReading::overload(const QString &shown)
{
    return withoutWeight(State::Overload, shown);
}

BalanceReading BalanceReading::underload(const QString &shown)
{
    return withoutWeight(State::Underload, shown);
}

BalanceReading BalanceReading::unreadable(const QString &visible)
{
    return withoutWeight(State::Unreadable, visible);
}

BalanceReading BalanceReading::none(const QString &shown)
{
    BalanceReading r;
    r.shown = shown;
    r.weightText = shown;
    return r;
}

bool BalanceReading::notMass() const
{
    return unit.compare(u"PC", Qt::CaseInsensitive) == 0 || unit.compare(u"PCS", Qt::CaseInsensitive) == 0
        || unit == u"%";
}

BalanceReading BalanceReading::inUnit(const QString &newUnit) const
{
    // Cuts the old unit's length off the end of weightText to recover the number. value is copied
    // over, not parsed again.
    BalanceReading r = weight(weightText.left(weightText.size() - unit.size()), newUnit, state);
    r.value = value;
    return r;
}

double BalanceReading::lastDigit() const
{
    // The digits after the point or comma of the number, a unit after it set aside.
    QStringView number = QStringView(weightText).trimmed();
    while (!number.isEmpty() && !number.back().isDigit())
        number.chop(1);
    const qsizetype point = qMax(number.lastIndexOf(u'.'), number.lastIndexOf(u','));
    // "12.34kg" becomes "12.34" once the unit is chopped; the point is at index 2 of 5 characters,
    // so 10^-(5-2-1) = 0.01. With no point or comma the result is 1.
    return point < 0 ? 1.0 : std::pow(10.0, -double(number.size() - point - 1));
}
