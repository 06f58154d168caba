#include "BalancePace.h"

#include <limits>

void BalancePace::heard(qint64 now, int lines)
{
    for (int i = 0; i < lines; ++i)
        m_times.append(now);
    if (m_times.size() > paceLines)
        m_times.remove(0, m_times.size() - paceLines);
    m_streaming = false;
    if (m_times.size() < paceLines)
        return;
    qint64 shortest = std::numeric_limits<qint64>::max(), longest = 0;
    for (qsizetype i = 1; i < m_times.size(); ++i) {
        const qint64 interval = m_times[i] - m_times[i - 1];
        shortest = qMin(shortest, interval);
        longest = qMax(longest, interval);
    }
    m_streaming = longest <= fastLineMs || longest - shortest <= steadyMs;
    m_paceMs = longest;
}

void BalancePace::forget()
{
    m_times.clear();
    m_streaming = false;
}

qint64 BalancePace::staleAfterMs() const
{
    return qMax(streamGapMs, 2 * m_paceMs);
}
