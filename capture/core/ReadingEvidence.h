#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where a register's weight came from, as the journal keeps it.
struct ReadingEvidence
{
    // The balance format's name, or "typed" for a weight typed as keys.
    QString source;
    // The line as it came, before any reading of it.
    QByteArray raw;
    // Empty where the format says nothing of stability.
    std::optional<bool> stable;
    // The reading answered a request sent on Enter.
    bool asked = false;
    // From the reading's arrival to Enter; empty when no reading arrived.
    std::optional<double> secondsWaited;
    // What the operator confirmed with Yes before it was recorded; empty when not asked.
    QString confirmed;
};
