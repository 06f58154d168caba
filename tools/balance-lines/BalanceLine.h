#pragma once

#include "BalanceFormat.h"

#include <QByteArray>
#include <QString>

// What a balance of each family sends, laid out column by column as the makers'
// manuals show it. Written apart from the readers in the core, so that reading
// back what is written here checks them; used by scale-sim and the tests.
namespace BalanceLine {

struct Sample
{
    enum class Kind { Stable, Unstable, Overload };
    double value = 12.34;
    int decimals = 2;
    QString unit = QStringLiteral("g");
    Kind kind = Kind::Stable;
};

// One line with its CR LF; empty when the family documents no such line
// (an overload of a family without one).
QByteArray render(BalanceFormat format, const Sample &sample);

// The weight text a register keeps for the sample: "-0.250kg"; without the unit
// for the families that leave it blank while unstable.
QString expectedWeightText(BalanceFormat format, const Sample &sample);

} // namespace BalanceLine
