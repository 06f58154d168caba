/*
 * Turns raw bytes from the balance into lines and readings. feed appends each burst to m_partial
 * and cuts a line at each line end. m_partialWhole records whether that line's start was seen, and
 * only such whole lines are read: by classicSlice in Classic, otherwise by parseLine. In
 * Automatic, parseLine waits until two lines in a row are recognised before it settles on a
 * format, then parses with it and carries the last unit sent. setFormat and reset clear this
 * state, and afterQuiet marks the next byte as a line start.
 */
#include "BalanceReader.h"

#include "CodePage.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

constexpr char stx = 0x02;
constexpr char etx = 0x03;

bool printable(char c)
{
    // Printable ASCII only: DEL (0x7F) and every byte of 0x80 or more fail.
    return c >= 0x20 && c < 0x7F;
}

// What a weight holds: a sign, digits with one point or comma, spaces, and a unit
// after the number. Noise at a wrong speed ("Z*j") holds something else.
bool holdsWeight(QByteArrayView slice)
{
    static const QRegularExpression weight(QStringLiteral("^ *[+-]? *[0-9]*[.,]?[0-9]* *[A-Za-z]* *$"));
    // At least one digit is required because the pattern alone also matches a slice of spaces or a
    // bare unit.
    return std::any_of(slice.begin(), slice.end(), [](char c) { return c >= '0' && c <= '9'; })
        && weight.match(QLatin1StringView(slice.data(), slice.size())).hasMatch();
}

} // namespace

BalanceReader::BalanceReader(BalanceFormat format)
    : m_format(format)
{
}

void BalanceReader::setFormat(BalanceFormat format)
{
    m_format = format;
    reset();
}

BalanceFormat BalanceReader::effectiveFormat() const
{
    // Before Automatic has recognised anything, this returns Automatic itself.
    return m_format == BalanceFormat::Automatic ? m_found.value_or(BalanceFormat::Automatic) : m_format;
}

void BalanceReader::reset()
{
    m_found.reset();
    m_previousLine.clear();
    m_partial.clear();
    m_partialWhole = false;
    m_afterCr = false;
    m_lineEndSeen = false;
    m_unit.clear();
}

void BalanceReader::startLine()
{
    m_partial.clear();
    // Whatever arrives next starts a fresh line, so that line counts as whole.
    m_partialWhole = true;
    m_afterCr = false;
}

QString BalanceReader::visible(QByteArrayView raw)
{
    QString text;
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above go through the code page one at a time, like printable ASCII.
        if (b >= 0x20 && b != 0x7F) {
            text += CodePage::decode(QByteArrayView(&c, 1));
            continue;
        }
        switch (b) {
        case '\r': text += QStringLiteral("<CR>"); break;
        case '\n': text += QStringLiteral("<LF>"); break;
        case 0x02: text += QStringLiteral("<STX>"); break;
        case 0x03: text += QStringLiteral("<ETX>"); break;
        case 0x1B: text += QStringLiteral("<ESC>"); break;
        // 0x1F gives "<x1F>": toUpper would turn the x into X as well, so replace puts the
        // lowercase x back.
        default: text += QStringLiteral("<x%1>").arg(b, 2, 16, QChar(u'0')).toUpper().replace(u'X', u'x');
        }
    }
    return text;
}

QString BalanceReader::describe(const Line &line)
{
    QString read = QStringLiteral("not a reading");
    if (line.reading) {
        // The names are indexed by State, so they must stay in the enum's order, None to
        // Unreadable.
        static const char *const states[] = {"no reading", "stable", "unstable", "overload", "underload", "unreadable"};
        read = QStringLiteral("\"%1\" %2").arg(line.reading->shown, QLatin1String(states[int(line.reading->state)]));
    }
    return visible(line.raw) + QStringLiteral("  ->  ") + read;
}

