#include "BalanceReading.h"

BalanceReading BalanceReading::classic(const QString &slice)
{
    BalanceReading r;
    r.state = State::Stable;
    r.shown = slice;
    r.weightText = slice;
    r.value = slice.trimmed().toDouble();
    return r;
}

BalanceReading BalanceReading::weight(const QString &number, const QString &unit, State state)
{
    BalanceReading r;
    r.state = state;
    r.value = number.toDouble();
    r.unit = unit;
    r.shown = unit.isEmpty() ? number : number + u' ' + unit;
    r.weightText = number + unit;
    return r;
}

BalanceReading BalanceReading::overload(const QString &shown)
{
    BalanceReading r;
    r.state = State::Overload;
    r.shown = shown;
    return r;
}

BalanceReading BalanceReading::underload(const QString &shown)
{
    BalanceReading r = overload(shown);
    r.state = State::Underload;
    return r;
}

BalanceReading BalanceReading::unreadable(const QString &visible)
{
    BalanceReading r;
    r.state = State::Unreadable;
    r.shown = visible;
    return r;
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
    BalanceReading r = weight(weightText.left(weightText.size() - unit.size()), newUnit, state);
    r.value = value;
    return r;
}
