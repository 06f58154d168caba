/*
 * Drives one send to the breeding database as a chain of server calls, each started through await
 * and continued in the member it names: the study's plots, then its variables, then a SendPlan
 * built from the registers and journal. lookUpNext, sendNext and deleteNext hand control to one
 * another, so only one call is outstanding at a time and m_chunk is shared between a request and
 * its answer. Lookups of unanswered sends and deleted registers run first, then the sends in
 * chunks, then the lookups queued for resent chunks, then the deletes. A client fault or an
 * AppError thrown by a step ends the run through fail.
 */
#include "ObservationSender.h"

#include "BrapiPlots.h"
#include "DatabaseChoices.h"
#include "MassUnit.h"
#include "Registers.h"
#include "ShortList.h"

#include <QJsonArray>

namespace {

// The ids of the observations that carry the reference: a server may ignore the filter.
QStringList observationsWith(const QJsonArray &observations, const QString &referenceId)
{
    // An observation is matched once it carries the reference among its externalReferences.
    QStringList ids;
    for (const QJsonValue v : observations) {
        const QJsonObject o = v.toObject();
        for (const QJsonValue r : o.value(QStringLiteral("externalReferences")).toArray()) {
            if (r.toObject().value(QStringLiteral("referenceId")).toString() == referenceId) {
                ids << o.value(QStringLiteral("observationDbId")).toString();
                // One match per observation is enough; the break keeps its id from being listed
                // twice.
                break;
            }
        }
    }
    // Observations without an observationDbId would add empty strings; they are removed so an
    // empty list means nothing was found.
    ids.removeAll(QString());
    return ids;
}

} // namespace

QString ObservationSender::Summary::line() const
{
    return QStringLiteral("%1 sent, %2 already on the server, %3 not plots of the study")
        .arg(sent).arg(alreadyOnServer).arg(notPlots.size());
}

// Only the ids are kept here; the unit and the plot ids are filled in from the server by unitsRead
// and variablesRead.
ObservationSender::ObservationSender(Registers &registers, const QString &stationId, BrapiClient &client,
                                     const QString &studyDbId, const QString &variableDbId, QObject *parent)
    : QObject(parent), m_registers(registers), m_stationId(stationId), m_client(client)
{
    m_target.studyDbId = studyDbId;
    m_target.variableDbId = variableDbId;
}

QString ObservationSender::leftOutText() const
{
    // Each non-empty list of the summary gives one line; an empty result means nothing was left
    // out.
    QStringList parts;
    if (!m_summary.notPlots.isEmpty()) {
        parts << QStringLiteral("Not plots of study %1 on %2, not sent: %3. Delete them, or send them to their own "
                                "study")
                     .arg(m_target.studyDbId, m_client.server().name(), shortList(m_summary.notPlots, QStringLiteral(", ")));
    }
    if (!m_summary.noValue.isEmpty()) {
        parts << QStringLiteral("No weight in %1, the variable's unit, not sent: %2. Weigh them again")
                     .arg(m_target.unit, shortList(m_summary.noValue, QStringLiteral(", ")));
    }
    if (!m_summary.noEvidence.isEmpty()) {
        parts << QStringLiteral("Registers without journal entry (edited by hand), not sent: %1. Weigh them again")
                     .arg(shortList(m_summary.noEvidence, QStringLiteral(", ")));
    }
    return parts.join(u'\n');
}

void ObservationSender::start()
{
    // Sends are journaled before they go, so without a journal path nothing starts; the unkept
    // reason, if any, ends the message.
    if (!m_registers.unkeptReason().isEmpty() || m_registers.journal.path().isEmpty()) {
        fail(AppError(QStringLiteral("Nothing was sent: no journal can be kept here, and every send must be journaled "
                                     "before it goes. %1").arg(m_registers.unkeptReason())));
        return;
    }
    // Done and total are both zero here: no count is known yet.
    emit progress(QStringLiteral("Reading the plots of study %1").arg(m_target.studyDbId), 0, 0);
    await(m_client.observationUnits(m_target.studyDbId), &ObservationSender::unitsRead);
}

// Every server call goes through here: when it finishes the call is freed, a fault ends the run
// through fail, and otherwise the named step runs; an AppError thrown by that step also ends the
// run, so steps report problems by throwing.
void ObservationSender::await(BrapiCall *call, void (ObservationSender::*then)(BrapiCall &))
{
    connect(call, &BrapiCall::finished, this, [this, call, then] {
        // deleteLater rather than delete, since the call is still emitting finished.
        call->deleteLater();
        if (call->fault()) {
            fail(*call->fault());
            return;
        }
        try {
            (this->*then)(*call);
        } catch (const AppError &e) {
            fail(e);
        }
    });
}

