#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class Journal;
class RegisterMemory;

// What the registers and the journal owe the breeding database for one study
// and variable: each register the memory holds has an external reference (the
// station's id and its journal entry); the journal's send entries say which the
// server holds. Nothing here talks to the server.
class SendPlan
{
public:
    struct Target
    {
        QString studyDbId;
        QString variableDbId;
        QString unit;                          // the variable's unit (a mass)
        QHash<QString, QString> unitIdsByName; // the study's plots: observationUnitName -> observationUnitDbId
    };

    // One register, or one observation the server holds for a register gone.
    struct Item
    {
        QString referenceId;
        QString plot;
        QString weightText;
        QString value;                 // in the variable's unit
        QJsonObject observation;       // what POST /observations gets
        QStringList observationDbIds;  // what the server holds for it, as the journal has it
    };

    static constexpr QLatin1StringView referenceSource{"tarvel"};

    SendPlan(const RegisterMemory &memory, const Journal &journal, const QString &stationId, const Target &target);

    // Registers the server holds (an answer is journaled).
    const QList<Item> &onServer() const { return m_onServer; }
    // Registers sent without an answer journaled: looked up before they go again.
    const QList<Item> &unanswered() const { return m_unanswered; }
    // Registers never sent.
    const QList<Item> &toSend() const { return m_toSend; }
    // Observations of registers deleted since (their ids as journaled), and
    // unanswered sends of registers deleted since (no ids: looked up first).
    const QList<Item> &toDelete() const { return m_toDelete; }
    // Codes that are no plot of the study, registers without a weight in a unit
    // the variable takes, registers without journal entry (no reference to send them by).
    const QStringList &notPlots() const { return m_notPlots; }
    const QStringList &noValue() const { return m_noValue; }
    const QStringList &noEvidence() const { return m_noEvidence; }

private:
    QList<Item> m_onServer, m_unanswered, m_toSend, m_toDelete;
    QStringList m_notPlots, m_noValue, m_noEvidence;
};
