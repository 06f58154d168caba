/*
 * Sorts each register line of the memory, matched to a journal entry, into lists by what the
 * journal's send records say, and builds the observation for those still to send. A second pass
 * over the journal's sent references turns those of registers no longer held into deletions.
 */
#include "SendPlan.h"

#include "Journal.h"
#include "MassUnit.h"
#include "RegisterMemory.h"
#include "SentObservations.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

QJsonObject observationOf(const JournalEntry &entry, const QString &referenceId, const QString &stationId,
                          const QString &value, const SendPlan::Target &target)
{
    QJsonObject o;
    // The constructor builds observations only for plots found in unitIdsByName, so this lookup
    // finds an id.
    o.insert(QStringLiteral("observationUnitDbId"), target.unitIdsByName.value(entry[JournalEntry::Plot]));
    o.insert(QStringLiteral("observationVariableDbId"), target.variableDbId);
    o.insert(QStringLiteral("studyDbId"), target.studyDbId);
    o.insert(QStringLiteral("value"), value);
    // Left out when the journal has none: BrAPI's OpenAPI file makes no field nullable.
    const QDateTime time = entry.time();
    // An entry without a valid time sends no timestamp rather than an empty one.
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
    const SentObservations sent(journal);

    // The registers as the memory holds them, each with its journal entry.
    auto standing = journal.standing();
    QSet<QString> standingReferences;
    // Lines before headerCount are the header, not registers.
    for (qsizetype i = RegisterMemory::headerCount; i < memory.count(); ++i) {
        const RegisterEntry r = RegisterMemory::entryOf(memory.line(i));
        const auto at = standing.find(RegisterMemory::registerLine(r.plot, r.yield));
        if (at == standing.end() || at->isEmpty()) {
            m_noEvidence << QStringLiteral("%1 (%2)").arg(r.plot, r.yield);
            continue;
        }
        const JournalEntry &entry = *at->takeFirst();
        Item item;
        item.referenceId = SentObservations::referenceOf(stationId, entry);
        item.plot = r.plot;
        item.weightText = r.yield;
        standingReferences.insert(item.referenceId);
        const SentObservations::Record record = sent.record(item.referenceId);
        item.observationDbIds = record.observationDbIds;
        // The order of checks decides the list: a register already on the server stays there even
        // if its plot or unit no longer fits the target.
        if (record.onServer()) {
            m_onServer << item;
            continue;
        }
        if (!target.unitIdsByName.contains(r.plot)) {
            m_notPlots << r.plot;
            continue;
        }
        const auto value = MassUnit::decimalIn(r.yield, target.unit);
        if (!value) {
            m_noValue << QStringLiteral("%1 (%2)").arg(r.plot, r.yield);
            continue;
        }
        item.value = *value;
        item.observation = observationOf(entry, item.referenceId, stationId, item.value, target);
        (record.sendPending ? m_unanswered : m_toSend) << item;
    }

    for (const QString &reference : sent.references()) {
        const SentObservations::Record record = sent.record(reference);
        // References of registers still held were handled above; only those of registers gone are
        // considered here.
        if (standingReferences.contains(reference))
            continue;
        // A reference with no ids and no pending send or delete has nothing on the server to
        // remove, so it is skipped.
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
