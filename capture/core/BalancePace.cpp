#include "BalancePace.h"

#include <limits>

void BalancePace::heard(qint64 now, const QString &value)
{
    // A new value starts a new run: a weight that changes says nothing of the pace.
    if (value != m_value) {
        m_value = value;
        m_times.clear();
    }
    m_times.append(now);
    if (m_times.size() > paceLines)
        m_times.remove(0, m_times.size() - paceLines);
    if (m_times.size() < paceLines)
        return;
    qint64 shortest = std::numeric_limits<qint64>::max(), longest = 0;
    for (qsizetype i = 1; i < m_times.size(); ++i) {
        const qint64 interval = m_times[i] - m_times[i - 1];
        shortest = qMin(shortest, interval);
        longest = qMax(longest, interval);
    }
    if (longest > fastLineMs && longest - shortest > steadyMs)
        return;
    m_streaming = true;
    m_paceMs = longest;
}

void BalancePace::forget()
{
    m_times.clear();
    m_value.clear();
    m_streaming = false;
    m_paceMs = 0;
}

qint64 BalancePace::staleAfterMs() const
{
    return qMax(streamGapMs, 2 * m_paceMs);
}
