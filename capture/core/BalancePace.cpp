/*
 * Learns from arrival times whether a balance streams. heard keeps the last 16 readings and takes
 * the latest three arrivals of the same value. Their intervals decide the pace: streaming is set
 * once and stays set until forget. staleAfterMs derives from the pace learned.
 */
#include "BalancePace.h"

#include <limits>

void BalancePace::heard(qint64 now, const QString &value)
{
    m_recent.append({now, value});
    if (m_recent.size() > recentLines)
        m_recent.removeFirst();
    // When this value came, the last paceLines times: a weight that changes says nothing of the pace.
    QList<qint64> times;
    for (auto r = m_recent.crbegin(); r != m_recent.crend() && times.size() < paceLines; ++r) {
        if (r->second == value)
            times.prepend(r->first);
    }
    if (times.size() < paceLines)
        return;
    qint64 shortest = std::numeric_limits<qint64>::max(), longest = 0;
    for (qsizetype i = 1; i < times.size(); ++i) {
        const qint64 interval = times[i] - times[i - 1];
        shortest = qMin(shortest, interval);
        longest = qMax(longest, interval);
    }
    // Intervals of 1000 and 1100 ms are fast, giving a pace of 1100. Intervals of 3000 and 3100
    // differ by at most 250, so they are steady. Intervals of 3000 and 5000 change nothing.
    if (longest > fastLineMs && longest - shortest > steadyMs)
        return;
    m_streaming = true;
    m_paceMs = longest;
}

void BalancePace::forget()
{
    m_recent.clear();
    m_streaming = false;
    m_paceMs = 0;
}

qint64 BalancePace::staleAfterMs() const
{
    // For example, a pace of 1500 ms gives 3000 ms, while a pace of 500 ms gives the 2000 ms
    // floor.
    return qMax(streamGapMs, 2 * m_paceMs);
}
