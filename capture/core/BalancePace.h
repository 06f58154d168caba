#pragma once

#include <QList>

// How a balance sends: at a steady pace of its own (streaming), or when a print key
// is pressed or the pan settles. Learned from when its lines come, on a clock in ms.
class BalancePace
{
public:
    // A balance is streaming once this many lines came at a steady pace.
    static constexpr int paceLines = 3;
    // Lines closer than this come from the balance's own timer, not from a finger:
    // a burst (a second at most, give or take the event loop) may hold several.
    static constexpr qint64 fastLineMs = 1200;
    // A balance's timer keeps its pace within this; a finger on the print key does not.
    static constexpr qint64 steadyMs = 250;
    // A stream's reading is old after two of its intervals of silence, and not before this.
    static constexpr qint64 streamGapMs = 2000;

    // `lines` readings came at `now`, in one burst.
    void heard(qint64 now, int lines);
    // Another balance, or the same one started again: nothing is known.
    void forget();

    bool streaming() const { return m_streaming; }
    // The silence after which a stream's last reading is old.
    qint64 staleAfterMs() const;

private:
    QList<qint64> m_times;
    bool m_streaming = false;
    qint64 m_paceMs = 0;
};
