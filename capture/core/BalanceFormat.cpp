// One small reader per balance family, each as strict about its columns as the
// maker's layout allows, so that Automatic can tell the families apart.
#include "BalanceFormat.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

using State = BalanceReading::State;

// "+00123.45" -> "123.45", "-0000.250" -> "-0.250": the sign only when negative,
// no padding, the decimals as sent.
std::optional<QString> tidyNumber(QStringView field)
{
    // Accepts an optional sign, spaces, digits and an optional point with decimals. It rejects
    // input with no digit at all, such as "", "+" or ".". For example, " - .5" gives "-0.5", and
    // "5." keeps its point as "5.".
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)\\s*([0-9]*)(\\.[0-9]*)?\\s*$"));
    const auto m = number.match(field);
    if (!m.hasMatch() || (m.capturedView(2).isEmpty() && m.capturedView(3).size() < 2))
        return std::nullopt;
    QString whole = m.captured(2);
    // Leading zeros are stripped but one digit is kept, so "000" stays "0".
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const QString sign = m.capturedView(1) == u"-" ? QStringLiteral("-") : QString();
    return sign + whole + m.captured(3);
}

// A weight field whose sign stands apart from it.
std::optional<BalanceReading> signedWeight(QChar sign, QStringView field, const QString &unit, State state)
{
    const auto number = tidyNumber(field);
    if (!number)
        return std::nullopt;
    // The sign column is separate from the number; a '+' or a blank there leaves the tidied number
    // unsigned.
    return BalanceReading::weight(sign == u'-' ? u'-' + *number : *number, unit, state);
}

// A right-justified field of digits and a point, nothing after the last digit.
bool rightJustified(QStringView field)
{
    // Only leading blanks are allowed, and at least one digit is required. "  12.50" passes;
    // "12.50 " and "    " fail.
    static const QRegularExpression digits(QStringLiteral("^ *[0-9.]*[0-9][0-9.]*$"));
    return digits.match(field).hasMatch();
}

std::optional<QString> unitOf(QStringView field, qsizetype longest)
{
    // An empty unit is accepted and returned as "". Several readers below take that to mean the
    // balance left the unit blank while unstable.
    const QStringView unit = field.trimmed();
    if (unit.size() > longest)
        return std::nullopt;
    for (QChar c : unit) {
        if (!c.isLetter() && c != u'%' && c != u'#' && c != u'/')
            return std::nullopt;
    }
    return unit.toString();
}

bool blankAt(QStringView line, qsizetype i)
{
    // A position past the end counts as blank, so a line cut off before its unit column still
    // matches.
    return i >= line.size() || line[i] == u' ';
}

std::optional<BalanceReading> aAndD(QStringView line)
{
    // The header code decides the state: OL carries no number, and US is unstable. For example,
    // "ST,+00123.45  kg" splits into "+00123.45" giving "123.45", and "  kg" giving "kg".
    static const QRegularExpression pattern(QStringLiteral("^(ST|US|QT|OL),(.*)$"));
    const auto m = pattern.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    if (m.capturedView(1) == u"OL")
        return BalanceReading::overload(QStringLiteral("Overload"));
    // 9 characters of signed value, then the unit.
    const QStringView rest = m.capturedView(2);
    const auto number = tidyNumber(rest.left(9));
    const auto unit = unitOf(rest.mid(9), 3);
    if (!number || !unit)
        return std::nullopt;
    return BalanceReading::weight(*number, *unit, m.capturedView(1) == u"US" ? State::Unstable : State::Stable);
}

std::optional<BalanceReading> mtSics(QStringView line)
{
    // "S S     100.00 g" is a stable 100.00 g, and D marks a moving weight. "S I" means busy,
    // while "S +" and "S -" mean over and under range. A missing unit gives "".
    static const QRegularExpression reading(QStringLiteral("^S +([SD]) +([+-]? *[0-9.]+)(?: +(\\S+))? *$"));
    static const QRegularExpression refusal(QStringLiteral("^S +([I+-]) *$"));
    if (const auto m = reading.match(line); m.hasMatch()) {
        const auto number = tidyNumber(m.capturedView(2));
        const auto unit = unitOf(m.capturedView(3), 5);
        if (!number || !unit)
            return std::nullopt;
        return BalanceReading::weight(*number, *unit, m.capturedView(1) == u"S" ? State::Stable : State::Unstable);
    }
    if (const auto m = refusal.match(line); m.hasMatch()) {
        const QStringView kind = m.capturedView(1);
        if (kind == u"I")
            return BalanceReading::none(QStringLiteral("Busy"));
        return kind == u"+" ? BalanceReading::overload(QStringLiteral("Overload")) : BalanceReading::underload(QStringLiteral("Underload"));
    }
    return std::nullopt;
}