BalanceReading BalanceReader::classicSlice(QByteArrayView line)
{
    // The guard keeps sliced in range: an empty line gives an empty slice, which holds no digit
    // and so reads as unreadable.
    const qsizetype from = qMin<qsizetype>(1, line.size());
    const QByteArrayView slice = line.sliced(from, qMin<qsizetype>(7, line.size() - from));
    if (!std::all_of(slice.begin(), slice.end(), printable) || !holdsWeight(slice))
        return BalanceReading::unreadable(visible(slice));
    return BalanceReading::classic(CodePage::decode(slice));
}

BalanceReader::Received BalanceReader::feed(QByteArrayView burst, bool afterQuiet)
{
    Received received;
    const bool classic = m_format == BalanceFormat::Classic;
    if (afterQuiet)
        startLine();
    bool lineEnd = false;
    for (const char c : burst) {
        // ETX ends a line only under the classic rule; other formats keep it as data.
        if (c != '\r' && c != '\n' && !(classic && c == etx)) {
            m_afterCr = false;
            m_partial.append(c);
            // Noise without line ends: keep only what could still end a line.
            if (m_partial.size() > longestLine) {
                // Only the last 256 bytes are kept, so the line's start is lost and it can no
                // longer count as whole.
                m_partial.remove(0, m_partial.size() - longestLine);
                m_partialWhole = false;
            }
            continue;
        }
        lineEnd = true;
        // CR LF is one line end.
        const bool secondHalf = c == '\n' && m_afterCr;
        m_afterCr = c == '\r';
        if (secondHalf)
            continue;
        QByteArray raw = std::exchange(m_partial, QByteArray());
        // The next line begins right after this line end, so it starts as whole.
        bool whole = std::exchange(m_partialWhole, true);
        // An indicator's STX ... ETX frame: its content, whole wherever it began.
        if (const qsizetype start = raw.lastIndexOf(stx); c == etx && start >= 0) {
            raw.remove(0, start + 1);
            whole = true;
        }
        // Empty lines, such as the gap in CR CR or the one after STX ETX, give neither a line nor
        // a reading.
        if (raw.isEmpty())
            continue;
        Line line{raw, std::nullopt};
        // A line that is not whole still goes to the raw view, without a reading.
        if (whole)
            line.reading = classic ? classicSlice(raw) : parseLine(raw);
        if (line.reading)
            received.latest = line.reading;
        received.lines.append(line);
    }
    // Once any line end has arrived it stays seen until reset, so a later burst with no line end
    // is held as part of a line.
    m_lineEndSeen = m_lineEndSeen || lineEnd;
    if (classic && !m_lineEndSeen) {
        // A balance that sends no line end: each burst is one reading, as it always was.
        startLine();
        // The burst's bytes also went into m_partial; startLine above drops them, so they are not
        // read a second time.
        received.latest = classicSlice(burst);
        received.lines.append({burst.toByteArray(), received.latest});
    }
    return received;
}

std::optional<BalanceReading> BalanceReader::parseLine(const QByteArray &bytes)
{
    const QString line = CodePage::decode(bytes);
    if (m_format == BalanceFormat::Automatic && !m_found) {
        // The first line is only stored. After that, each line is checked together with the one
        // before it until a format is recognised.
        const QString previous = CodePage::decode(std::exchange(m_previousLine, bytes));
        if (previous.isEmpty())
            return std::nullopt;
        m_found = BalanceFormats::recognise({previous, line});
        if (!m_found)
            return std::nullopt;
    }
    std::optional<BalanceReading> reading = BalanceFormats::parse(effectiveFormat(), line);
    // Unit carry-over: "12.5 g" followed by "12.7" gives 12.7 in g. A blank unit before any unit
    // has been sent stays blank.
    if (reading && reading->hasWeight()) {
        if (!reading->unit.isEmpty())
            m_unit = reading->unit;
        else if (!m_unit.isEmpty())
            reading = reading->inUnit(m_unit);
    }
    return reading;
}
