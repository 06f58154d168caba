#pragma once

#include "BalanceReading.h"

#include <QString>

#include <optional>

class Journal;

// The bag the last register weighed, as the journal tells it. At start nobody knows
// whether it was taken off, so it counts as still on the pan.
struct BagOnPan
{
    QString plot;
    BalanceReading reading;

    // The last insert of the journal read, unless a clear came after it; none for a
    // journal without registers.
    static std::optional<BagOnPan> lastIn(const Journal &journal);
};
