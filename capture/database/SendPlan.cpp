/*
 * Sorts the station's registers into those to send, those already on the server, those awaiting an
 * answer, those that cannot be sent, and references to delete. It first replays the journal's
 * send, sent, send-delete and deleted events into one ServerRecord per reference, in first-seen
 * order. It then walks the register memory, pairing each register with a standing journal entry to
 * form its reference. Last, references the journal knows but no standing register carries, and
 * that may still hold something on the server, become deletions.
 */
#include "SendPlan.h"

#include "Journal.h"
#include "MassUnit.h"
#include "RegisterMemory.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

// What the journal says the server holds for a reference, its entries in order.
struct ServerRecord
{
    QString plot, weightText;
    QStringList observationDbIds;
    bool sendPending = false;   // a send without its answer
    bool deletePending = false; // a delete without its answer
};

// Builds the BrAPI observation body for one register: the unit id is looked up by plot name in the
// target's map, and the reference and station ids go into externalReferences and additionalInfo.
QJsonObject observationOf(const JournalEntry &entry, const QString &referenceId, const QString &stationId,
                          const QString &value, const SendPlan::Target &target)
{
    QJsonObject o;
    o.insert(QStringLiteral("observationUnitDbId"), target.unitIdsByName.value(entry[JournalEntry::Plot]));
    o.insert(QStringLiteral("observationVariableDbId"), target.variableDbId);
    o.insert(QStringLiteral("studyDbId"), target.studyDbId);
    o.insert(QStringLiteral("value"), value);
    // Left out when the journal has none: BrAPI's OpenAPI file makes no field nullable.
    const QDateTime time = entry.time();
    if (time.isValid())
        o.insert(QStringLiteral("observationTimeStamp"), time.toString(Qt::ISODateWithMs));
    if (!entry[JournalEntry::Person].isEmpty())
        o.insert(QStringLiteral("collector"), entry[JournalEntry::Person]);
    QJsonObject reference;
    reference.insert(QStringLiteral("referenceSource"), QString(SendPlan::referenceSource));
    reference.insert(QStringLiteral("referenceId"), referenceId);
    o.insert(QStringLiteral("externalReferences"), QJsonArray{reference});
    QJsonObject info;
    if (!entry[JournalEntry::Raw].isEmpty())
        info.insert(QStringLiteral("rawReading"), entry[JournalEntry::Raw]);
    info.insert(QStringLiteral("station"), stationId);
    o.insert(QStringLiteral("additionalInfo"), info);
    return o;
}

} // namespace

SendPlan::SendPlan(const RegisterMemory &memory, const Journal &journal, const QString &stationId, const Target &target)
{
    QHash<QString, ServerRecord> records;
    QStringList recordOrder;
    for (const JournalEntry &e : journal.entries()) {
        const QString &event = e[JournalEntry::Event];
        if (event != Journal::sendEvent && event != Journal::sentEvent && event != Journal::sendDeleteEvent
            && event != Journal::deletedOnServerEvent)
            continue;
        // Detail is the reference first, then any observation ids: "ID/7 101 102" gives reference
        // "ID/7" and ids 101 and 102.
        const QStringList detail = e[JournalEntry::Detail].split(u' ', Qt::SkipEmptyParts);
        if (detail.isEmpty())
            continue;
        if (!records.contains(detail.front()))
            recordOrder << detail.front();
        ServerRecord &r = records[detail.front()];
        // Each later event overwrites plot and weight, so a record keeps those of its reference's
        // last event.
        r.plot = e[JournalEntry::Plot];
        r.weightText = e[JournalEntry::WeightText];
        if (event == Journal::sendEvent) {
            r.sendPending = true;
        } else if (event == Journal::sentEvent) {
            r.sendPending = false;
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

    // The registers as the memory holds them, each with its journal entry.
    auto standing = journal.standing();
    QSet<QString> standingReferences;
    for (qsizetype i = RegisterMemory::headerCount; i < memory.count(); ++i) {
        const RegisterEntry r = RegisterMemory::entryOf(memory.line(i));
        const auto at = standing.find(RegisterMemory::registerLine(r.plot, r.yield));
        if (at == standing.end() || at->isEmpty()) {
            m_noEvidence << QStringLiteral("%1 (%2)").arg(r.plot, r.yield);
            continue;
        }
        // takeFirst consumes the entry, so two registers with the same plot and weight pair with
        // different journal entries in the order standing lists them.
        const JournalEntry &entry = *at->takeFirst();
        Item item;
        item.referenceId = stationId + u'/' + entry[JournalEntry::Number];
        item.plot = r.plot;
        item.weightText = r.yield;
        standingReferences.insert(item.referenceId);
        const ServerRecord record = records.value(item.referenceId);
        item.observationDbIds = record.observationDbIds;
        // Ids with no send pending mean the server answered and holds the weight. With a send
        // pending the register falls through and lands in m_unanswered, even if it has earlier
        // ids.
        if (!record.observationDbIds.isEmpty() && !record.sendPending) {
            m_onServer << item;
            continue;
        }
        if (!target.unitIdsByName.contains(r.plot)) {
            m_notPlots << r.plot;
            continue;
        }
        // A weight text that does not convert to the target's unit is listed in m_noValue and not
        // sent.
        const auto value = MassUnit::decimalIn(r.yield, target.unit);
        if (!value) {
            m_noValue << QStringLiteral("%1 (%2)").arg(r.plot, r.yield);
            continue;
        }
        item.value = *value;
        item.observation = observationOf(entry, item.referenceId, stationId, item.value, target);
        (record.sendPending ? m_unanswered : m_toSend) << item;
    }

    // Walks recordOrder, not the hash, so deletions come out in the order references first
    // appeared in the journal.
    for (const QString &reference : std::as_const(recordOrder)) {
        const ServerRecord &record = records[reference];
        if (standingReferences.contains(reference))
            continue;
        // A reference with no ids and nothing pending holds nothing on the server; one with a
        // pending send or delete is queued even without ids.
        if (record.observationDbIds.isEmpty() && !record.sendPending && !record.deletePending)
            continue;
        Item item;
        item.referenceId = reference;
        item.plot = record.plot;
        item.weightText = record.weightText;
        item.observationDbIds = record.observationDbIds;
        m_toDelete << item;
    }
}
