/*
 * Recovers from the journal the bag last left on the pan. It walks entries from newest to oldest:
 * a clear met first gives none, and the first insert gives its plot with a reading rebuilt from
 * the stored fields.
 */
#include "BagOnPan.h"

#include "Journal.h"

std::optional<BagOnPan> BagOnPan::lastIn(const Journal &journal)
{
    const QList<JournalEntry> &entries = journal.entries();
    for (auto e = entries.crbegin(); e != entries.crend(); ++e) {
        const QString &event = (*e)[JournalEntry::Event];
        if (event == Journal::clearEvent)
            return std::nullopt;
        if (event != Journal::insertEvent)
            continue;
        BalanceReading reading;
        // A format silent about stability gave a reading taken as stable.
        reading.state = (*e)[JournalEntry::Stable] == u"no" ? BalanceReading::State::Unstable : BalanceReading::State::Stable;
        reading.weightText = (*e)[JournalEntry::WeightText];
        reading.unit = (*e)[JournalEntry::Unit];
        reading.value = (*e)[JournalEntry::Value].toDouble();
        // For example, a stored value "12.5" and unit "kg" show as "12.5 kg"; without a unit, the
        // raw weight text is shown.
        reading.shown = reading.unit.isEmpty() ? reading.weightText : (*e)[JournalEntry::Value] + u' ' + reading.unit;
        return BagOnPan{(*e)[JournalEntry::Plot], reading};
    }
    return std::nullopt;
}
