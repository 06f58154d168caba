#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Journal;
struct JournalEntry;

// What the journal says the breeding database holds, by external reference (the
// station's id and the register's journal entry): its send, answer and delete
// entries read in order.
class SentObservations
{
public:
    struct Record
    {
        QString plot, weightText;
        QStringList observationDbIds;
        bool sendPending = false;   // a send without its answer
        bool deletePending = false; // a delete without its answer
        // Sent and answered: the server holds it.
        bool onServer() const { return !observationDbIds.isEmpty() && !sendPending; }
    };

    explicit SentObservations(const Journal &journal);

    // The reference a register's journal entry goes by at a station.
    static QString referenceOf(const QString &stationId, const JournalEntry &entry);

    // None for a reference never sent.
    Record record(const QString &reference) const { return m_records.value(reference); }
    // Every reference the journal names, in the order first named.
    const QStringList &references() const { return m_order; }

private:
    QHash<QString, Record> m_records;
    QStringList m_order;
};
