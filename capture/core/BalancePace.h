#pragma once

#include <QList>
#include <QString>

#include <utility>

// How a balance sends: repeating its reading at a steady pace of its own (streaming),
// or once per reading (a print key, or send-on-stable at the crew's pace). Learned
// from when equal readings come, on a clock in ms: only a balance that repeats itself
// streams, and once it has, it streams until forgotten.
class BalancePace
{
public:
    // A balance is streaming once this many equal readings came at a steady pace,
    // among the last `recentLines` (a wobbling bag repeats itself between its wobbles).
    static constexpr int paceLines = 3;
    static constexpr int recentLines = 16;
    // Lines closer than this come from the balance's own timer, not from a finger:
    // a burst may hold several.
    static constexpr qint64 fastLineMs = 1200;
    // A balance's timer keeps its pace within this; a finger on the print key does not.
    static constexpr qint64 steadyMs = 250;
    // A stream's reading is old after two of its intervals of silence, and not before this.
    static constexpr qint64 streamGapMs = 2000;

    // A reading came at `now`; `value` tells equal readings apart.
    void heard(qint64 now, const QString &value);
    // Another balance, or the same one started again: nothing is known.
    void forget();

    bool streaming() const { return m_streaming; }
    // The silence after which a stream's last reading is old.
    qint64 staleAfterMs() const;

private:
    // The last readings, oldest first: when each came, and its value.
    QList<std::pair<qint64, QString>> m_recent;
    bool m_streaming = false;
    qint64 m_paceMs = 0;
};