// Sign, space, 8 characters of weight, space, 3 of unit (blank while unstable).
std::optional<BalanceReading> sartorius16(QStringView line)
{
    // The words H, High, L and Low are tested before the digit check, which would reject them. For
    // example, "-     0.50" (10 characters, no unit) reads as an unstable -0.50.
    if (line.size() < 10 || line.size() > 14 || !QStringView(u"+- ").contains(line[0]) || line[1] != u' '
        || !blankAt(line, 10))
        return std::nullopt;
    const QStringView field = line.mid(2, 8);
    const QStringView word = field.trimmed();
    if (word == u"H" || word == u"High")
        return BalanceReading::overload(QStringLiteral("Overload"));
    if (word == u"L" || word == u"Low")
        return BalanceReading::underload(QStringLiteral("Underload"));
    const auto unit = unitOf(line.mid(11), 3);
    if (!rightJustified(field) || !unit)
        return std::nullopt;
    return signedWeight(line[0], field, *unit, unit->isEmpty() ? State::Unstable : State::Stable);
}

// A 6-character identification in front of the 16-character line.
std::optional<BalanceReading> sartorius22(QStringView line)
{
    // Accepts 15 to 20 characters and drops the first 6, so what remains must still be 10 to 14
    // long. Because sartorius16 accepts only 10 to 14 characters, no line is read by both.
    if (line.size() <= 14 || line.size() > 20)
        return std::nullopt;
    return sartorius16(line.mid(6));
}

// Blank or M, sign, 10 characters of weight, space, 3 of unit (blank while unstable).
std::optional<BalanceReading> kern(QStringView line)
{
    // Column 0 is blank or M, column 1 the sign (a blank is allowed), columns 2 to 11 the weight,
    // column 12 blank, and the unit follows.
    if (line.size() < 12 || line.size() > 16 || !QStringView(u" M").contains(line[0])
        || !QStringView(u"+- ").contains(line[1]) || !blankAt(line, 12))
        return std::nullopt;
    const QStringView field = line.mid(2, 10);
    const auto unit = unitOf(line.mid(13), 3);
    if (!rightJustified(field) || !unit)
        return std::nullopt;
    return signedWeight(line[1], field, *unit, unit->isEmpty() ? State::Unstable : State::Stable);
}

// Sign, 12 characters of weight, 3 of unit; no stability in this layout.
std::optional<BalanceReading> adam(QStringView line)
{
    // No blank is required between the weight and the unit, and the result is always stable.
    if (line.size() < 13 || line.size() > 16 || !QStringView(u"+-").contains(line[0]))
        return std::nullopt;
    const QStringView field = line.mid(1, 12);
    const auto unit = unitOf(line.mid(13), 3);
    if (!rightJustified(field) || !unit)
        return std::nullopt;
    return signedWeight(line[0], field, *unit, State::Stable);
}

// An optional S or U, then sign, 8 characters of weight and a 1 to 3 letter unit.
std::optional<BalanceReading> shimadzu(QStringView line)
{
    // An S or U prefix is removed first and sets the state; without one, the reading counts as
    // stable. The unit must not be empty.
    State state = State::Stable;
    if (!line.isEmpty() && (line[0] == u'S' || line[0] == u'U')) {
        state = line[0] == u'S' ? State::Stable : State::Unstable;
        line = line.mid(1);
    }
    if (line.size() < 10 || line.size() > 12 || !QStringView(u"+-").contains(line[0]))
        return std::nullopt;
    const QStringView field = line.mid(1, 8);
    const auto unit = unitOf(line.mid(9), 3);
    if (!rightJustified(field) || !unit || unit->isEmpty())
        return std::nullopt;
    return signedWeight(line[0], field, *unit, state);
}

// 12 characters of weight (a minus inside), space, unit, then "?" while unstable.
std::optional<BalanceReading> ohaus(QStringView line)
{
    // The first 12 columns hold the weight, with a minus allowed just before the digits, and
    // column 12 must be blank. The first word after it is the unit, and is required. A "?"
    // anywhere after the unit marks the reading unstable; index > 0 keeps a "?" in the unit's
    // place from counting.
    static const QRegularExpression field(QStringLiteral("^ *-?[0-9.]*[0-9][0-9.]*$"));
    if (line.size() < 14 || !field.match(line.left(12)).hasMatch() || line[12] != u' ')
        return std::nullopt;
    const QList<QStringView> rest = line.mid(13).split(u' ', Qt::SkipEmptyParts);
    const auto unit = unitOf(rest.value(0), 5);
    if (!unit || unit->isEmpty())
        return std::nullopt;
    const auto number = tidyNumber(line.left(12));
    if (!number)
        return std::nullopt;
    const bool unstable = rest.indexOf(u"?") > 0;
    return BalanceReading::weight(*number, *unit, unstable ? State::Unstable : State::Stable);
}

} // namespace

