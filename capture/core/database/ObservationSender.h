#pragma once

#include "BrapiClient.h"
#include "SendPlan.h"

#include <QObject>
#include <QPointer>

#include <optional>

class Registers;

// Sends a station's registers to a study of the breeding database, never twice:
// reads the study's plots and the variable from the server, looks up what was
// sent without an answer journaled (and adopts it), sends what was never sent
// in chunks, and deletes what was sent of registers deleted since. The journal
// records each send before it goes and each answer when it comes. Stops at the
// first fault without retrying: the next run looks up what this one left open.
// Runs on the event loop; finished() comes once.
class ObservationSender : public QObject
{
    Q_OBJECT
public:
    static constexpr int chunkSize = 500;

    struct Summary
    {
        qsizetype sent = 0;
        qsizetype alreadyOnServer = 0; // journaled as answered, or found by their reference
        qsizetype deleted = 0;
        QStringList notPlots;
        QStringList noValue;    // no weight, or in a unit the variable does not take
        QStringList noEvidence; // no journal entry to send them by
        QString line() const;   // "N sent, M already on the server, K not plots of the study"
        bool complete() const { return notPlots.isEmpty() && noValue.isEmpty() && noEvidence.isEmpty(); }
    };

    // The registers must have been started; the station id kept beside them.
    ObservationSender(Registers &registers, const QString &stationId, BrapiClient &client, const QString &studyDbId,
                      const QString &variableDbId, QObject *parent = nullptr);

    void start();
    bool isFinished() const { return m_finished; }
    const Summary &summary() const { return m_summary; }
    // Why the run stopped early; what was done until then is in the summary.
    const std::optional<AppError> &fault() const { return m_fault; }
    // Why registers were left unsent, for the user: the lists of the summary.
    QString leftOutText() const;

signals:
    // What the run is at, for a status line or a progress bar.
    void progress(const QString &what, qint64 done, qint64 total);
    void finished();

private:
    void await(BrapiCall *call, void (ObservationSender::*then)(BrapiCall &));
    void unitsRead(BrapiCall &call);
    void variablesRead(BrapiCall &call);
    void lookUpNext();
    void surplus(SendPlan::Item item, const QString &kept);
    void lookedUp(BrapiCall &call);
    void sendNext();
    void answered(BrapiCall &call);
    void deleteNext();
    void deletedOnServer(BrapiCall &call);
    void journal(const QString &event, const QList<SendPlan::Item> &items, bool withIds);
    void fail(const AppError &error);
    void finish();

    Registers &m_registers;
    QString m_stationId;
    BrapiClient &m_client;
    SendPlan::Target m_target;
    std::optional<SendPlan> m_plan;
    // What is looked up on the server: unanswered sends of registers, those of
    // registers deleted since, and sends that went out more than once.
    enum class LookUp { Unanswered, Deleted, Resent };
    QList<std::pair<SendPlan::Item, LookUp>> m_lookUps;
    QList<SendPlan::Item> m_sending;   // never sent, and looked up without being found
    QList<SendPlan::Item> m_deleting;
    QList<SendPlan::Item> m_chunk;
    qsizetype m_lookUpAt = 0;
    qsizetype m_sendAt = 0;
    Summary m_summary;
    std::optional<AppError> m_fault;
    bool m_finished = false;
};