void ObservationSender::unitsRead(BrapiCall &call)
{
    // An empty plot list stops the run before anything is journaled or sent.
    const QList<QJsonObject> plots = BrapiPlots::plotsOf(call.data());
    if (plots.isEmpty()) {
        throw AppError(QStringLiteral("The server %1 holds no plots of study \"%2\". Nothing was sent; check the "
                                      "study in the database settings").arg(m_client.server().name(), m_target.studyDbId));
    }
    for (const QJsonObject &unit : plots) {
        const QString name = unit.value(QStringLiteral("observationUnitName")).toString();
        // When two plots share a name, the first one read keeps it.
        if (!m_target.unitIdsByName.contains(name))
            m_target.unitIdsByName.insert(name, unit.value(QStringLiteral("observationUnitDbId")).toString());
    }
    await(m_client.variables(m_target.studyDbId), &ObservationSender::variablesRead);
}

void ObservationSender::variablesRead(BrapiCall &call)
{
    QJsonObject variable;
    // When several entries carry the id, the last one wins; none leaves the object empty.
    for (const QJsonValue v : call.data()) {
        if (v.toObject().value(QStringLiteral("observationVariableDbId")).toString() == m_target.variableDbId)
            variable = v.toObject();
    }
    if (variable.isEmpty()) {
        throw AppError(QStringLiteral("Study \"%1\" on the server %2 has no variable \"%3\". Nothing was sent; choose "
                                      "the weight's variable again in the database settings")
                           .arg(m_target.studyDbId, m_client.server().name(), m_target.variableDbId));
    }
    const QString unit = VariableChoice::unitOf(variable);
    if (MassUnit::symbol(unit).isEmpty()) {
        throw AppError(QStringLiteral("The variable \"%1\" on the server %2 takes \"%3\", which is no unit of weight. "
                                      "Nothing was sent; choose the weight's variable")
                           .arg(variable.value(QStringLiteral("observationVariableName")).toString(),
                                m_client.server().name(), unit));
    }
    m_target.unit = unit;
    // The plan is built only after writeFound and once m_target holds the unit and plot ids that
    // observationOf reads.
    m_registers.journal.writeFound();
    m_plan.emplace(m_registers.memory, m_registers.journal, m_stationId, m_target);
    m_summary.alreadyOnServer = m_plan->onServer().size();
    m_summary.notPlots = m_plan->notPlots();
    m_summary.noValue = m_plan->noValue();
    m_summary.noEvidence = m_plan->noEvidence();
    m_sending = m_plan->toSend();
    // Unanswered sends are queued for lookup ahead of any send, so one found on the server is
    // adopted rather than sent again.
    for (const SendPlan::Item &item : m_plan->unanswered())
        m_lookUps.append({item, LookUp::Unanswered});
    for (const SendPlan::Item &item : m_plan->toDelete()) {
        // Deleted registers with journaled ids go straight to deletion; those without ids are
        // looked up first to learn them.
        if (item.observationDbIds.isEmpty())
            m_lookUps.append({item, LookUp::Deleted});
        else
            m_deleting << item;
    }
    lookUpNext();
}

void ObservationSender::lookUpNext()
{
    // sendNext comes back here once its list is done, so Resent lookups queued by answered run
    // after all sends and before the deletes.
    if (m_lookUpAt >= m_lookUps.size()) {
        // Lookups before the sends, then those of sends that went out twice.
        if (m_sendAt < m_sending.size())
            sendNext();
        else
            deleteNext();
        return;
    }
    emit progress(QStringLiteral("Looking up what was sent before"), m_lookUpAt, m_lookUps.size());
    // One lookup at a time, by reference; lookedUp advances m_lookUpAt and calls back here.
    await(m_client.observationsByReference(m_lookUps[m_lookUpAt].first.referenceId), &ObservationSender::lookedUp);
}

void ObservationSender::lookedUp(BrapiCall &call)
{
    // Copied, so the queued pair stays as it was while the item's ids are changed below.
    auto [item, kind] = m_lookUps[m_lookUpAt];
    ++m_lookUpAt;
    const QStringList found = observationsWith(call.data(), item.referenceId);
    switch (kind) {
    case LookUp::Deleted:
        // A register deleted after a send whose answer was lost: gone if the server has it.
        item.observationDbIds = found;
        // Found nothing: the observation is journaled as deleted on the server without a request;
        // otherwise its ids go to deletion.
        if (found.isEmpty())
            journal(Journal::deletedOnServerEvent, {item}, false);
        else
            m_deleting << item;
        break;
    case LookUp::Unanswered:
        // Not found: the earlier send never arrived, so the register joins the sends.
        if (found.isEmpty()) {
            m_sending << item;
            break;
        }
        // The first observation found is journaled as the answer and counted as already on the
        // server; the rest are duplicates for surplus, e.g. found {A, B} journals A and deletes B.
        item.observationDbIds = {found.front()};
        journal(Journal::sentEvent, {item}, true);
        ++m_summary.alreadyOnServer;
        item.observationDbIds = found;
        surplus(item, found.front());
        break;
    case LookUp::Resent: {
        // The id the server answered is kept only if the lookup lists it; if it does not, no copy
        // is deleted.
        const QString answered = item.observationDbIds.value(0);
        item.observationDbIds = found;
        if (found.contains(answered))
            surplus(item, answered);
        break;
    }
    }
    lookUpNext();
}

