/*
 * Lays out a balance reading as the line each family sends, and the weight text a reader should
 * keep from it. render picks the family's layout from the sample's kind and builds it from shared
 * pieces: magnitude, sign and unit. expectedWeightText uses the same magnitude and minus rule, so
 * the line written and the text expected agree digit for digit.
 */
#include "BalanceLine.h"

#include <cmath>

namespace BalanceLine {

namespace {

using Kind = Sample::Kind;

QByteArray magnitude(const Sample &s)
{
    // Unsigned fixed-point at s.decimals: -0.25 at 3 decimals gives "0.250". Each layout adds its
    // own sign.
    return QByteArray::number(std::fabs(s.value), 'f', s.decimals);
}

// Decided on the rounded text: -0.004 at 2 decimals gives "0.00", so it goes out with "+" or with
// no sign.
bool negative(const Sample &s)
{
    // A value that rounds to zero is sent without a minus.
    return s.value < 0 && magnitude(s).toDouble() != 0;
}

QByteArray sign(const Sample &s)
{
    return negative(s) ? "-" : "+";
}

QByteArray unit(const Sample &s)
{
    return s.unit.toLatin1();
}

// The families that leave the unit blank while the weight moves.
bool blankUnitWhileUnstable(BalanceFormat format)
{
    return format == BalanceFormat::Sartorius16 || format == BalanceFormat::Sartorius22 || format == BalanceFormat::Kern;
}

QByteArray sartorius16(const Sample &s)
{
    if (s.kind == Kind::Overload)
        return "+ " + QByteArray("High").rightJustified(8, ' ') + "    \r\n";
    const QByteArray u = s.kind == Kind::Unstable ? QByteArray() : unit(s);
    // Stable 12.34 g gives "+    12.34 g  " CR LF. A magnitude wider than 8 is not cut, so the
    // line grows.
    return sign(s) + " " + magnitude(s).rightJustified(8, ' ') + " " + u.leftJustified(3, ' ') + "\r\n";
}

} // namespace

// Automatic gives an empty line, and so does an overload in a family that has no overload line.
QByteArray render(BalanceFormat format, const Sample &s)
{
    const bool overload = s.kind == Kind::Overload;
    const bool unstable = s.kind == Kind::Unstable;
    switch (format) {
    case BalanceFormat::Classic:
        if (overload)
            return {};
        return sign(s) + magnitude(s).rightJustified(7, '0') + "\r\n";
    case BalanceFormat::AnD:
        if (overload)
            return "OL,+9999999E+19\r\n";
        // Stable -1.5 kg at 2 decimals gives "ST,-00001.50 kg" CR LF.
        return QByteArray(unstable ? "US," : "ST,") + sign(s) + magnitude(s).rightJustified(8, '0')
            + unit(s).rightJustified(3, ' ') + "\r\n";
    case BalanceFormat::MtSics:
        if (overload)
            return "S +\r\n";
        // The minus sits against the digits, and the two are right-aligned together in 10. A
        // positive weight has no sign.
        return QByteArray(unstable ? "S D " : "S S ") + (negative(s) ? "-" + magnitude(s) : magnitude(s)).rightJustified(10, ' ')
            + " " + unit(s) + "\r\n";
    case BalanceFormat::Sartorius16:
        return sartorius16(s);
    case BalanceFormat::Sartorius22:
        return "N     " + sartorius16(s);
    case BalanceFormat::Ohaus:
        if (overload)
            return {};
        return (negative(s) ? "-" + magnitude(s) : magnitude(s)).rightJustified(12, ' ') + " " + unit(s).leftJustified(5, ' ')
            + " " + (unstable ? "?" : " ") + " G\r\n";
    case BalanceFormat::Kern:
        if (overload)
            return {};
        return " " + sign(s) + magnitude(s).rightJustified(10, ' ') + " "
            + (unstable ? QByteArray() : unit(s)).leftJustified(3, ' ') + "\r\n";
    case BalanceFormat::Shimadzu:
        if (overload)
            return {};
        return QByteArray(unstable ? "U" : "S") + sign(s) + magnitude(s).rightJustified(8, ' ')
            + unit(s).rightJustified(2, ' ') + "\r\n";
    case BalanceFormat::Adam:
        if (overload)
            return {};
        return sign(s) + magnitude(s).rightJustified(12, ' ') + unit(s).rightJustified(3, ' ') + "\r\n";
    case BalanceFormat::Automatic:
        break;
    }
    return {};
}

// Rounds as render does: -0.004 at 2 decimals in g gives "0.00g".
QString expectedWeightText(BalanceFormat format, const Sample &s)
{
    const QString number = QString::fromLatin1((negative(s) ? "-" : "") + magnitude(s));
    if (s.kind == Kind::Unstable && blankUnitWhileUnstable(format))
        return number;
    return number + s.unit;
}

} // namespace BalanceLine
