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

BalanceReading BalanceReading::none(const QString &shown)
{
    BalanceReading r;
    r.shown = shown;
    r.weightText = shown;
    return r;
}
