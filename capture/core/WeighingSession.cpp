/*
 * Turns the window's commands, the port's bursts and the clock's alarm into outcomes for the
 * window to show. Most commands run their work inside act, which turns a thrown AppError or
 * std::exception into the outcome's error, sets the alarm again and emits shown once. A scan
 * passes the layout check, then the weighing's decision. That decision either sends a request to
 * the balance or is carried out as a record, a confirmation question or a refusal. One alarm
 * serves three deadlines: the answer being overdue, the reading going stale and the end of a
 * close's wait. Closing takes two steps: closePort sets m_closeAt, and the alarm later finishes
 * the close.
 */
#include "WeighingSession.h"

#include "AppError.h"
#include "BalancePort.h"
#include "CodePage.h"
#include "Dialogs.h"
#include "LayoutMappings.h"
#include "Registers.h"
#include "WeighableCode.h"
#include "WeighingClock.h"

#include <QThread>

#include <memory>

namespace {

// How long a close waits for the balance to fall silent.
constexpr qint64 closeWaitMs = 200;

} // namespace

// m_weighing reads time through the same clock that drives the alarm, so a stepped clock moves
// both together.
WeighingSession::WeighingSession(Registers &registers, WeighingClock &clock, BalancePort &port,
                                 std::function<Dialogs &()> dialogs, QObject *parent)
    : QObject(parent)
    , m_registers(registers)
    , m_clock(clock)
    , m_port(port)
    , m_dialogs(std::move(dialogs))
    , m_weighing(registers, [&clock] { return clock.now(); })
    , m_station(registers.journal)
{
    // The clock keeps one alarm callback, and the session takes it over here; the destructor
    // clears it, so a later ring cannot call into a destroyed session.
    m_clock.onAlarm([this] { timeReached(); });
}

WeighingSession::~WeighingSession()
{
    m_clock.onAlarm({});
}

template <typename Step>
void WeighingSession::act(WeighingOutcome outcome, Step &&step)
{
    // Fields the step filled before throwing are kept, and the error is added beside them; an
    // exception of any other type escapes without shown being emitted.
    try {
        step(outcome);
    } catch (const AppError &e) {
        outcome.error = e.message();
    } catch (const std::exception &e) {
        outcome.error = QString::fromUtf8(e.what());
    }
    // Rearmed after every step, because a step may send a request, take a reading or end a close,
    // and each of these moves the next deadline.
    setAlarm();
    emit shown(outcome);
}

void WeighingSession::enter(const QString &code)
{
    WeighingOutcome start;
    // Whatever becomes of it, the next scan starts in an empty field.
    start.clearField = true;
    act(start, [&](WeighingOutcome &outcome) {
        // A code the station refuses never reaches the weighing: only the message is shown, and
        // the field is still cleared.
        if (const QString refusal = m_station.layoutRefusal(code); !refusal.isEmpty()) {
            outcome.message = refusal;
            return;
        }
        const Weighing::Decision decision = m_weighing.enter(code);
        // An Ask leaves the status line showing until an answer or giving up sets Clear.
        if (decision.kind == Weighing::Decision::Kind::Ask)
            askBalance(code, decision.request, outcome);
        else
            carryOut(code, decision, outcome);
    });
}

bool WeighingSession::keyTyped(const QString &key)
{
    // Only a space is handled here; any other problem, or none, returns false and typing goes on.
    if (WeighableCode::problemOf(key) != WeighableCode::Problem::Space)
        return false;
    WeighingOutcome refused;
    refused.message = QStringLiteral("Spaces are not allowed");
    refused.clearField = true;
    // The step is empty: act is used only so that the alarm is set again and the refusal is shown.
    act(refused, [](WeighingOutcome &) {});
    return true;
}

void WeighingSession::askBalance(const QString &code, const QByteArray &request, WeighingOutcome &outcome)
{
    outcome.status = WeighingOutcome::Status::Show;
    outcome.statusText = QStringLiteral("Asking the balance for plot %1 ...").arg(CodePage::fit(code));
    // The deadline runs already: a request the port refuses is given up like an unanswered one.
    m_port.send(request);
}

void WeighingSession::carryOut(const QString &code, const Weighing::Decision &decision, WeighingOutcome &outcome)
{
    switch (decision.kind) {
    // For Record, the decision's text is the weight; Confirm carries the weight and a note
    // separately.
    case Weighing::Decision::Kind::Record:
        record(code, decision.text, {}, outcome);
        break;
    // When the operator answers No, nothing is recorded and the outcome carries no message.
    case Weighing::Decision::Kind::Confirm:
        // No preselected: a scan typed into the question must not take the weight.
        if (m_dialogs().confirm(decision.text, Dialogs::Preselect::No))
            record(code, decision.weight, decision.note, outcome);
        break;
    case Weighing::Decision::Kind::Refuse:
        outcome.row = decision.row;
        outcome.message = decision.text;
        break;
    case Weighing::Decision::Kind::Ask:
        // Nothing to do here: enter sends an Ask to askBalance instead.
        break;
    }
}

