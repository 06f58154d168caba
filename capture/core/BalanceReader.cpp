#include "BalanceReader.h"

#include "CodePage.h"

namespace {

bool lineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

BalanceReader::BalanceReader(BalanceFormat format)
    : m_format(format)
{
}

void BalanceReader::setFormat(BalanceFormat format)
{
    m_format = format;
    m_found.reset();
    reset();
}

BalanceFormat BalanceReader::effectiveFormat() const
{
    return m_format == BalanceFormat::Automatic ? m_found.value_or(BalanceFormat::Automatic) : m_format;
}

void BalanceReader::reset()
{
    m_partial.clear();
    m_afterCr = false;
}

QString BalanceReader::visible(QByteArrayView raw)
{
    QString text;
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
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
        default: text += QStringLiteral("<x%1>").arg(b, 2, 16, QChar(u'0')).toUpper().replace(u'X', u'x');
        }
    }
    return text;
}

QString BalanceReader::describe(const Line &line)
{
    QString read = QStringLiteral("not a reading");
    if (line.reading) {
        static const char *const states[] = {"no reading", "stable", "unstable", "overload"};
        read = QStringLiteral("\"%1\" %2").arg(line.reading->shown, QLatin1String(states[int(line.reading->state)]));
    }
    return visible(line.raw) + QStringLiteral("  ->  ") + read;
}

QString BalanceReader::classicSlice(QByteArrayView burst)
{
    QByteArrayView line = burst;
    qsizetype stop = burst.size();
    // What follows the last line end is an incomplete line.
    while (stop > 0 && !lineEnd(burst[stop - 1]))
        --stop;
    while (stop > 0) {
        while (stop > 0 && lineEnd(burst[stop - 1]))
            --stop;
        qsizetype start = stop;
        while (start > 0 && !lineEnd(burst[start - 1]))
            --start;
        if (stop > start) {
            line = burst.sliced(start, stop - start);
            break;
        }
    }
    const qsizetype from = qMin<qsizetype>(1, line.size());
    return CodePage::decode(line.sliced(from, qMin<qsizetype>(7, line.size() - from)));
}

BalanceReader::Received BalanceReader::feed(QByteArrayView burst)
{
    Received received;
    if (m_format == BalanceFormat::Classic) {
        received.latest = BalanceReading::classic(classicSlice(burst));
        received.lines.append({burst.toByteArray(), received.latest});
        return received;
    }
    for (const char c : burst) {
        if (!lineEnd(c)) {
            m_afterCr = false;
            m_partial.append(c);
            // Noise without line ends: keep only what could still end a line.
            if (m_partial.size() > longestLine)
                m_partial.remove(0, m_partial.size() - longestLine);
            continue;
        }
        // CR LF is one line end.
        const bool secondHalf = c == '\n' && m_afterCr;
        m_afterCr = c == '\r';
        if (secondHalf)
            continue;
        Line line{m_partial, parseLine(m_partial)};
        m_partial.clear();
        if (line.raw.isEmpty())
            continue;
        if (line.reading)
            received.latest = line.reading;
        received.lines.append(line);
    }
    return received;
}

std::optional<BalanceReading> BalanceReader::parseLine(const QByteArray &bytes)
{
    const QString line = CodePage::decode(bytes);
    if (m_format == BalanceFormat::Automatic && !m_found) {
        m_found = BalanceFormats::recognise(line);
        if (!m_found)
            return std::nullopt;
    }
    return BalanceFormats::parse(effectiveFormat(), line);
}