double LineSettings::characterMs() const
{
    // Counts the start bit, data bits, parity bit (if any) and stop bits. For example, 1200 baud
    // with 7 data bits, odd parity and 1 stop bit is 10 bits, about 8.33 ms per character.
    return (1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits) * 1000.0 / baudRate;
}

int LineSettings::burstQuietMs() const
{
    // At 1200 baud and 10 bits, three characters take 25 ms, so the 150 ms floor applies. Only a
    // 10-bit line under 200 baud would exceed the floor.
    return qMax(150, int(std::ceil(3 * characterMs())));
}

QString LineSettings::parityName() const
{
    switch (parity) {
    case 'E': return QStringLiteral("even");
    case 'O': return QStringLiteral("odd");
    case 'M': return QStringLiteral("mark");
    case 'S': return QStringLiteral("space");
    // 'N' and any unrecognised character are both named none.
    default: return QStringLiteral("none");
    }
}

namespace BalanceFormats {

const QList<BalanceFormatInfo> &all()
{
    // info() indexes this table by the enum value, so its entries must stay in the enum's order.
    // std::nullopt means no factory line settings are given.
    static const QList<BalanceFormatInfo> formats{
        {BalanceFormat::Classic, "classic", QStringLiteral("Characters 2 to 8"), false, {}, LineSettings{2400, 8, 'N', 1, false}},
        {BalanceFormat::AnD, "and", QStringLiteral("A&D standard format"), true, "S\r\n", LineSettings{2400, 7, 'E', 1, false}},
        {BalanceFormat::MtSics, "mt-sics", QStringLiteral("Mettler Toledo MT-SICS"), true, "S\r\n", LineSettings{9600, 8, 'N', 1, false}},
        {BalanceFormat::Sartorius16, "sartorius16", QStringLiteral("Sartorius SBI, 16 characters"), true, "\x1bP",
         LineSettings{1200, 7, 'O', 1, true}},
        {BalanceFormat::Sartorius22, "sartorius22", QStringLiteral("Sartorius SBI, 22 characters"), true, "\x1bP",
         LineSettings{1200, 7, 'O', 1, true}},
        {BalanceFormat::Ohaus, "ohaus", QStringLiteral("Ohaus"), true, "SP\r\n", std::nullopt},
        {BalanceFormat::Kern, "kern", QStringLiteral("Kern"), true, "s", LineSettings{4800, 8, 'N', 1, false}},
        {BalanceFormat::Shimadzu, "shimadzu", QStringLiteral("Shimadzu standard format"), true, {}, std::nullopt},
        {BalanceFormat::Adam, "adam", QStringLiteral("Adam"), false, {}, LineSettings{4800, 8, 'N', 1, false}},
        {BalanceFormat::Automatic, "auto", QStringLiteral("Automatic"), true, {}, std::nullopt},
    };
    return formats;
}

const BalanceFormatInfo &info(BalanceFormat format)
{
    // at() asserts that the index is in range.
    return all().at(qsizetype(format));
}

std::optional<BalanceFormat> byKey(QStringView key)
{
    for (const BalanceFormatInfo &f : all()) {
        // The match is exact and case-sensitive: "Kern" finds nothing, while "kern" finds the Kern
        // format.
        if (key == QLatin1String(f.key))
            return f.format;
    }
    return std::nullopt;
}

std::optional<BalanceReading> parse(BalanceFormat format, QStringView line)
{
    switch (format) {
    case BalanceFormat::AnD: return aAndD(line);
    case BalanceFormat::MtSics: return mtSics(line);
    case BalanceFormat::Sartorius16: return sartorius16(line);
    case BalanceFormat::Sartorius22: return sartorius22(line);
    case BalanceFormat::Ohaus: return ohaus(line);
    case BalanceFormat::Kern: return kern(line);
    case BalanceFormat::Shimadzu: return shimadzu(line);
    case BalanceFormat::Adam: return adam(line);
    case BalanceFormat::Classic:
    case BalanceFormat::Automatic: break;
    }
    // Classic and Automatic have no line reader here, so they fall through to nothing.
    return std::nullopt;
}

std::optional<BalanceFormat> recognise(std::initializer_list<QStringView> lines)
{
    // When more than one format reads every line, this order decides which one wins. An empty list
    // is read by every format, so it gives AnD, the first one tried.
    static const BalanceFormat order[] = {BalanceFormat::AnD, BalanceFormat::MtSics, BalanceFormat::Sartorius22,
                                          BalanceFormat::Sartorius16, BalanceFormat::Kern, BalanceFormat::Adam,
                                          BalanceFormat::Shimadzu, BalanceFormat::Ohaus};
    for (BalanceFormat f : order) {
        if (std::all_of(lines.begin(), lines.end(), [f](QStringView line) { return parse(f, line).has_value(); }))
            return f;
    }
    return std::nullopt;
}

} // namespace BalanceFormats