// The journal's entry goes to disk before the register is saved and shown.
void WeighingSession::record(const QString &code, const QString &weight, const QString &note, WeighingOutcome &outcome)
{
    // The evidence of the current reading goes with the register; confirmed holds the note, empty
    // for a plain Record.
    ReadingEvidence evidence = m_weighing.evidence();
    evidence.confirmed = note;
    const Registers::Insertion result = m_registers.insert(code, weight, evidence);
    outcome.row = result.row;
    // Even a refused insertion moves the grid's cursor to result.row, but the counters stay as
    // they were.
    if (result.refusal != Registers::Refusal::None) {
        outcome.message = m_registers.why(result, code);
        return;
    }
    // The weighing learns of the code only after the insert succeeded.
    m_weighing.recorded(code);
    outcome.countsChanged = true;
}

void WeighingSession::removeRegister(int row)
{
    act({}, [&](WeighingOutcome &outcome) {
        // The whole code: long plot names share their first characters.
        const QString plot = row >= 0 ? m_registers.table.row(row).fullPlot : QString();
        outcome.clearField = true;
        // No preselected: Enter after Esc on a typo must not delete the last register.
        if (!m_dialogs().confirm(QStringLiteral("Do you want to delete the plot? ") + plot + QStringLiteral(" ?"),
                                 Dialogs::Preselect::No))
            return;
        if (plot.isEmpty()) {
            outcome.message = QStringLiteral("No plot selected to delete");
            return;
        }
        // A delete that fails leaves the field as it was.
        outcome.clearField = false;
        const int removed = m_registers.remove(row);
        outcome.information = QString::number(removed) + QStringLiteral(" Plot deleted, code -> ") + plot;
        outcome.countsChanged = true;
        outcome.clearField = true;
    });
}

void WeighingSession::receive(const QByteArray &bytes, qint64 quietBeforeMs)
{
    act({}, [&](WeighingOutcome &outcome) {
        // One burst can both reveal the format and complete an answer; the format is journaled
        // first.
        const Weighing::Arrival arrival = m_weighing.receive(bytes, quietBeforeMs);
        if (arrival.formatFound) {
            const QString name = BalanceFormats::info(m_weighing.format()).name;
            outcome.status = WeighingOutcome::Status::Show;
            outcome.statusText = QStringLiteral("Balance format found: ") + name;
            journal(Journal::formatEvent, QStringLiteral("found: ") + name, outcome);
        }
        if (!arrival.answer)
            return;
        // Clear removes the "Asking the balance" line that askBalance showed.
        outcome.status = WeighingOutcome::Status::Clear;
        carryOut(arrival.answeredFor, *arrival.answer, outcome);
    });
}

void WeighingSession::portOpened(const LineSettings &line, const QString &port)
{
    // Kept before act, so that finishClose journals the same name.
    m_portName = port;
    act({}, [&](WeighingOutcome &outcome) {
        m_weighing.portOpened(line);
        journal(Journal::portOpenEvent, port, outcome);
    });
}

void WeighingSession::portClosed(const QString &port)
{
    act({}, [&](WeighingOutcome &outcome) {
        m_weighing.portClosed();
        journal(Journal::portCloseEvent, port, outcome);
        outcome.portClosed = true;
    });
}

void WeighingSession::closePort()
{
    // A second close during the wait does nothing; the first deadline stands.
    if (m_closeAt)
        return;
    // For example, a close asked at 5000 ms sets m_closeAt to 5200; the alarm then rings at the
    // earlier of that and the other deadlines.
    m_closeAt = m_clock.now() + closeWaitMs;
    // Called directly, not through act: asking to close shows nothing.
    setAlarm();
}

void WeighingSession::finishClose(WeighingOutcome &outcome)
{
    // Bytes still waiting mean the balance is sending. The refusal follows any message already in
    // the outcome, such as the overdue one, after a blank line. Because timeReached has already
    // reset m_closeAt, another closePort is needed to try again.
    if (m_port.inputCount() > 0) {
        const QString refusal = QStringLiteral("TURN OFF THE SCALE BEFORE CLOSE COM1");
        outcome.message = outcome.message.isEmpty() ? refusal : outcome.message + QStringLiteral("\n\n") + refusal;
        return;
    }
    m_port.close();
    m_weighing.portClosed();
    journal(Journal::portCloseEvent, m_portName, outcome);
    outcome.portClosed = true;
}