// The register is on the server more than once (a send that went out twice):
// all but the one kept go.
void ObservationSender::surplus(SendPlan::Item item, const QString &kept)
{
    // Example: ids {A, B, C} keeping A queue B and C for deletion; ids {A} alone queue nothing.
    item.observationDbIds.removeAll(kept);
    if (!item.observationDbIds.isEmpty())
        m_deleting << item;
}

void ObservationSender::sendNext()
{
    // Once all sends are done, control returns to lookUpNext, which runs any Resent lookups and
    // then the deletes.
    if (m_sendAt >= m_sending.size()) {
        lookUpNext();
        return;
    }
    emit progress(QStringLiteral("Sending weights"), m_sendAt, m_sending.size());
    // mid stops at the end: 1200 items go out as chunks of 500, 500 and 200; m_chunk stays set
    // until answered reads it.
    m_chunk = m_sending.mid(m_sendAt, chunkSize);
    // On the disk before it goes: whatever happens next, the next run looks it up.
    journal(Journal::sendEvent, m_chunk, false);
    QJsonArray observations;
    for (const SendPlan::Item &item : std::as_const(m_chunk))
        observations.append(item.observation);
    await(m_client.postObservations(observations), &ObservationSender::answered);
}

void ObservationSender::answered(BrapiCall &call)
{
    const QJsonArray made = call.data();
    QList<SendPlan::Item> answered;
    qsizetype unanswered = 0;
    for (qsizetype i = 0; i < m_chunk.size(); ++i) {
        SendPlan::Item item = m_chunk[i];
        // Answers are matched by reference first, so a server that reorders them still pairs each
        // id with its register.
        item.observationDbIds = observationsWith(made, item.referenceId);
        // A server that answers without the references answers in the order sent.
        if (item.observationDbIds.isEmpty() && made.size() == m_chunk.size()) {
            const QString id = made[i].toObject().value(QStringLiteral("observationDbId")).toString();
            if (!id.isEmpty())
                item.observationDbIds << id;
        }
        if (item.observationDbIds.isEmpty())
            ++unanswered;
        else
            answered << item;
    }
    // Answered items are journaled and counted before the check below, so they are kept even when
    // others in the chunk went unanswered.
    journal(Journal::sentEvent, answered, true);
    m_summary.sent += answered.size();
    // Sent more than once: each register is looked up, and what the server holds twice goes.
    if (call.sentMoreThanOnce()) {
        for (const SendPlan::Item &item : std::as_const(answered))
            m_lookUps.append({item, LookUp::Resent});
    }
    // Advanced before the check as well, so the answered part of the chunk is not sent again in
    // this run.
    m_sendAt += m_chunk.size();
    if (unanswered > 0) {
        throw BrapiError(BrapiError::Kind::NotBrapi,
                         QStringLiteral("The server %1 took the observations but named no observation for %2 of them. "
                                        "Send again: they are looked up first, so none is sent twice")
                             .arg(m_client.server().name()).arg(unanswered));
    }
    sendNext();
}

void ObservationSender::deleteNext()
{
    if (m_deleting.isEmpty()) {
        finish();
        return;
    }
    emit progress(QStringLiteral("Deleting what was deleted here"), 0, m_deleting.size());
    // Deletions take chunks off the front of m_deleting, so deleteNext ends once it is empty.
    m_chunk = m_deleting.mid(0, chunkSize);
    m_deleting.remove(0, m_chunk.size());
    // The delete is journaled with its ids before the request goes out.
    journal(Journal::sendDeleteEvent, m_chunk, true);
    QStringList ids;
    for (const SendPlan::Item &item : std::as_const(m_chunk))
        ids += item.observationDbIds;
    await(m_client.deleteObservations(ids), &ObservationSender::deletedOnServer);
}

// The answer's content is not read: any successful call marks the whole chunk deleted.
void ObservationSender::deletedOnServer(BrapiCall &)
{
    // An id the server no longer had is gone all the same.
    journal(Journal::deletedOnServerEvent, m_chunk, true);
    m_summary.deleted += m_chunk.size();
    deleteNext();
}

void ObservationSender::journal(const QString &event, const QList<SendPlan::Item> &items, bool withIds)
{
    // Nothing is written for an empty list, e.g. a chunk in which no item was answered.
    if (items.isEmpty())
        return;
    QList<Journal::ServerNote> notes;
    notes.reserve(items.size());
    for (const SendPlan::Item &item : items) {
        // The detail is the reference, then the observation ids when withIds is set, e.g. "REF id1
        // id2".
        QStringList detail{item.referenceId};
        if (withIds)
            detail += item.observationDbIds;
        notes.append({item.plot, item.weightText, item.value, m_target.unit, detail.join(u' ')});
    }
    m_registers.journal.serverNotes(event, m_client.server().base().toString(), notes);
}

// fail and finish both set m_finished before emitting, so a slot that checks isFinished sees it
// set.
void ObservationSender::fail(const AppError &error)
{
    m_fault.emplace(error);
    m_finished = true;
    emit finished();
}

void ObservationSender::finish()
{
    m_finished = true;
    emit finished();
}
