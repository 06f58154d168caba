#pragma once

#include "StationSession.h"
#include "Weighing.h"
#include "WeighingOutcome.h"

#include <QObject>

#include <functional>
#include <optional>

class BalancePort;
class Dialogs;
class Registers;
class WeighingClock;

// The weighing at a station: the port's bytes and the operator's Enter with its
// code come in; the session checks the code and the layout, then records into the
// registers and their journal, refuses saying why, asks the operator (No
// preselected) or asks the balance through the port, on its own clock, and hands
// the window one outcome to show for each.
class WeighingSession : public QObject
{
    Q_OBJECT

public:
    // dialogs: the boxes in use when a question is put.
    WeighingSession(Registers &registers, WeighingClock &clock, BalancePort &port, std::function<Dialogs &()> dialogs,
                    QObject *parent = nullptr);
    ~WeighingSession() override;

    const Weighing &weighing() const { return m_weighing; }
    StationSession &station() { return m_station; }
    const StationSession &station() const { return m_station; }

    // Enter with the code in the field.
    void enter(const QString &code);
    // A key typed into the plot-code field: true when it refuses the code, which a
    // space does (the scan is refused whole, so the next one starts clean).
    bool keyTyped(const QString &key);
    // Delete with the grid's row (-1 for none): asked first, No preselected.
    void removeRegister(int row);
    // A burst the port gathered, and how long the line was quiet before its first byte.
    void receive(const QByteArray &bytes, qint64 quietBeforeMs);
    // The port opened on the line's settings, or closed (by the operator or lost); journaled.
    void portOpened(const LineSettings &line, const QString &port);
    void portClosed(const QString &port);
    // Close asked: the balance may still be sending, so after a short wait the
    // port closes, or the close is refused while bytes keep arriving.
    void closePort();
    // Asked first; journaled, then the memory starts fresh (throws through the outcome).
    void clearRegisters();
    // A new format is journaled and clears the status line.
    void chooseBalance(const BalanceChoice &choice);
    void setSaveLinesTo(const QString &path) { m_weighing.setSaveLinesTo(path); }

    // The registers started: the last register's bag counts as still on the pan.
    void registersStarted();

    void useLayout(std::unique_ptr<TrialPlots> plots);
    // Read on a thread of its own, so the window shows at once however large the
    // layout; no scan is recorded meanwhile. A layout chosen by hand meanwhile is
    // the one wanted; one that cannot be read now (a stick not plugged in) is an
    // error shown, and stays remembered for the next start.
    void readLayoutAside(const QString &file, const QString &source = {});
    void setChecks(const WeightCheck::Settings &checks) { m_weighing.setChecks(checks); }
    void setDatabaseUnit(const QString &unit) { m_weighing.setDatabaseUnit(unit); }

signals:
    // After each command above, and when the clock's alarm finds the answer overdue
    // or the reading stale.
    void shown(const WeighingOutcome &outcome);
    // Another trial layout, or none, is in use.
    void layoutChanged();

private:
    // What the weighing decided for the code, carried out.
    void carryOut(const QString &code, const Weighing::Decision &decision, WeighingOutcome &outcome);
    void record(const QString &code, const QString &weight, const QString &note, WeighingOutcome &outcome);
    void askBalance(const QString &code, const QByteArray &request, WeighingOutcome &outcome);
    void journal(const QString &event, const QString &detail, WeighingOutcome &outcome);
    // The answer overdue, the reading gone stale or the close's wait over.
    void timeReached();
    void finishClose(WeighingOutcome &outcome);
    // The alarm for whatever comes first: the answer's deadline, the reading going
    // stale or the end of the close's wait.
    void setAlarm();
    // Shows it, after any exception of the step has become its error.
    template <typename Step>
    void act(WeighingOutcome outcome, Step &&step);

    Registers &m_registers;
    WeighingClock &m_clock;
    BalancePort &m_port;
    std::function<Dialogs &()> m_dialogs;
    Weighing m_weighing;
    StationSession m_station;
    // The port as it was opened, for the journal.
    QString m_portName;
    std::optional<qint64> m_closeAt;
};