void WeighingSession::clearRegisters()
{
    act({}, [&](WeighingOutcome &outcome) {
        if (!m_dialogs().confirm(QStringLiteral("Do you want to clear the data memory ? ")))
            return;
        m_registers.clear();
        outcome.countsChanged = true;
        outcome.clearField = true;
    });
}

void WeighingSession::chooseBalance(const BalanceChoice &choice)
{
    // A choice the weighing does not take is neither journaled nor shown.
    if (!m_weighing.choose(choice))
        return;
    act({}, [&](WeighingOutcome &outcome) {
        journal(Journal::formatEvent, BalanceFormats::info(choice.format).name, outcome);
        outcome.status = WeighingOutcome::Status::Clear;
    });
}

// A journal that cannot be written says so, and the weighing goes on.
void WeighingSession::journal(const QString &event, const QString &detail, WeighingOutcome &outcome)
{
    try {
        // Only an AppError is caught, and it replaces any error the outcome already held.
        m_registers.journal.event(event, detail);
    } catch (const AppError &e) {
        outcome.error = e.message();
    }
}

void WeighingSession::registersStarted()
{
    // Resuming from the journal's last entry lets the bag still on the pan be known after a
    // restart.
    m_weighing.resume(BagOnPan::lastIn(m_registers.journal));
}

void WeighingSession::useLayout(std::unique_ptr<TrialPlots> plots)
{
    // The layout given up lives until those showing it have heard.
    std::unique_ptr<TrialPlots> before = m_station.takePlots();
    m_station.useLayout(std::move(plots));
    // The weighing gets the new plots before layoutChanged is emitted.
    m_weighing.setLayout(m_station.plots());
    emit layoutChanged();
}

void WeighingSession::readLayoutAside(const QString &file, const QString &source)
{
    m_station.startReadingLayout();
    // Shared so that the thread's lambda can write them and the finished handler can read them
    // after the thread ends.
    auto plots = std::make_shared<std::unique_ptr<TrialPlots>>();
    auto error = std::make_shared<QString>();
    QThread *reader = QThread::create([file, plots, error] {
        try {
            TrialLayout layout = LayoutReader::read(file);
            const ColumnMapping mapping = LayoutMappings::proposed(layout, file).mapping;
            *plots = std::make_unique<TrialPlots>(file, std::move(layout), mapping);
        } catch (const AppError &e) {
            *error = e.message();
        } catch (const std::exception &e) {
            *error = QString::fromLocal8Bit(e.what());
        }
    });
    // The thread deletes itself once it ends.
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    // Because this is the context object, the handler runs in the session's own thread, not in the
    // reader's.
    connect(reader, &QThread::finished, this, [this, plots, error, source] {
        // A layout already in use, such as one chosen by hand during the read, is kept, and the
        // one just read is dropped.
        if (m_station.plots())
            return;
        if (*plots)
            (*plots)->setSource(source);
        // After a failed read *plots is null, so useLayout puts no layout in use and the error is
        // shown.
        act({}, [&](WeighingOutcome &outcome) {
            outcome.error = *error;
            useLayout(std::move(*plots));
        });
    });
    reader->start(QThread::LowPriority);
}

void WeighingSession::timeReached()
{
    act({}, [&](WeighingOutcome &outcome) {
        // A non-empty text means the balance's answer is overdue; it is shown and the status line
        // cleared.
        if (const QString overdue = m_weighing.giveUpAsking(); !overdue.isEmpty()) {
            outcome.status = WeighingOutcome::Status::Clear;
            outcome.message = overdue;
            outcome.clearField = true;
        }
        // The alarm may have rung for another deadline while the close's wait is still running, so
        // the time is checked again.
        if (m_closeAt && m_clock.now() >= *m_closeAt) {
            m_closeAt.reset();
            finishClose(outcome);
        }
    });
}

void WeighingSession::setAlarm()
{
    // Example: at now 1000 with staleIn 250, staleAt is 1251; if the answer is due at 1100, the
    // alarm rings at 1100. The act around that ring then sets the next deadline.
    std::optional<qint64> at = m_weighing.answerDueAt();
    // A negative value leaves staleness out of the choice.
    if (const qint64 staleIn = m_weighing.msUntilStale(); staleIn >= 0) {
        // Just past the moment, so the reading is stale by then.
        const qint64 staleAt = m_clock.now() + staleIn + 1;
        at = at ? qMin(*at, staleAt) : staleAt;
    }
    if (m_closeAt)
        at = at ? qMin(*at, *m_closeAt) : *m_closeAt;
    // With no deadline at all, the clock's alarm is stopped.
    m_clock.setAlarm(at);
}
