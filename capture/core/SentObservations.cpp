/*
 * Replays the journal's send, answer and delete entries in journal order into one record per
 * reference, where the reference is the first word of the entry's detail. Each entry overwrites
 * the record's plot and weight text, sets or clears its pending flags, and adds or removes server
 * ids.
 */
#include "SentObservations.h"

#include "Journal.h"

SentObservations::SentObservations(const Journal &journal)
{
    for (const JournalEntry &e : journal.entries()) {
        const QString &event = e[JournalEntry::Event];
        if (event != Journal::sendEvent && event != Journal::sentEvent && event != Journal::sendDeleteEvent
            && event != Journal::deletedOnServerEvent)
            continue;
        // The detail's first word is the reference and every later word is an observation id.
        const QStringList detail = e[JournalEntry::Detail].split(u' ', Qt::SkipEmptyParts);
        if (detail.isEmpty())
            continue;
        // m_order gets a reference only when it first appears, and later entries reuse its record.
        if (!m_records.contains(detail.front()))
            m_order << detail.front();
        Record &r = m_records[detail.front()];
        r.plot = e[JournalEntry::Plot];
        r.weightText = e[JournalEntry::WeightText];
        if (event == Journal::sendEvent) {
            r.sendPending = true;
        } else if (event == Journal::sentEvent) {
            r.sendPending = false;
            // Ids are appended; a deletion answer removes every copy of each id it names.
            r.observationDbIds += detail.mid(1);
        } else if (event == Journal::sendDeleteEvent) {
            r.deletePending = true;
        } else {
            // The ids deleted; a delete of a send never answered closes it too.
            r.deletePending = false;
            r.sendPending = false;
            for (const QString &id : detail.mid(1))
                r.observationDbIds.removeAll(id);
        }
    }
}

QString SentObservations::referenceOf(const QString &stationId, const JournalEntry &entry)
{
    return stationId + u'/' + entry[JournalEntry::Number];
}
