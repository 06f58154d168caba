// The weighing session without a window: bytes as the balance sends them, Enter as
// the operator presses it, a clock the test steps, and the registers, their journal
// and memoria.txt as the session leaves them.
#include "AppError.h"
#include "BalancePort.h"
#include "Dialogs.h"
#include "Registers.h"
#include "RegisterMemory.h"
#include "TrialPlots.h"
#include "WeighingClock.h"
#include "WeighingSession.h"
#include "WeightCheck.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <utility>

namespace {

// Moved on by the test; the alarm rings at its moment on the way.
class SteppedClock final : public WeighingClock
{
public:
    // Time starts at 1,000,000 ms, not zero, so a run's first burst with lastByteAt still 0
    // reports about a million milliseconds of quiet before it.
    qint64 now() const override { return m_now; }
    // Holds a single alarm: a new moment replaces the old one, and nullopt takes it away.
    void setAlarm(std::optional<qint64> at) override { m_alarm = at; }
    // Example: at 1,000,000 with the alarm at 1,000,300, step(500) moves to 1,000,300, rings, then
    // ends at 1,000,500; an alarm at exactly the end also rings.
    void step(qint64 ms)
    {
        const qint64 to = m_now + ms;
        // A loop, because ring() may set another alarm that still falls inside this step; it rings
        // in the same step.
        while (m_alarm && *m_alarm <= to) {
            // The alarm is cleared before ring() so an alarm set from inside ring() survives. qMax
            // keeps an alarm set in the past from moving the clock back.
            m_now = qMax(m_now, *std::exchange(m_alarm, std::nullopt));
            ring();
        }
        // After every due alarm has rung, the clock lands on the target even if the last alarm
        // rang earlier.
        m_now = to;
    }

private:
    // Milliseconds. The value is arbitrary but large; only differences from it matter to the
    // session.
    qint64 m_now = 1'000'000;
    // Empty when no alarm is set; step() treats that as nothing to ring.
    std::optional<qint64> m_alarm;
};

// The requests the session sends to the balance (a port that refuses them throws), and its closes.
struct RequestLog final : BalancePort
{
    // Each request the port took, in order; a refused request never gets here because the throw
    // comes first.
    QByteArrayList sent;
    // When true, send throws the AppError below, so the session sees the port failing.
    bool refuse = false;
    // inputCount reports this; closeWaitsForTheBalance sets it above zero so a close finds bytes
    // still coming.
    qint64 arriving = 0; // bytes of a burst under way
    // Counted so a test can tell one close from two, or none.
    int closes = 0;
    qint64 inputCount() const override { return arriving; }
    void close() override { ++closes; }
    void send(const QByteArray &request) override
    {
        // The session is expected to carry this exact text into the outcome's error, as
        // requestRefused checks.
        if (refuse)
            throw AppError(QStringLiteral("The com port COM1 did not take the request: gone"));
        sent << request;
    }
};

// The operator: answers the session's questions, Yes when told to, and notes how each was put.
struct OperatorAnswers final : Dialogs
{
    // Every question put to the operator, in the order asked; tests read it for a step by slicing
    // from a count taken before the step.
    QStringList questions;
    // Kept index for index with questions; judge and removeRegister check that Yes is never the
    // preselected answer.
    QList<Preselect> preselected;
    // The answer to the next question only: confirm resets it, so a second question in the same
    // step gets No.
    bool yes = false;
    // These three fail the test, because messages, information and errors must reach the window
    // through the session's outcomes, not through this interface.
    void message(const QString &) override { QFAIL("messages are the window's to show"); }
    bool confirm(const QString &question, Preselect preselect) override
    {
        questions << question;
        preselected << preselect;
        // Returns the armed answer and disarms it in one step.
        return std::exchange(yes, false);
    }
    void information(const QString &) override { QFAIL("information is the window's to show"); }
    void error(const QString &) override { QFAIL("errors are the window's to show"); }
    // No file is ever chosen, and every dialog counts as rejected.
    QString fileName(QFileDialog &) override { return {}; }
    bool accepted(QDialog &) override { return false; }
};

// A session on registers in a folder of its own, and the outcomes it showed.
struct Station
{
    // Declared before registers because members are built in declaration order, and the registers'
    // folder may be this directory's path.
    QTemporaryDir dir;
    // Built from the constructor's folder argument, so a second Station on the same folder reads
    // what a first one left.
    Registers registers;
    // Built before session, which holds it, so session goes first when the Station is destroyed.
    SteppedClock clock;
    // The balance port the session writes to and closes; see RequestLog.
    RequestLog port;
    // The operator who answers the session's questions; see OperatorAnswers.
    OperatorAnswers answers;
    // Built last of the parts it uses. The lambda hands out answers on every call, so the session
    // can reach the dialogs only through it.
    WeighingSession session{registers, clock, port, [this]() -> Dialogs & { return answers; }};
    // Filled by the shown signal connected in the constructor, one entry per emission, in order.
    QList<WeighingOutcome> outcomes;

    // folder: where the registers are kept; empty for a folder of the station's own.
    explicit Station(const QString &folder = {})
        : registers(folder.isEmpty() ? dir.path() : folder)
    {
        // Registers start before the session hears of it, so the session sees the memory and the
        // journal already loaded.
        registers.start();
        // The restart tests rely on this call to pick up the last register's bag from the journal
        // left by a killed station.
        session.registersStarted();
        // Connected after registersStarted, so anything shown during start-up is not collected.
        // The lambda captures this, so a Station must stay where it was built.
        QObject::connect(&session, &WeighingSession::shown, [this](const WeighingOutcome &o) { outcomes << o; });
    }

    // An A&D balance on COM1 at 2400 baud, 8N1.
    void open(bool askOnEnter = false)
    {
        // Stable only is always true here; askOnEnter chooses whether Enter asks the balance for
        // its weight.
        session.chooseBalance({BalanceFormat::AnD, true, askOnEnter});
        // Opening is reported as done, since no real port is involved; COM1 is the name messages
        // and the journal show.
        session.portOpened({2400, 8, 'N', 1, false}, QStringLiteral("COM1"));
    }
};

// The lines of the register file as the disk holds them.
QStringList savedLines(const Registers &registers)
{
    // Reads the file the registers save to, not what the registers hold in memory.
    QFile file(registers.memory.savePath());
    // A missing file gives an empty list, so a contains() check on it is simply false.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read as Latin-1 and split on CRLF; a trailing CRLF leaves a last empty element, which
    // contains() checks ignore.
    return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
}

// One thing that happens at the bench.
struct Step
{
    // Each kind is handled by one case of the switch in run.
    enum class Op { Open, Close, Wait, Send, Cut, Enter, Choose, EmptyPan, ZeroBand, Layout, GiveUp, Words, Checks };
    // Wait by default, so a Step built bare does nothing but move the clock by ms.
    Op op = Op::Wait;
    // One field carries several payloads, chosen by op.
    QByteArray bytes; // Send, Cut; the format key for Choose; the CSV for Layout
    QString text;     // Enter: the code
    // Enter: the weight recorded, "?" + the start of the refusal, "ask:" + the request,
    // "+" + the start of a question answered No, "=" + the weight a question answered Yes records.
    // GiveUp: the start of the message the answer's deadline brought since the last
    // step, or empty for none. Words: the display's words.
    QString expect;
    // For Open, the baud rate is kept here and run copies it into the line settings.
    qint64 ms = 0; // Wait; the speed for Open; the limit for EmptyPan; the steps for ZeroBand
    // Read only by Checks, which hands it to the session.
    WeightCheck::Settings checks;
};
using Script = QList<Step>;

// Fills the fields a builder needs; the others keep their defaults.
Step step(Step::Op op, const QByteArray &bytes = {}, const QString &text = {}, const QString &expect = {}, qint64 ms = 0)
{
    Step s;
    s.op = op;
    s.bytes = bytes;
    s.text = text;
    s.expect = expect;
    s.ms = ms;
    return s;
}
// 2400 baud unless given, to match Station::open and the speed named in the expected messages.
Step open(qint64 baud = 2400) { return step(Step::Op::Open, {}, {}, {}, baud); }
// The operator closing the port.
Step close() { return step(Step::Op::Close); }
// Rings any alarm due within the wait, so deadlines and staleness can fire while nothing is sent.
Step wait(qint64 ms) { return step(Step::Op::Wait, {}, {}, {}, ms); }
// A burst as the port hands it: the bytes at the line's speed, then the quiet that ends it.
Step send(const QByteArray &bytes) { return step(Step::Op::Send, bytes); }
// A burst that brings the balance's answer to a request: expect as for Enter.
Step answer(const QByteArray &bytes, const QString &expect) { return step(Step::Op::Send, bytes, {}, expect); }
// A burst the port cut a second after its first byte, the balance still sending.
Step cut(const QByteArray &bytes) { return step(Step::Op::Cut, bytes); }
// The code as scanned, with what the outcome must show (see Step::expect).
Step enter(const QString &code, const QString &expect) { return step(Step::Op::Enter, {}, code, expect); }
// The key must name a known format; run dereferences the lookup without a check.
Step choose(const QByteArray &key) { return step(Step::Op::Choose, key); }
// An empty-pan limit in the balance's unit; run converts it to double.
Step emptyPan(qint64 limit) { return step(Step::Op::EmptyPan, {}, {}, {}, limit); }
// A zero band counted in steps; run converts it to int.
Step zeroBand(qint64 steps) { return step(Step::Op::ZeroBand, {}, {}, {}, steps); }
// run writes the CSV to layout.csv in the station's folder and reads it from there.
Step layout(const QByteArray &csv) { return step(Step::Op::Layout, csv); }
// run checks the outcomes shown since the last step that was not a Wait or a GiveUp.
Step giveUp(const QString &expect) { return step(Step::Op::GiveUp, {}, {}, expect); }
// Compared with the session's readingWords().
Step words(const QString &expect) { return step(Step::Op::Words, {}, {}, expect); }
// Settings for the weight checks, carried in the checks field.
Step checking(const WeightCheck::Settings &settings)
{
    Step s = step(Step::Op::Checks);
    s.checks = settings;
    return s;
}

// A balance sending the line every `every` ms, each a burst of its own.
Script paced(const QByteArray &line, int times, qint64 every)
{
    // In run each send also moves the clock by the burst's own time and quiet, so the lines come a
    // little further apart than every.
    Script s;
    for (int i = 0; i < times; ++i)
        s << send(line) << wait(every);
    return s;
}
// A streaming balance: the line again and again, about four a second.
Script stream(const QByteArray &line, int times)
{
    // A 100 ms wait after each line; the full period also counts each burst's own time.
    return paced(line, times, 100);
}

// A leading "?" makes judge check the outcome's message for the text that follows; these are the
// openings of refusals.
const QString noNewWeight = QStringLiteral("?No new weight has arrived since plot ");
// The interlock's refusal when a bag counted as on the pan has not been taken off.
const QString unemptied = QStringLiteral("?The pan has not been emptied since plot ");
// The refusal for an Enter that comes after a recording and before the balance's next line.
const QString waitingForNext = QStringLiteral("?Nothing has come from the balance since plot ");

// An A&D line in kilograms: "12.34" gives ST,+00012.34 kg.
QByteArray kg(const char *number, bool stable = true)
{
    // Example: kg("12.34") pads to "00012.34" and gives "ST,+00012.34 kg\r\n"; stable false gives
    // "US,..." instead. rightJustified does not truncate, so a longer number stays whole.
    return (stable ? "ST,+" : "US,+") + QByteArray(number).rightJustified(8, '0') + " kg\r\n";
}
// What judge expects when a reading at or under the empty-pan limit is refused.
const QString emptyPanRefusal = QStringLiteral("?The balance shows ");

} // namespace

// Lets a Script be a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(Script)

class TestWeighing : public QObject
{
    Q_OBJECT

private:
    // Runs the script against a session of the given format; shown: the display's text at the end.
    static void run(const QString &format, const Script &script, bool stableOnly, bool askOnEnter, QString &shown)
    {
        // A fresh station in a folder of its own, so runs never share registers.
        Station station;
        // The binding follows Station's declaration order and must change with it.
        auto &[dir, registers, clock, port, answers, session, outcomes] = station;
        // The format key must be known, because the lookup is dereferenced directly.
        BalanceChoice choice{*BalanceFormats::byKey(format), stableOnly, askOnEnter};
        // Chosen before any Open, since a script may send bytes before it opens the port.
        session.chooseBalance(choice);
        // Changed by each Open step's baud; the Send case uses it to time bursts.
        LineSettings line{2400, 8, 'N', 1, false};
        // When the last burst's last byte came; starting at 0 makes the first burst before any
        // Open look preceded by a long silence.
        qint64 lastByteAt = 0;
        // How many outcomes there were before the step being judged; judge needs at least one
        // shown after it.
        qsizetype heard = 0;
        // The code the last ask: Enter asked for, so an answer burst is judged as that plot's
        // recording.
        QString askedFor;
        // What Enter, or the balance's answer, brought for the code, as the last outcome shows it.
        const auto judge = [&](const QString &code, const QString &expect, int rowsBefore, qsizetype askedBefore) {
            // The step must have shown something, or the last outcome would belong to an earlier
            // step.
            QVERIFY2(outcomes.size() > heard, qPrintable(code + ": nothing shown"));
            const WeighingOutcome &got = outcomes.constLast();
            // Only the questions put during this step.
            const QStringList questions = answers.questions.mid(askedBefore);
            // Across every question so far, not just this step's: Yes is never preselected.
            QVERIFY(!answers.preselected.contains(Dialogs::Preselect::Yes));
            // An error here means the session failed, not that it refused, so every judged step
            // needs it empty.
            QVERIFY2(got.error.isEmpty(), qPrintable(got.error));
            if (expect.startsWith(u'?')) {
                QVERIFY2(got.message.startsWith(expect.mid(1)), qPrintable(code + ": " + got.message));
            } else if (expect.startsWith(u"ask:")) {
                // The request the port took last must be what expect names after "ask:".
                QCOMPARE(QStringLiteral("ask:") + QString::fromLatin1(port.sent.constLast()), expect);
                QCOMPARE(got.statusText, QStringLiteral("Asking the balance for plot %1 ...").arg(code));
            } else if (expect.startsWith(u'+')) {
                // A question answered No: exactly one, opening with the text after "+".
                QCOMPARE(questions.size(), 1);
                QVERIFY2(questions.first().startsWith(expect.mid(1)), qPrintable(code + ": asked " + questions.first()));
            }
            // Refusals, questions answered No and requests record nothing, so the table keeps its
            // size and the counts are unchanged.
            if (QStringLiteral("?+").contains(expect.left(1)) || expect.startsWith(u"ask:")) {
                QCOMPARE(registers.table.rowCount(), rowsBefore);
                QVERIFY(!got.countsChanged);
                return;
            }
            // Recorded: in the table, memoria.txt and the journal, the reading spent.
            const bool confirmed = expect.startsWith(u'=');
            const QString weight = confirmed ? expect.mid(1) : expect;
            QCOMPARE(questions.size(), confirmed ? 1 : 0);
            QVERIFY2(got.message.isEmpty(), qPrintable(code + ": " + got.message));
            QVERIFY(got.countsChanged);
            QCOMPARE(registers.table.rowCount(), rowsBefore + 1);
            // The new row is appended, so its index is the old row count.
            QCOMPARE(got.row, rowsBefore);
            // The same register line must be the memory's last line, be on disk, and be in the
            // journal's last insert.
            const QString registerLine = RegisterMemory::registerLine(code, weight);
            QCOMPARE(registers.memory.line(registers.memory.count() - 1), registerLine);
            QVERIFY2(savedLines(registers).contains(registerLine), qPrintable(registerLine));
            const JournalEntry &entry = registers.journal.entries().constLast();
            QCOMPARE(entry[JournalEntry::Event], Journal::insertEvent);
            QCOMPARE(entry.registerLine(), registerLine);
            // A recorded reading is spent: none stays current for the next plot.
            QVERIFY(!session.weighing().current());
        };
        // Each step's effects are checked right after it, and run returns at the first failure,
        // since QVERIFY and QCOMPARE return from the function they are in.
        for (const Step &step : script) {
            // Snapshots taken before the step, so judge sees only what this step changed.
            const int rowsBefore = registers.table.rowCount();
            const qsizetype askedBefore = answers.questions.size();
            switch (step.op) {
            case Step::Op::Open:
                // The baud rate travels in ms; the other line settings stay 8N1.
                line.baudRate = int(step.ms);
                session.portOpened(line, QStringLiteral("COM1"));
                // The quiet before the next burst is measured from the open, not from earlier
                // bytes.
                lastByteAt = clock.now();
                break;
            // The port closed as reported by the port layer, not a closePort request.
            case Step::Op::Close: session.portClosed(QStringLiteral("COM1")); break;
            case Step::Op::Wait: clock.step(step.ms); break;
            case Step::Op::Choose:
                // Only the format changes; stable-only, ask-on-Enter and the empty-pan and
                // zero-band settings set earlier are kept.
                choice.format = *BalanceFormats::byKey(QString::fromLatin1(step.bytes));
                session.chooseBalance(choice);
                break;
            case Step::Op::EmptyPan:
                // Example: emptyPan(-10) sets a limit of -10.0, under zero.
                choice.emptyPan = double(step.ms);
                session.chooseBalance(choice);
                break;
            case Step::Op::ZeroBand:
                // Example: zeroBand(50) gives a band of 50 steps.
                choice.zeroBand = int(step.ms);
                session.chooseBalance(choice);
                break;
            case Step::Op::Layout: {
                // Written into the station's own folder, so it is removed with the station.
                const QString path = dir.filePath("layout.csv");
                QFile file(path);
                // A short write fails the run here, before the layout is read.
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(step.bytes) == step.bytes.size());
                file.close();
                TrialLayout read = LayoutReader::read(path);
                // The columns are mapped by guessing, as for a file the operator opens without
                // choosing the columns.
                const ColumnMapping mapping = ColumnMapping::guessed(read.columns());
                // The layout is handed over whole; the session owns it from here.
                session.useLayout(std::make_unique<TrialPlots>(path, std::move(read), mapping));
                break;
            }
            case Step::Op::Send:
            case Step::Op::Cut: {
                // The silence before this burst, measured before the clock moves for the burst's
                // own bytes.
                const qint64 quietBefore = clock.now() - lastByteAt;
                if (step.op == Step::Op::Cut) {
                    // A cut burst spans the longest burst allowed and ends with no quiet after it,
                    // as the balance is still sending.
                    clock.step(longestBurstMs);
                    lastByteAt = clock.now();
                } else {
                    // Each byte takes characterMs at the current line speed; the cast drops any
                    // fraction of a millisecond.
                    clock.step(qint64(step.bytes.size() * line.characterMs()));
                    lastByteAt = clock.now();
                    // The quiet that ends a burst passes after its last byte, so lastByteAt is set
                    // before it.
                    clock.step(line.burstQuietMs());
                }
                // Yes is armed only when expect starts with "=", and disarms after one question.
                answers.yes = step.expect.startsWith(u'=');
                heard = outcomes.size();
                // The burst arrives as one whole, with the quiet that came before it.
                session.receive(step.bytes, quietBefore);
                // A burst with an expectation is the balance's answer to a request, judged against
                // the code that was asked for.
                if (!step.expect.isEmpty()) {
                    judge(askedFor, step.expect, rowsBefore, askedBefore);
                    break;
                }
                // A plain burst must record nothing, ask nothing and show no message.
                QCOMPARE(registers.table.rowCount(), rowsBefore);
                QCOMPARE(answers.questions.size(), askedBefore);
                // This assumes that receiving a burst always shows an outcome.
                QCOMPARE(outcomes.constLast().message, QString());
                break;
            }
            case Step::Op::GiveUp: {
                // Messages shown since heard; Wait does not move heard, so messages that alarms
                // brought during waits are all collected here.
                QStringList messages;
                for (qsizetype i = heard; i < outcomes.size(); ++i)
                    if (!outcomes.at(i).message.isEmpty())
                        messages << outcomes.at(i).message;
                // An empty expect asserts that no deadline has struck yet.
                if (step.expect.isEmpty()) {
                    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
                } else {
                    QCOMPARE(messages.size(), 1);
                    QVERIFY2(messages.first().startsWith(step.expect), qPrintable(messages.first()));
                    // A deadline that brings a message also clears the field for the next scan.
                    QVERIFY(outcomes.constLast().clearField);
                }
                break;
            }
            // Compares the words beside the reading, such as recorded, old or asking the balance.
            case Step::Op::Words: QCOMPARE(session.weighing().readingWords(), step.expect); break;
            case Step::Op::Checks: session.setChecks(step.checks); break;
            // The operator scans or types a code and presses Enter.
            case Step::Op::Enter:
                answers.yes = step.expect.startsWith(u'=');
                heard = outcomes.size();
                session.enter(step.text);
                // Only an Enter that sends a request sets the code that the answer step will
                // record.
                if (step.expect.startsWith(u"ask:"))
                    askedFor = step.text;
                // Every Enter clears the field, whether it records, refuses or asks.
                QVERIFY(outcomes.constLast().clearField);
                judge(step.text, step.expect, rowsBefore, askedBefore);
                break;
            }
            // After any other step, later outcomes count as new; Wait and GiveUp leave heard alone
            // so GiveUp sees what the waits brought.
            if (step.op != Step::Op::Wait && step.op != Step::Op::GiveUp)
                heard = outcomes.size();
        }
        // The display's text once the whole script has run.
        shown = session.weighing().reading().shown;
    }

private slots:
    // One row per scenario: a format key, stable-only, the script, and the display's text at the
    // end.
    void weighing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("stableOnly");
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("shown"); // the display at the end

        // A&D lines in grams, padded to the width the format uses.
        const QByteArray and250 = "ST,+00250.00  g\r\n";
        const QByteArray and150 = "ST,+00150.00  g\r\n";
        const QByteArray andEmpty = "ST,+00000.00  g\r\n";

        // A print-key balance: a reading stays current until a plot takes it.
        QTest::newRow("print key: a reading is recorded once")
            << "and" << true
            << Script{open(), wait(2000), send(and150), enter("PLOT0001", "150.00g"), words("recorded"), wait(3000),
                      enter("PLOT0002", noNewWeight + "PLOT0001, so nothing was recorded. Put the next bag on and press the balance's print key again."),
                      wait(2000), send(and250), words(""), enter("PLOT0002", "250.00g")}
            << "250.00 g";
        // A print-key reading is still recorded after a minute of silence; it does not go stale as
        // a stream would.
        QTest::newRow("print key: scanned a minute later")
            << "and" << true << Script{open(), wait(2000), send(and250), wait(60'000), enter("PLOT0001", "250.00g")} << "250.00 g";
        // Bytes before any Open are still read, and recorded at Enter.
        QTest::newRow("print key before the port was ever opened")
            << "and" << true << Script{send(and250), enter("PLOT0001", "250.00g")} << "250.00 g";
        // Presses less than 2 s apart are no stream: nothing goes stale, the words fit a key.
        QTest::newRow("print key pressed twice in a second, scanned a minute later")
            << "and" << true
            << Script{open(), wait(2000), send(and150), wait(500), send(and250), wait(60'000), words(""),
                      enter("PLOT0001", "250.00g"), enter("PLOT0002", noNewWeight + "PLOT0001")}
            << "250.00 g";
        // Gaps of 1.5 s and 4 s are too uneven to make a stream, so the last reading stays current
        // 30 s on.
        QTest::newRow("print key pressed at an uneven pace")
            << "and" << true
            << Script{open(), wait(1000), send(and150), wait(1500), send(and250), wait(4000), send(and150), wait(30'000),
                      enter("PLOT0001", "150.00g")}
            << "150.00 g";
        // Send-on-stable: a reading when the pan settles, at whatever moment.
        QTest::newRow("send on stable, the bag lifted and put back sends nothing")
            << "and" << true
            << Script{open(), wait(3000), send(and150), wait(2500), enter("PLOT0001", "150.00g"), wait(7000), send(and250),
                      wait(12'000), enter("PLOT0002", "250.00g"), wait(5000),
                      enter("PLOT0003", noNewWeight + "PLOT0002, so nothing was recorded. Put the next bag on and press the balance's print key again.")}
            << "250.00 g";

        // A balance at a steady pace: stale after two of its intervals, or 2 s.
        QTest::newRow("stream stopped 63 s ago")
            << "classic" << true
            << (Script{open(), wait(1000)} << stream("+0260.00\r\n", 5)
                                             << Script{enter("PLOT0001", "0260.00"), send("+0261.00\r\n"), wait(63'000), words("old"),
                                                       enter("PLOT0002", "?The balance stopped sending 63 seconds ago")})
            << "0261.00";
        // Two cut bursts and a tail: the lines split across bursts still join, and the last whole
        // one, 01234.56, shows as characters 2 to 8, 01234.5.
        QTest::newRow("stream stopped mid-line, characters 2 to 8")
            << "classic" << true
            << Script{open(), wait(1000), cut("+0260.00\r\n+0260.00\r\n+02"), cut("60.00\r\n+0123"), send("4.56\r\n+01"),
                      wait(63'000), enter("PLOT0001", "?The balance stopped sending 63 seconds ago")}
            << "01234.5";
        // Without an Open. The last line is followed by 100 ms and then 1900 ms, so 2000 ms have
        // passed and Enter reports 2 seconds.
        QTest::newRow("stream: 2 s is stale at any faster pace")
            << "and" << true
            << (stream(and250, 4) << wait(1600) << enter("PLOT0001", "250.00g") << stream(andEmpty, 3) << stream(and250, 3)
                                  << wait(1900) << enter("PLOT0002", "?The balance stopped sending 2 seconds ago"))
            << "250.00 g";
        QTest::newRow("a balance every 3 s: current for two intervals")
            << "and" << true
            << (Script{open(), wait(500)} << paced(and250, 3, 3000) << Script{wait(2600), enter("PLOT0001", "250.00g")})
            << "250.00 g";
        // 3000 ms after the last line and then 3500 more makes 6500 ms, over the 6000 ms of two
        // intervals, so Enter reports 6 seconds.
        QTest::newRow("a balance every 3 s: cable out")
            << "and" << true
            << (Script{open(), wait(500)} << paced(and250, 3, 3000) << Script{wait(3500), words("old"),
                                                                    enter("PLOT0001", "?The balance stopped sending 6 seconds ago")})
            << "250.00 g";
        // Empty-pan readings are refused even though they are fresh.
        QTest::newRow("a balance every 3 s, scanned 0.5 s after the bag went on")
            << "and" << true
            << (Script{open(), wait(500)} << paced(andEmpty, 3, 3000) << Script{enter("PLOT0001", emptyPanRefusal + "0.00 g: the pan is empty")})
            << "0.00 g";

        // A new bag for every plot.
        QTest::newRow("stream: the bag left on the pan")
            << "and" << true
            << (Script{open(), wait(500)} << stream(and150, 3) << enter("PLOT0001", "150.00g") << words("recorded") << stream(and150, 4)
                               << words("recorded") << enter("PLOT0002", unemptied + "PLOT0001: take the bag off, then put the next one on."))
            << "150.00 g";
        // A second 150.00 g after the pan showed empty is a new bag; the refusal in between is the
        // empty pan's.
        QTest::newRow("stream: two bags of the same weight, the pan empty between")
            << "and" << true
            << (Script{open(), wait(500)} << stream(and150, 3) << enter("PLOT0001", "150.00g") << stream(andEmpty, 2)
                               << enter("PLOT0002", emptyPanRefusal + "0.00 g") << stream(and150, 2) << words("")
                               << enter("PLOT0002", "150.00g"))
            << "150.00 g";
        // An unstable line in the same burst as the old weight does not count as the bag coming
        // off.
        QTest::newRow("stream: the weight moved, in one burst")
            << "and" << true
            << (Script{open(), wait(500)} << stream(and150, 3) << enter("PLOT0001", "150.00g")
                               << send("US,+00149.00  g\r\nST,+00150.00  g\r\n") << enter("PLOT0002", unemptied + "PLOT0001"))
            << "150.00 g";
        // A second Enter before any new line is refused; once a line comes, the same weight still
        // counts as the bag left on.
        QTest::newRow("stream: Enter again before the next line")
            << "and" << true
            << (Script{open(), wait(500)} << stream(and150, 3) << enter("PLOT0001", "150.00g")
                               << enter("PLOT0002", waitingForNext + "PLOT0001 was recorded, so nothing was recorded: waiting for "
                                                                     "the balance's next reading.")
                               << send(and150) << enter("PLOT0002", unemptied + "PLOT0001"))
            << "150.00 g";

        // The zero-return interlock: on a balance that repeats its reading, the bag left
        // on is the same bag whatever its last digit does, until the pan shows empty.
        const Script bagOn = Script{open(), wait(500)} << stream(kg("12.34"), 3) << enter("PLOT0001", "12.34kg");
        // A drift of 0.01 to 0.02 kg from the recorded 12.34 kg is the same bag, refused each
        // time.
        QTest::newRow("interlock: a bag left on drifts")
            << "and" << true
            << (Script(bagOn) << stream(kg("12.35"), 3) << words("recorded")
                              << enter("PLOT0002", unemptied + "PLOT0001: take the bag off, then put the next one on.")
                              << stream(kg("12.36"), 3) << enter("PLOT0003", unemptied + "PLOT0001"))
            << "12.36 kg";
        // Stable-only is false; the touch's unstable 12.61 and 11.90 kg are neither an empty pan
        // nor a new bag.
        QTest::newRow("interlock: a touch on the bench")
            << "and" << false
            << (Script(bagOn) << send(kg("12.61", false)) << wait(100) << send(kg("11.90", false)) << wait(100)
                              << enter("PLOT0002", unemptied + "PLOT0001") << stream(kg("12.34"), 2)
                              << enter("PLOT0002", unemptied + "PLOT0001"))
            << "12.34 kg";
        // Alternating 12.37 and 12.31 kg around 12.34 does not free the interlock.
        QTest::newRow("interlock: a wobble")
            << "and" << true
            << (Script(bagOn) << stream(kg("12.37"), 1) << stream(kg("12.31"), 1) << stream(kg("12.37"), 1)
                              << stream(kg("12.31"), 1) << enter("PLOT0002", unemptied + "PLOT0001"))
            << "12.31 kg";
        // Only after the pan showed 0.00 is an equal 12.34 kg recorded without a question.
        QTest::newRow("interlock: the pan emptied, a bag of the same weight asks nothing")
            << "and" << true
            << (Script(bagOn) << stream(kg("0.00"), 2) << stream(kg("12.34", false), 2) << stream(kg("12.34"), 2) << words("")
                              << enter("PLOT0002", "12.34kg"))
            << "12.34 kg";
        // A single unstable 0.10 kg counts as the empty pan, at the edge of the default band.
        QTest::newRow("interlock: an unstable zero at the band's edge empties the pan")
            << "and" << true
            << (Script(bagOn) << send(kg("0.10", false)) << wait(100) << stream(kg("12.34"), 3) << enter("PLOT0002", "12.34kg"))
            << "12.34 kg";
        // 0.11 kg, one step of the last digit past 0.10, does not empty the pan.
        QTest::newRow("interlock: a step over the band is no empty pan")
            << "and" << true
            << (Script(bagOn) << stream(kg("0.11"), 3) << stream(kg("12.34"), 3) << enter("PLOT0002", unemptied + "PLOT0001"))
            << "12.34 kg";
        // With a band of 0, 0.01 kg is not empty but 0.00 is; with a band of 50 steps, 0.50 kg
        // counts as empty.
        QTest::newRow("interlock: a band of the station's own")
            << "and" << true
            << (Script{zeroBand(0)} << bagOn << stream(kg("0.01"), 3) << stream(kg("12.34"), 3)
                                    << enter("PLOT0002", unemptied + "PLOT0001") << stream(kg("0.00"), 3) << stream(kg("12.34"), 3)
                                    << enter("PLOT0002", "12.34kg") << zeroBand(50) << stream(kg("0.50"), 3)
                                    << stream(kg("12.34"), 3) << enter("PLOT0003", "12.34kg"))
            << "12.34 kg";
        // Under an empty-pan limit of 1, a 1.10 kg reading still frees the bag: the band is
        // measured above the limit.
        QTest::newRow("interlock: the band lies above the empty-pan limit")
            << "and" << true
            << (Script{emptyPan(1)} << bagOn << stream(kg("1.10"), 3) << stream(kg("12.34"), 3) << enter("PLOT0002", "12.34kg"))
            << "12.34 kg";
        // In MT-SICS the underload line "S -" counts as the pan emptied.
        QTest::newRow("interlock: underload empties the pan")
            << "mt-sics" << true
            << (Script{open(), wait(500)} << stream("S S     12.34 kg\r\n", 3) << enter("PLOT0001", "12.34kg")
                                          << stream("S -\r\n", 2) << stream("S S     12.34 kg\r\n", 3)
                                          << enter("PLOT0002", "12.34kg"))
            << "12.34 kg";
        // Closing and reopening the port does not forget the bag recorded before.
        QTest::newRow("interlock: closing and opening the port keeps the bag on")
            << "and" << true
            << (Script(bagOn) << close() << open() << wait(500) << stream(kg("12.34"), 3) << words("recorded")
                              << enter("PLOT0002", unemptied + "PLOT0001"))
            << "12.34 kg";
        // Changing to MT-SICS keeps the bag on too; 12.35 kg is refused as the same bag.
        QTest::newRow("interlock: another format keeps the bag on")
            << "and" << true
            << (Script(bagOn) << choose("mt-sics") << stream("S S     12.35 kg\r\n", 3) << enter("PLOT0002", unemptied + "PLOT0001"))
            << "12.35 kg";
        // With nothing recorded yet, there is no earlier bag to take off first.
        QTest::newRow("interlock: the first bag of an empty memory needs no empty pan")
            << "and" << true << (Script{open(), wait(500)} << stream(kg("12.34"), 5) << enter("PLOT0001", "12.34kg")) << "12.34 kg";

        // Streaming is learned from repetition alone, and kept.
        QTest::newRow("pace: three equal readings make a stream that a moving weight does not end")
            << "and" << false
            << (Script{open(), wait(500)} << stream(kg("0.00"), 3) << stream(kg("3.10", false), 1) << stream(kg("6.20", false), 1)
                                          << stream(kg("8.70", false), 1) << send(kg("8.71", false)) << wait(2000) << words("old")
                                          << enter("PLOT0001", "?The balance stopped sending 2 seconds ago"))
            << "8.71 kg";
        // Wobbling around 12.34 kg still repeats often enough to count as a stream, and the
        // refusal follows the recording of 12.31 kg.
        QTest::newRow("pace: a wobbling bag repeats itself between its wobbles")
            << "and" << true
            << (Script{open(), wait(500)} << stream(kg("12.34"), 2) << stream(kg("12.37"), 1) << stream(kg("12.31"), 1) << stream(kg("12.34"), 2) << stream(kg("12.37"), 1) << stream(kg("12.31"), 1)
                                          << enter("PLOT0001", "12.31kg") << stream(kg("12.34"), 2) << stream(kg("12.37"), 1) << stream(kg("12.31"), 1)
                                          << enter("PLOT0002", unemptied + "PLOT0001"))
            << "12.31 kg";
        // Five different readings never repeat, so no stream is learned and the last stays current
        // after 60 s.
        QTest::newRow("pace: readings that all differ never go old")
            << "and" << true
            << (Script{open(), wait(500)} << stream(kg("3.10"), 1) << stream(kg("6.20"), 1) << stream(kg("8.70"), 1)
                                          << stream(kg("8.71"), 1) << stream(kg("8.72"), 1) << wait(60'000) << words("")
                                          << enter("PLOT0001", "8.72kg"))
            << "8.72 kg";
        // A send-on-stable balance 4 s apart: readings recorded 10 s after they came are still
        // current.
        QTest::newRow("send on stable at a 4 s pace, scanned 10 s after it settled")
            << "and" << true
            << Script{open(), wait(1000), send(kg("8.70")), enter("PLOT0001", "8.70kg"), wait(4000), send(kg("9.10")), wait(4000),
                      enter("PLOT0002", "9.10kg"), send(kg("8.95")), wait(10'000), words(""), enter("PLOT0003", "8.95kg"),
                      wait(4000), send(kg("8.96")), wait(10'000), enter("PLOT0004", "8.96kg")}
            << "8.96 kg";
        // With no line in between, an equal print-key weight asks whether it is a new bag; No
        // records nothing.
        QTest::newRow("print key: the same weight asks, No")
            << "and" << true
            << Script{open(), wait(1000), send(and150), enter("PLOT0001", "150.00g"), wait(5000), send(and150), words(""),
                      enter("PLOT0002", "+The balance shows 150.00 g, the same as plot PLOT0001, and has shown nothing else since. Is this a new bag?")}
            << "150.00 g";
        // Each Yes records the equal weight; a third equal line asks again.
        QTest::newRow("print key: the same weight asks, Yes")
            << "and" << true
            << Script{open(), wait(1000), send(and150), enter("PLOT0001", "150.00g"), wait(5000), send(and150),
                      enter("PLOT0002", "=150.00g"), wait(8000), send(and150), enter("PLOT0003", "=150.00g")}
            << "150.00 g";
        // An empty-pan line in between makes the same weight a new bag, with no question.
        QTest::newRow("print key: the same weight after an empty pan")
            << "and" << true
            << Script{open(), wait(1000), send(and150), enter("PLOT0001", "150.00g"), wait(5000), send(andEmpty), wait(5000),
                      send(and150), enter("PLOT0002", "150.00g")}
            << "150.00 g";
        // The same question for the characters 2 to 8 format, with the weight shown as sliced.
        QTest::newRow("characters 2 to 8, print key: the same weight asks")
            << "classic" << true
            << Script{open(), wait(1000), send("+0012.34\r\n"), enter("PLOT0001", "0012.34"), wait(4000), send("+0012.34\r\n"),
                      enter("PLOT0002", "+The balance shows 0012.34, the same as plot PLOT0001")}
            << "0012.34";

        // The empty pan is no weight, in every format.
        QTest::newRow("empty pan, streaming")
            << "and" << true << (Script{open(), wait(500)} << stream(andEmpty, 4) << enter("PLOT0001", emptyPanRefusal + "0.00 g: the pan is empty (at or under 0)"))
            << "0.00 g";
        // A zero in characters 2 to 8 form is still an empty pan.
        QTest::newRow("empty pan, characters 2 to 8")
            << "classic" << true << Script{open(), wait(500), send("+0000.00\r\n"), enter("PLOT0001", emptyPanRefusal + "0000.00: the pan is empty")}
            << "0000.00";
        // An unstable zero, with stable-only false, is refused as an empty pan, not as unstable.
        QTest::newRow("empty pan, unstable and recorded unstable")
            << "and" << false << Script{open(), wait(500), send("US,+00000.00  g\r\n"), enter("PLOT0001", emptyPanRefusal + "0.00 g")}
            << "0.00 g";
        // With the limit at 5 g, 4.00 and 5.00 g are refused and 5.01 g is recorded: at the limit
        // counts as empty.
        QTest::newRow("empty pan under a station's limit")
            << "mt-sics" << true
            << Script{emptyPan(5), open(), wait(500), send("S S      4.00 g\r\n"), enter("PLOT0001", emptyPanRefusal + "4.00 g: the pan is empty (at or under 5)"),
                      wait(500), send("S S      5.00 g\r\n"), enter("PLOT0001", emptyPanRefusal + "5.00 g"), wait(500),
                      send("S S      5.01 g\r\n"), enter("PLOT0001", "5.01g")}
            << "5.01 g";
        // With the limit under zero, a tared container's -1.250 kg is recorded.
        QTest::newRow("a limit under zero lets a tared container's minus through")
            << "and" << true << Script{emptyPan(-10), open(), wait(500), send("ST,-0001.250 kg\r\n"), enter("PLOT0001", "-1.250kg")}
            << "-1.250 kg";

        // Closed by the operator, or the reading of another format.
        QTest::newRow("closed port")
            << "and" << true
            << Script{open(), wait(500), send("ST,+00050.00  g\r\n"), close(), words(""),
                      enter("PLOT0001", "?There is no weight from the balance, so nothing was recorded. Open the port")}
            << "|........|";
        // After a close, the display shows dots in bars, as with no reading.
        QTest::newRow("closed port, characters 2 to 8")
            << "classic" << true
            << Script{open(), wait(500), send("+0050.00\r\n"), close(), enter("PLOT0001", "?There is no weight from the balance")}
            << "|........|";
        // Nothing has come after the Open, so each Enter here shows the dotted display.
        QTest::newRow("characters 2 to 8, open and nothing received")
            << "classic" << true
            << Script{enter("PLOT0001", "|........|"), open(), words("waiting for the balance"), enter("PLOT0002", "|........|"),
                      enter("PLOT0003", "|........|")}
            << "|........|";
        // An open port with no bytes yet gets its own refusal, not the one for a closed port.
        QTest::newRow("open, nothing from the balance yet")
            << "and" << true
            << Script{open(), words("waiting for the balance"),
                      enter("PLOT0001", "?Nothing has come from the balance yet")}
            << "|........|";
        // Bytes at 4800 baud with no line end: the refusal names this format, the speed of 4800
        // and no parity.
        QTest::newRow("open, bytes at a wrong speed and no line")
            << "and" << true
            << Script{open(4800), wait(500), send("\xe6\x18\x9e\xe6"), wait(500), send("\xe6\x18\x9e\xe6"),
                      enter("PLOT0001", "?What the balance sends does not read as a weight in the format \"A&D standard format\", "
                                        "so nothing was recorded. Check the port's speed (4800 baud) and parity (none)")}
            << "|........|";
        // Changing the format drops a reading made in the old one.
        QTest::newRow("format changed")
            << "and" << true
            << Script{open(), wait(500), send(and250), choose("mt-sics"), enter("PLOT0001", "?Nothing has come from the balance")}
            << "|........|";

        // Automatic opened in the middle of a line: the tail is no reading, and no lock.
        const Script midLine{open(), send("+00111.11  g\r\nST,+00222.22  g\r\n"), wait(100), send("ST,+00222.22  g\r\n"),
                             enter("PLOT0001", "222.22g")};
        // Auto-detection skips the partial first line and locks on the full lines.
        QTest::newRow("automatic, opened mid-line") << "auto" << true << midLine << "222.22 g";
        // A negative tail is no reading and does not fix the format; the -0.250 kg is refused by
        // the empty pan.
        QTest::newRow("automatic, a negative tail")
            << "auto" << true
            << Script{open(), send("-0000.250 kg\r\n"), wait(100), send("US,-0000.250 kg\r\nST,-0000.250 kg\r\n"),
                      enter("PLOT0001", emptyPanRefusal + "-0.250 kg")}
            << "-0.250 kg";
        // One MT-SICS line alone is not enough to pick a format; a second is.
        QTest::newRow("automatic, one line is not enough")
            << "auto" << true
            << Script{open(), wait(500), send("S S     1.00 g\r\n"), enter("PLOT0001", "?What the balance sends does not read as a weight"),
                      wait(500), send("S S     1.00 g\r\n"), enter("PLOT0001", "1.00g")}
            << "1.00 g";
        // After a reopen, detection starts again and picks MT-SICS from two lines in one burst.
        QTest::newRow("automatic looks again at each open")
            << "auto" << true
            << (Script(midLine) << close() << open() << wait(500) << send("S S     3.00 g\r\nS S     3.00 g\r\n")
                                << enter("PLOT0002", "3.00g"))
            << "3.00 g";

        // Characters 2 to 8: whole lines at any speed, frames, and bytes that are no weight.
        QTest::newRow("classic, opened mid-line")
            << "classic" << true << Script{open(), send("34\r\n+0012.34\r\n+00"), enter("PLOT0001", "0012.34")} << "0012.34";
        QTest::newRow("classic, print key after opening")
            << "classic" << true << Script{open(), wait(3000), send("+0012.34\r\n"), enter("PLOT0001", "0012.34")} << "0012.34";
        // The slow speeds each get a row of their own.
        for (const int baud : {110, 300, 600, 1200}) {
            // The row name carries the baud rate, so each speed is reported apart.
            QTest::addRow("classic, the first line after opening at %d baud", baud)
                << "classic" << true << Script{open(baud), wait(1000), send("+0012.34\r\n"), enter("PLOT0001", "0012.34")} << "0012.34";
        }
        // At 110 baud a line cut by the port joins its tail in the next burst into 0023.45.
        QTest::newRow("classic, a slow line the port cut")
            << "classic" << true
            << Script{open(110), wait(1000), send("+0012.34\r\n"), enter("PLOT0001", "0012.34"), wait(3000), cut("+0023.4"),
                      send("5\r\n"), enter("PLOT0002", "0023.45")}
            << "0023.45";
        // With no line end, characters 2 to 8 after the STX are read as 0012.34; the rest is
        // ignored.
        QTest::newRow("classic, no line end ever")
            << "classic" << true << Script{open(), send("\x02" "0012.345X"), enter("PLOT0001", "0012.34")} << "0012.34";
        // An STX and ETX frame gives the same weight as a line ended by CRLF.
        QTest::newRow("classic, STX frame, key mode")
            << "classic" << true << Script{open(), wait(1000), send("\x02+0012.34G\x03"), enter("PLOT0001", "0012.34")} << "0012.34";
        // Frames split across a cut and the next burst are joined; the leading partial frame is
        // dropped.
        QTest::newRow("classic, STX frames streaming")
            << "classic" << true
            << Script{open(), cut("4G\x03\x02+0012.34G\x03\x02+0012"), send(".34G\x03\x02+00"), enter("PLOT0001", "0012.34")}
            << "0012.34";
        // "+12,5 kg" gives 12,5 kg as characters 2 to 8; " -0.25g " gives -0.25g with its trailing
        // space, refused as at or under the empty pan.
        QTest::newRow("classic, a unit and a comma are a weight")
            << "classic" << true
            << Script{open(), wait(1000), send("+12,5 kg\r\n"), enter("PLOT0001", "12,5 kg"), wait(1000), send(" -0.25g \r\n"),
                      enter("PLOT0002", emptyPanRefusal + "-0.25g")}
            << "-0.25g ";
        // The opening of the refusal for a slice that holds no weight; the slice follows it in
        // brackets.
        const QString notAWeight = QStringLiteral("?The balance's bytes do not read as a weight (");
        // The refusal shows the slice of characters 2 to 8 and names the speed, the parity and
        // this format.
        QTest::newRow("classic, 7E1 read as 8N1")
            << "classic" << true
            << Script{open(), wait(1000), send("+00\xb1\xb2.3\xb4\r\n"),
                      enter("PLOT0001", notAWeight + "00\u00b1\u00b2.3\u00b4), so nothing was recorded. Check the port's speed "
                                        "(2400 baud) and parity (none) and the balance format (\"Characters 2 to 8\")")}
            << "00\u00b1\u00b2.3\u00b4";
        // The expectation is only the refusal's opening; the display shows the received bytes as
        // characters.
        QTest::newRow("classic, wrong speed")
            << "classic" << true
            << Script{open(), wait(1000), send("\x88\xf4" "1\x88\xf4" "1\x88\xf4\x01"), enter("PLOT0001", notAWeight)}
            << "\u00f4" "1" "\u02c6" "\u00f4" "1" "\u02c6" "\u00f4";
        // Printable bytes that are no weight: "HZ*j" gives the slice "Z*j", and the refusal names
        // the speed.
        QTest::newRow("classic, printable noise of a faster balance")
            << "classic" << true
            << Script{open(), wait(1000), send("HZ*j"), wait(600), send("HZ*j"),
                      enter("PLOT0001", notAWeight + "Z*j), so nothing was recorded. Check the port's speed (2400 baud)")}
            << "Z*j";
        // Characters 2 to 8 of "ST,+0012.34" are "T,+0012", which holds letters and is refused.
        QTest::newRow("classic, letters before the number")
            << "classic" << true << Script{open(), wait(1000), send("ST,+0012.34\r\n"), enter("PLOT0001", notAWeight + "T,+0012)")}
            << "T,+0012";
        // The line "+ . g  " has only seven characters, so the slice is the six from the second
        // on, with no digit.
        QTest::newRow("classic, a slice with no digit")
            << "classic" << true << Script{open(), wait(1000), send("+ . g  \r\n"), enter("PLOT0001", notAWeight + " . g  )")}
            << " . g  ";

        // Weights only: a count or a share is refused, after the code's own checks.
        QTest::newRow("pieces")
            << "and" << true
            << Script{open(), wait(500), send("QT,+00000123 PC\r\n"), enter("PLOT1", "?You must insert a CODE"),
                      enter("PLOT0001", "?The balance sends 123 PC, a count or a share")}
            << "123 PC";
        // Percent is refused just as a piece count is.
        QTest::newRow("percent")
            << "and" << true << Script{open(), wait(500), send("ST,+00100.00  %\r\n"), enter("PLOT0001", "?The balance sends 100.00 %")}
            << "100.00 %";
        // Units of mass other than g, such as kg, ozt and dwt, are recorded with their unit.
        QTest::newRow("mass units kept")
            << "and" << true
            << Script{open(), wait(500), send("ST,+00001.50 kg\r\n"), enter("PLOT0001", "1.50kg"), wait(500),
                      send("ST,+00012.00 ozt\r\n"), enter("PLOT0002", "12.00ozt"), wait(500), send("ST,+00012.00 dwt\r\n"),
                      enter("PLOT0003", "12.00dwt")}
            << "12.00 dwt";

        // What the balance says about itself.
        QTest::newRow("underload")
            << "mt-sics" << true << Script{open(), wait(500), send("S -\r\n"), enter("PLOT0001", "?The balance is below zero")}
            << "Underload";
        // MT-SICS "S +" shows as Overload and is refused.
        QTest::newRow("overload")
            << "mt-sics" << true << Script{open(), wait(500), send("S +\r\n"), enter("PLOT0001", "?The balance is overloaded")}
            << "Overload";
        // Stable-only refuses an unstable line and asks the operator to scan again.
        QTest::newRow("unstable, stable only")
            << "and" << true
            << Script{open(), wait(500), send("US,+00001.00  g\r\n"),
                      enter("PLOT0001", "?The weight is not stable yet, so nothing was recorded. Wait until the balance settles "
                                        "and scan the plot again.")}
            << "1.00 g";
        // An unstable unitless line before any stable one is refused; after a stable kg line,
        // 0.300 takes kg.
        QTest::newRow("Sartorius unstable keeps the unit of its last stable line")
            << "sartorius16" << false
            << Script{open(), wait(500), send("+    0.250    \r\n"), enter("PLOT0001", "?The balance sends no unit"), wait(500),
                      send("+    0.250 kg \r\n"), wait(500), send("+    0.300    \r\n"), enter("PLOT0001", "0.300kg")}
            << "0.300 kg";
        // Kern keeps the unit of its last stable line in the same way.
        QTest::newRow("Kern unstable keeps the unit of its last stable line")
            << "kern" << false
            << Script{open(), wait(500), send(" +     0.250 kg \r\n"), wait(500), send(" +     0.300    \r\n"), enter("PLOT0001", "0.300kg")}
            << "0.300 kg";
        // The duplicate check comes before the weight, since the reading was spent on the first
        // PLOT0001.
        QTest::newRow("duplicate before the weight")
            << "and" << true
            << Script{open(), wait(500), send(and250), enter("PLOT0001", "250.00g"), enter("PLOT0001", "?This plot has already been added!")}
            << "250.00 g";

        // A scanner that read the label more than once.
        const QString readTwice = QStringLiteral("?The label was read more than once: ");
        // A code three times over is refused with its single form named; the single form is then
        // recorded.
        QTest::newRow("a triple read")
            << "and" << true
            << Script{open(), wait(500), send(and250), enter("PLOTC003PLOTC003PLOTC003", readTwice + "PLOTC003PLOTC003PLOTC003 is PLOTC003 repeated"),
                      enter("PLOTC003", "250.00g")}
            << "250.00 g";
        // A double read of a longer code is refused in the same way.
        QTest::newRow("a double read of a long code")
            << "and" << true
            << Script{open(), wait(500), send(and250), enter("ECP_PLOT_1001ECP_PLOT_1001", readTwice + "ECP_PLOT_1001ECP_PLOT_1001 is ECP_PLOT_1001")}
            << "250.00 g";
        // The repeated unit, AB12, has four characters, fewer than a code needs, so the whole is
        // taken as a code.
        QTest::newRow("a repeat shorter than a code is a code")
            << "and" << true << Script{open(), wait(500), send(and250), enter("AB12AB12", "250.00g")} << "250.00 g";
        // A near repeat differs in its last character and is taken as a code.
        QTest::newRow("a code almost repeated is a code")
            << "and" << true << Script{open(), wait(500), send(and250), enter("PLOTC003PLOTC004", "250.00g")} << "250.00 g";
        // The layout lists the doubled code, so it is recorded; the tripled code is refused as not
        // in the layout rather than as a repeat.
        QTest::newRow("a repeated code in the layout is the layout's")
            << "and" << true
            << Script{layout("plot_name,rep\nPLOTC003PLOTC003,1\nPLOTC003,2\n"), open(), wait(500), send(and250),
                      enter("PLOTC003PLOTC003", "250.00g"), wait(500), send(and150),
                      enter("PLOTC003PLOTC003PLOTC003",
                            "?The plot PLOTC003PLOTC003PLOTC003 is not in the trial layout layout.csv. Nothing was recorded.")}
            << "150.00 g";
    }

    // Runs each row with ask-on-Enter off and compares the final display.
    void weighing()
    {
        // The format key picks the format; run dereferences the lookup, so the key must be known.
        QFETCH(QString, format);
        QFETCH(bool, stableOnly);
        QFETCH(Script, script);
        QFETCH(QString, shown);
        QString got;
        // run reports each failed check itself; only the display is left to compare here.
        run(format, script, stableOnly, false, got);
        QCOMPARE(got, shown);
    }

    // "Ask the balance on Enter": the answer is recorded for the code asked for, a
    // second Enter meanwhile records nothing, and silence ends in a message.
    void askOnEnter_data()
    {
        // Each row is a script alone; format, stable-only and ask-on-Enter are fixed in
        // askOnEnter.
        QTest::addColumn<Script>("script");
        // A second Enter while waiting is refused; an unstable line is no answer; the stable one
        // is recorded for PLOT0001.
        QTest::newRow("answered")
            << Script{open(), wait(500), enter("PLOT0001", "ask:S\r\n"), words("asking the balance ..."),
                      enter("PLOT0002", "?The balance has not answered yet for plot PLOT0001"),
                      wait(800), send("US,+00002.40  g\r\n"), giveUp(""), answer("ST,+00002.50  g\r\n", "2.50g"),
                      enter("PLOT0001", "?This plot has already been added!"), enter("PLOT0002", "ask:S\r\n")};
        // 2900 ms after the request nothing has happened; at 3000 ms the deadline gives up and the
        // plot can be asked again.
        QTest::newRow("no answer")
            << Script{open(), wait(500), enter("PLOT0001", "ask:S\r\n"), wait(2900), giveUp(""), wait(100),
                      giveUp("The balance did not answer within 3 seconds, so nothing was recorded for plot PLOT0001."),
                      enter("PLOT0002", "ask:S\r\n")};
        // An answer equal to the last plot's asks the operator, as a print key would.
        QTest::newRow("the same weight asked for asks the operator")
            << Script{open(), wait(500), enter("PLOT0001", "ask:S\r\n"), answer("ST,+00002.50  g\r\n", "2.50g"),
                      enter("PLOT0002", "ask:S\r\n"), answer("ST,+00002.50  g\r\n", "+The balance shows 2.50 g, the same as plot PLOT0001"),
                      enter("PLOT0003", "ask:S\r\n"), answer("ST,+00003.00  g\r\n", "3.00g")};
        // An answer for a bag left on is refused by the interlock.
        QTest::newRow("a streaming balance asked: a drifting bag left on is refused")
            << (Script{open(), wait(500)} << stream("ST,+00002.50  g\r\n", 3) << enter("PLOT0001", "ask:S\r\n")
                                          << answer("ST,+00002.50  g\r\n", "2.50g") << stream("ST,+00002.51  g\r\n", 3)
                                          << enter("PLOT0002", "ask:S\r\n")
                                          << answer("ST,+00002.51  g\r\n", unemptied + "PLOT0001"));
        // With no port open, no request is sent and the refusal is the closed port's.
        QTest::newRow("port closed: not asked")
            << Script{enter("PLOT0001", "?There is no weight from the balance")};
    }

    // The A&D format with stable-only and ask-on-Enter both on; the display is not checked.
    void askOnEnter()
    {
        QFETCH(Script, script);
        QString shown;
        run("and", script, true, true, shown);
    }

    // A scan is checked against the trial layout before anything else, and waits
    // for a layout still being read; an empty field gets the register's refusal.
    void layoutRefusals_data()
    {
        // True: the layout is still being read at Enter; false: a finished layout is in use.
        QTest::addColumn<bool>("stillReading");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("still being read")
            << true << "PLOT0001"
            << "The trial layout is still being read, so nothing was recorded for plot PLOT0001. Scan it again in a moment.";
        // An empty field gets the register's own refusal even while the layout is still being
        // read.
        QTest::newRow("still being read, an empty field")
            << true << "" << "You must insert a CODE of at least 8 DIGITS for the plot or OPEN the communication port!";
        // The refusal names the layout file, trial.csv.
        QTest::newRow("not in the layout")
            << false << "PLOT0009" << "The plot PLOT0009 is not in the trial layout trial.csv. Nothing was recorded.";
        // A code matching the layout's spelling apart from letter case is named with the layout's
        // spelling.
        QTest::newRow("spelt otherwise")
            << false << "Plot0001"
            << "The plot Plot0001 is not in the trial layout trial.csv, which spells it PLOT0001: the bag may be "
               "another trial's. Nothing was recorded.";
    }

    // Each refusal must leave the reading unspent and record no row.
    void layoutRefusals()
    {
        QFETCH(bool, stillReading);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Station station;
        station.open();
        // A single line with 1000 ms of quiet before it, so a reading is current at Enter.
        station.session.receive("ST,+00250.00  g\r\n", 1000);
        if (stillReading) {
            // A read is begun and left unfinished, so Enter finds the layout still being read.
            station.session.station().startReadingLayout();
        } else {
            const QString path = station.dir.filePath("trial.csv");
            QFile file(path);
            // The layout holds PLOT0001 alone.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("plot_name,rep\nPLOT0001,1\n") > 0);
            file.close();
            TrialLayout read = LayoutReader::read(path);
            const ColumnMapping mapping = ColumnMapping::guessed(read.columns());
            station.session.useLayout(std::make_unique<TrialPlots>(path, std::move(read), mapping));
        }
        // Enter comes after the layout is set, so the layout's check decides.
        station.session.enter(code);
        QCOMPARE(station.outcomes.constLast().message, message);
        QVERIFY(station.outcomes.constLast().clearField);
        QCOMPARE(station.registers.table.rowCount(), 0);
        // The reading was not spent on the refused scan.
        QVERIFY(station.session.weighing().current());
    }

    // With a variable of the breeding database chosen, a reading in a unit it
    // cannot take is refused at Enter (and when an asked balance answers), not
    // left for the send to find; any unit of mass is converted then.
    void databaseUnit_data()
    {
        // The unit of the chosen database variable; empty when no database variable is chosen.
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("shown"); // the weight recorded, or the refusal
        // The refusal for a unit that is not a mass.
        const QString carats = "The balance weighs in ct, which cannot be converted to kg, the unit of the database's "
                               "weight variable, so nothing was recorded. Set the balance to a unit of mass (kg, g, lb, "
                               "oz), or choose another variable with File > Get plots from the database...";
        QTest::newRow("grams into kilograms") << "kg" << false << QByteArray("ST,+00250.00  g\r\n") << "250.00g";
        // A unit named in full, kilograms, still takes pounds; the table keeps 1.25lb as received.
        QTest::newRow("pounds into a scale named kilograms") << "kilograms" << false << QByteArray("ST,+00001.25 lb\r\n") << "1.25lb";
        QTest::newRow("carats into kilograms") << "kg" << false << QByteArray("ST,+00001.25 ct\r\n") << carats;
        QTest::newRow("carats, asked for") << "kg" << true << QByteArray("ST,+00001.25 ct\r\n") << carats;
        // With no database variable chosen, carats are recorded.
        QTest::newRow("carats without a database") << "" << false << QByteArray("ST,+00001.25 ct\r\n") << "1.25ct";
    }

    // Compares the recorded yield when a row was made, otherwise the last message.
    void databaseUnit()
    {
        QFETCH(QString, unit);
        QFETCH(bool, ask);
        QFETCH(QByteArray, line);
        QFETCH(QString, shown);
        Station station;
        // Set before the port opens, so the very first reading is checked against it.
        station.session.setDatabaseUnit(unit);
        station.open(ask);
        station.clock.step(500);
        if (ask) {
            station.session.enter("PLOT0001");
            // The request goes out at Enter, before the balance's line arrives.
            QCOMPARE(station.port.sent, QByteArrayList{"S\r\n"});
            // The answer comes in as a line with 1000 ms of quiet before it.
            station.session.receive(line, 1000);
        } else {
            station.session.receive(line, 1000);
            station.session.enter("PLOT0001");
        }
        // One row means recorded; none means refused.
        const bool recorded = station.registers.table.rowCount() == 1;
        QCOMPARE(recorded ? station.registers.table.yield(0) : station.outcomes.constLast().message, shown);
    }

    // Delete asks first, No preselected; Yes takes the row's register out of the
    // table and memoria.txt with a journal entry, and says so.
    void removeRegister_data()
    {
        // -1 means no row is selected.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("said"); // the message or information; empty for none
        QTest::addColumn<QStringList>("left");
        // Deleting row 0 takes out PLOT0001 and leaves PLOT0002.
        QTest::newRow("yes") << 0 << true << "Do you want to delete the plot? PLOT0001 ?"
                             << "1 Plot deleted, code -> PLOT0001" << QStringList{"PLOT0002"};
        QTest::newRow("no") << 1 << false << "Do you want to delete the plot? PLOT0002 ?" << ""
                            << QStringList{"PLOT0001", "PLOT0002"};
        // With no row, the question names an empty code, and Yes only brings the message that no
        // plot was selected.
        QTest::newRow("no row") << -1 << true << "Do you want to delete the plot?  ?" << "No plot selected to delete"
                                << QStringList{"PLOT0001", "PLOT0002"};
    }

    // Weighs two plots, then asks to delete one and checks the table, memoria.txt and the journal.
    void removeRegister()
    {
        QFETCH(int, row);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, said);
        QFETCH(QStringList, left);
        Station station;
        station.open();
        // Two bags, 150 and 250 g, each a second apart; the code follows the row count, so
        // PLOT0001 and then PLOT0002.
        for (const char *bag : {"ST,+00150.00  g\r\n", "ST,+00250.00  g\r\n"}) {
            station.clock.step(1000);
            station.session.receive(bag, 1000);
            station.session.enter(QStringLiteral("PLOT000%1").arg(station.registers.table.rowCount() + 1));
        }
        QCOMPARE(station.registers.table.rowCount(), 2);
        // The journal's size before the delete, so exactly one more entry can be told apart.
        const qsizetype journaled = station.registers.journal.entries().size();

        station.answers.yes = yes;
        // The answer is set first, since the question is asked inside this call.
        station.session.removeRegister(row);
        QCOMPARE(station.answers.questions.constLast(), question);
        // Deleting asks with No preselected.
        QCOMPARE(station.answers.preselected.constLast(), Dialogs::Preselect::No);
        const WeighingOutcome &got = station.outcomes.constLast();
        // Joined, because an outcome carries a message or information but not both here.
        QCOMPARE(got.message + got.information, said);
        QVERIFY(got.clearField);
        QStringList plots;
        for (int r = 0; r < station.registers.table.rowCount(); ++r)
            plots << station.registers.table.row(r).fullPlot;
        QCOMPARE(plots, left);
        // Only the yes row leaves a single plot.
        const bool removed = left.size() == 1;
        QCOMPARE(got.countsChanged, removed);
        // PLOT0001's 150.00g line stays on disk unless it was deleted.
        QCOMPARE(savedLines(station.registers).contains(RegisterMemory::registerLine("PLOT0001", "150.00g")), !removed);
        QCOMPARE(station.registers.journal.entries().size(), journaled + (removed ? 1 : 0));
        if (removed)
            QCOMPARE(station.registers.journal.entries().constLast()[JournalEntry::Event], Journal::deleteEvent);
    }

    // A restart, after a kill or a power cut, knows the last register's bag from the
    // journal alone, and counts it as still on the pan until the pan shows empty.
    void restartKeepsTheBagOn_data()
    {
        // Each line is one plot's bag; the last is recorded as PLOT0052.
        QTest::addColumn<QByteArrayList>("before"); // the lines weighed before the restart, one plot each
        QTest::addColumn<bool>("clear");            // the registers cleared before the restart
        QTest::addColumn<QByteArray>("after");      // what the balance streams after it
        QTest::addColumn<QString>("expect");        // Enter for the next plot, as in the table above
        QTest::newRow("the bag left on") << QByteArrayList{kg("5.00"), kg("8.70")} << false << kg("8.70") << unemptied + "PLOT0052";
        QTest::newRow("the bag left on, drifting") << QByteArrayList{kg("8.70")} << false << kg("8.71") << unemptied + "PLOT0052";
        QTest::newRow("unstable, recorded unstable")
            << QByteArrayList{kg("8.70", false)} << false << kg("8.70", false) << unemptied + "PLOT0052";
        QTest::newRow("the registers cleared") << QByteArrayList{kg("8.70")} << true << kg("8.70") << "8.70kg";
        QTest::newRow("an empty memory") << QByteArrayList{} << false << kg("8.70") << "8.70kg";
    }

    void restartKeepsTheBagOn()
    {
        QFETCH(QByteArrayList, before);
        QFETCH(bool, clear);
        QFETCH(QByteArray, after);
        QFETCH(QString, expect);
        QTemporaryDir folder;
        const auto streamed = [](Station &station, const QByteArray &line, int times) {
            for (int i = 0; i < times; ++i) {
                station.clock.step(100);
                station.session.receive(line, 80);
            }
        };
        // The last plot weighed before the restart is PLOT0052.
        const auto plot = [&](qsizetype n) { return QStringLiteral("PLOT%1").arg(53 - before.size() + n, 4, 10, QLatin1Char('0')); };
        {
            // As a kill leaves it: the session ends with no close of the port and no save on the way out.
            auto killed = std::make_unique<Station>(folder.path());
            // Stable-only is off, so an unstable line is recorded, which the unstable row needs.
            killed->session.chooseBalance({BalanceFormat::AnD, false, false});
            // No Station::open here, so a port close never reaches the journal.
            killed->session.portOpened({2400, 8, 'N', 1, false}, QStringLiteral("COM1"));
            for (qsizetype i = 0; i < before.size(); ++i) {
                // Zeros before each bag empty the pan, so every bag is new to the interlock.
                streamed(*killed, kg("0.00"), 3);
                streamed(*killed, before.at(i), 3);
                killed->session.enter(plot(i));
                // Each plot must have been recorded before the restart is tried.
                QCOMPARE(killed->registers.table.rowCount(), int(i + 1));
            }
            // Clearing the registers before the kill should forget the bag too.
            if (clear)
                killed->registers.clear();
        }
        // A new station on the same folder reads the memory and journal left behind.
        Station restarted(folder.path());
        // The registers come back from disk, or empty after a clear.
        QCOMPARE(restarted.registers.table.rowCount(), clear ? 0 : int(before.size()));
        restarted.session.chooseBalance({BalanceFormat::AnD, false, false});
        restarted.session.portOpened({2400, 8, 'N', 1, false}, QStringLiteral("COM1"));
        // Five lines, enough for the reading to be current at Enter.
        streamed(restarted, after, 5);
        restarted.session.enter(QStringLiteral("PLOT0053"));
        const WeighingOutcome &got = restarted.outcomes.constLast();
        // A refused row must also show the reading as recorded, and then be freed by the empty
        // band.
        if (expect.startsWith(u'?')) {
            QVERIFY2(got.message.startsWith(expect.mid(1)), qPrintable(got.message));
            QCOMPARE(restarted.session.weighing().readingWords(), QStringLiteral("recorded"));
            // Only the empty band frees it.
            streamed(restarted, kg("0.02"), 2);
            streamed(restarted, after, 3);
            restarted.session.enter(QStringLiteral("PLOT0053"));
        }
        // Whatever the row, the last Enter records PLOT0053 with no message.
        QVERIFY2(restarted.outcomes.constLast().message.isEmpty(), qPrintable(restarted.outcomes.constLast().message));
        QCOMPARE(restarted.registers.table.row(restarted.registers.table.rowCount() - 1).fullPlot, QStringLiteral("PLOT0053"));
    }

    // A balance switched to another speed mid-stream: its bytes read as nothing, and
    // once the last reading has gone old the display shows them in red, and Enter
    // names the port's speed and parity, not the cable; with a bag left on, too.
    void anotherSpeedShowsItsNoise_data()
    {
        // Whether PLOT0001 was recorded, so its bag is on the pan when the noise starts.
        QTest::addColumn<bool>("bagLeftOn");
        QTest::newRow("the pan empty") << false;
        QTest::newRow("a bag left on") << true;
    }

    void anotherSpeedShowsItsNoise()
    {
        QFETCH(bool, bagLeftOn);
        // Opens at 2400 baud; the noise arrives as bytes received at that speed.
        Station station;
        station.open();
        // Four equal readings 100 ms apart make the balance a stream.
        for (int i = 0; i < 4; ++i) {
            station.clock.step(100);
            station.session.receive(bagLeftOn ? kg("8.70") : kg("0.00"), 80);
        }
        if (bagLeftOn)
            station.session.enter(QStringLiteral("PLOT0001"));
        const Weighing &weighing = station.session.weighing();
        // 2400 baud read at 4800: bytes, and never a line end.
        const QByteArray noise("\xe6\x18\x9e\xe6\x80");
        // 25 bursts 100 ms apart, none ending a line. At the sixth, about 600 ms in, the last
        // reading still shows.
        for (int i = 0; i < 25; ++i) {
            station.clock.step(100);
            station.session.receive(noise, 80);
            if (i == 5)
                QCOMPARE(weighing.reading().shown, bagLeftOn ? QStringLiteral("8.70 kg") : QStringLiteral("0.00 kg"));
        }
        // After 2.5 s of noise the display shows the received bytes instead of the old reading.
        QCOMPARE(weighing.reading().shown, QStringLiteral("\u017e\u00e6\u20ac\u00e6<x18>\u017e\u00e6\u20ac"));
        // The noise is shown as a fault, and no words are shown beside it.
        QCOMPARE(weighing.look(), Weighing::Look::Fault);
        QCOMPARE(weighing.readingWords(), QString());
        // Enter names the speed, the parity and the format, not the cable.
        station.session.enter(QStringLiteral("PLOT0002"));
        QCOMPARE(station.outcomes.constLast().message,
                 QStringLiteral("The balance's bytes do not read as a weight (\u017e\u00e6\u20ac\u00e6<x18>\u017e\u00e6\u20ac), so nothing "
                                "was recorded. Check the port's speed (2400 baud) and parity (none) and the balance format "
                                "(\"A&D standard format\") in the settings."));
        // Still red while the noise goes on; old once it stops.
        station.clock.step(1500);
        station.session.receive(noise, 80);
        QCOMPARE(weighing.look(), Weighing::Look::Fault);
        // 2.5 s with no byte at all turns the display old.
        station.clock.step(2500);
        QCOMPARE(weighing.readingWords(), QStringLiteral("old"));
        // The balance back at its speed: its reading shows again.
        station.session.receive(kg("0.00"), 2500);
        QCOMPARE(weighing.reading().shown, QStringLiteral("0.00 kg"));
    }

    // A send-once balance after a restart: an equal weight asks, another is a new bag.
    void restartSendOnce()
    {
        // Shared by both stations so the second starts from what the first left.
        QTemporaryDir folder;
        {
            // A print-key balance that records 150 g as PLOT0052; the station then ends with no
            // close.
            Station first(folder.path());
            first.open();
            first.clock.step(1000);
            first.session.receive("ST,+00150.00  g\r\n", 1000);
            first.session.enter(QStringLiteral("PLOT0052"));
            QCOMPARE(first.registers.table.rowCount(), 1);
        }
        // The restart reads the memory and journal in the folder.
        Station station(folder.path());
        station.open();
        station.clock.step(1000);
        station.session.receive("ST,+00150.00  g\r\n", 1000);
        // The same weight after a restart asks; the answer is No, since Yes is not armed.
        station.session.enter(QStringLiteral("PLOT0053"));
        // Exactly one question, with the plot recorded before the restart named.
        QCOMPARE(station.answers.questions,
                 QStringList{"The balance shows 150.00 g, the same as plot PLOT0052, and has shown nothing else since. Is this a new bag?"});
        station.clock.step(5000);
        // 151 g is another weight, so it is recorded with no question.
        station.session.receive("ST,+00151.00  g\r\n", 5000);
        station.session.enter(QStringLiteral("PLOT0053"));
        QCOMPARE(station.registers.table.rowCount(), 2);
    }

    // A request the port refuses is told at once, and given up at the deadline like
    // an unanswered one: the plot is free again.
    void requestRefused()
    {
        // The request is refused only after the port has opened.
        Station station;
        // Ask-on-Enter on, so Enter sends a request.
        station.open(true);
        station.port.refuse = true;
        // The refusal is thrown inside this call; the session must turn it into an outcome rather
        // than let it escape.
        station.session.enter(QStringLiteral("PLOT0001"));
        // A copy, not a reference, since later outcomes may grow the list.
        const WeighingOutcome asked = station.outcomes.constLast();
        QCOMPARE(asked.statusText, QStringLiteral("Asking the balance for plot PLOT0001 ..."));
        // The exception's text becomes the outcome's error.
        QCOMPARE(asked.error, QStringLiteral("The com port COM1 did not take the request: gone"));
        // The plot still waits for an answer even though the request went nowhere.
        QCOMPARE(station.session.weighing().readingWords(), QStringLiteral("asking the balance ..."));

        const qsizetype before = station.outcomes.size();
        // A whole answer wait, so the deadline alarm rings once.
        station.clock.step(Weighing::answerWaitMs);
        // The deadline brings exactly one outcome.
        QCOMPARE(station.outcomes.size(), before + 1);
        const WeighingOutcome overdue = station.outcomes.constLast();
        // The outcome names 3 seconds; answerWaitMs is not read for the text here.
        QCOMPARE(overdue.message,
                 QStringLiteral("The balance did not answer within 3 seconds, so nothing was recorded for plot PLOT0001."));
        // Given up with the status cleared and the field emptied; no row is made.
        QCOMPARE(overdue.status, WeighingOutcome::Status::Clear);
        QVERIFY(overdue.clearField);
        QCOMPARE(station.registers.table.rowCount(), 0);

        station.port.refuse = false;
        // The plot can be asked for again; the refused request is not in sent.
        station.session.enter(QStringLiteral("PLOT0001"));
        QCOMPARE(station.port.sent, QByteArrayList{"S\r\n"});
    }

    // A stream that stops greys its last reading when it goes stale, with no byte
    // and no key to wake the window: the session's own clock does.
    void staleShownOnItsOwn()
    {
        // A station with no steps taken before the four lines.
        Station station;
        station.open();
        for (int i = 0; i < 4; ++i) {
            station.clock.step(250);
            station.session.receive("ST,+00150.00  g\r\n", i == 0 ? 1000 : 180);
        }
        QStringList words;
        // Connected after the lines, so only what the clock brings on its own is counted.
        QObject::connect(&station.session, &WeighingSession::shown,
                         [&] { words << station.session.weighing().readingWords(); });
        // 400 ms of silence is not yet stale.
        station.clock.step(400);
        QCOMPARE(words, QStringList());
        // Ten more seconds: the display is shown once more, as old, with no byte and no Enter.
        station.clock.step(10'000);
        QCOMPARE(words, QStringList{"old"});
        // The greyed reading has the spent look.
        QCOMPARE(station.session.weighing().look(), Weighing::Look::Spent);
    }

    // The remembered layout is read aside: no scan is recorded until it is there.
    // One that cannot be read is an error and leaves none; one chosen by hand
    // meanwhile is the one kept.
    void layoutReadAside()
    {
        // Settings go to a temporary folder, so this test writes nothing into the user's own
        // settings.
        QTemporaryDir settings;
        // Set before the station is built.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        Station station;
        // The station's layout state, read here to see the read in progress and its result.
        StationSession &at = station.session.station();
        int changes = 0;
        // Counts each layoutChanged signal.
        QObject::connect(&station.session, &WeighingSession::layoutChanged, [&] { ++changes; });
        // qFatal stops the whole test binary if the file cannot be written; the lambda cannot use
        // QVERIFY, since it returns a path.
        const auto write = [&](const QString &name, const QByteArray &csv) {
            const QString path = station.dir.filePath(name);
            QFile file(path);
            // A write shorter than the CSV counts as a failure.
            if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
                qFatal("cannot write %s", qPrintable(path));
            return path;
        };
        const QString remembered = write("trial.csv", "plot_name,rep\nPLOT0001,1\n");
        const QString byHand = write("hand.csv", "plot_name,rep\nPLOT0002,1\n");

        // A missing file: the read is under way at once, in the background.
        station.session.readLayoutAside(station.dir.filePath("gone.csv"));
        QVERIFY(at.layoutReading());
        // QTRY_VERIFY waits, running the event loop, until the read has ended.
        QTRY_VERIFY(!at.layoutReading());
        // A failed read leaves no layout and shows an error.
        QVERIFY(!at.plots());
        QVERIFY(!station.outcomes.constLast().error.isEmpty());
        // The failure also counts as a change of layout.
        QCOMPARE(changes, 1);

        station.session.readLayoutAside(remembered);
        // The remembered file becomes the layout once its read ends.
        QTRY_VERIFY(at.plots());
        QCOMPARE(at.plots()->fileName(), remembered);
        QVERIFY(station.outcomes.constLast().error.isEmpty());
        QCOMPARE(changes, 2);

        // Clears the layout first, so the next read starts from none.
        station.session.useLayout(nullptr);
        station.session.readLayoutAside(remembered);
        TrialLayout read = LayoutReader::read(byHand);
        const ColumnMapping mapping = ColumnMapping::guessed(read.columns());
        // Chosen by hand while the read in the background may still be running.
        station.session.useLayout(std::make_unique<TrialPlots>(byHand, std::move(read), mapping));
        // Long enough for a two-line file read aside to end and be let go.
        QTest::qWait(500);
        // The layout chosen by hand is kept, not replaced by the read that ends after it.
        QCOMPARE(at.plots()->fileName(), byHand);
        // Two more changes since the count of 2.
        QCOMPARE(changes, 4);
    }

    // Close waits a moment for the balance to fall silent: refused while bytes keep
    // arriving, closed and journaled once they stop.
    void closeWaitsForTheBalance()
    {
        // Opens the port, then drops the open's outcomes, so only the close's are counted.
        Station station;
        station.open();
        station.outcomes.clear();
        // Bytes still waiting at the port.
        station.port.arriving = 7;
        // The first click; it waits before deciding.
        station.session.closePort();
        station.clock.step(100);
        // A second click while it waits is the same close.
        station.session.closePort();
        station.clock.step(99);
        // 199 ms after the first click nothing has been shown.
        QVERIFY(station.outcomes.isEmpty());
        // At 200 ms after the first click the close is refused, once.
        station.clock.step(1);
        QCOMPARE(station.outcomes.size(), 1);
        QCOMPARE(station.outcomes[0].message, QStringLiteral("TURN OFF THE SCALE BEFORE CLOSE COM1"));
        // The port stays open and was never closed.
        QVERIFY(!station.outcomes[0].portClosed);
        QCOMPARE(station.port.closes, 0);

        station.outcomes.clear();
        // Now no bytes are waiting.
        station.port.arriving = 0;
        station.session.closePort();
        // 200 ms later the port is closed, with no message.
        station.clock.step(200);
        QCOMPARE(station.outcomes.size(), 1);
        QVERIFY(station.outcomes[0].message.isEmpty());
        QVERIFY(station.outcomes[0].portClosed);
        QCOMPARE(station.port.closes, 1);
        // The journal's last entry is the close, with the port's name as its detail.
        const JournalEntry &closed = station.registers.journal.entries().constLast();
        QCOMPARE(closed[JournalEntry::Event], Journal::portCloseEvent);
        QCOMPARE(closed[JournalEntry::Detail], QStringLiteral("COM1"));
        // No late second close from any leftover wait.
        station.clock.step(10'000);
        QCOMPARE(station.port.closes, 1);
    }

    // The checks at Enter: a weight outside the trait's range, or from the 21st
    // register of the trial on far from its median, asks ("+" answered No, "=" Yes).
    void checks_data()
    {
        // Scripts built from plots weighed in order, with range and median checks.
        QTest::addColumn<Script>("script");
        // A 30-plot trial, the balance weighing in grams, with PLOT0001 .. PLOT00nn weighed in order.
        QByteArray csv = "plot_name,plot_number\n";
        // 30 plots, PLOT0001 to PLOT0030, numbered 1 to 30.
        for (int plot = 1; plot <= 30; ++plot)
            csv += QStringLiteral("PLOT%1,%2\n").arg(plot, 4, 10, QLatin1Char('0')).arg(plot).toLatin1();
        // Advanced by weigh as the scripts are built, so each Enter names the next plot.
        int weighed = 0;
        // The next plot's bag: the pan empty first, so an equal weight is a new bag.
        const auto bag = [](const QString &number, const QString &unit = QStringLiteral("g")) {
            return Script{send("US,+00000.00  g\r\n"), wait(300),
                          send(QStringLiteral("ST,+%1 %2\r\n").arg(number, 8, QLatin1Char('0')).arg(unit, 2).toLatin1()),
                          wait(200)};
        };
        // Example: with 20 weighed, plot() is PLOT0021 and plot(2) PLOT0022. weighed is read when
        // the script is built, not when it runs.
        const auto plot = [&weighed](int offset = 1) { return QStringLiteral("PLOT%1").arg(weighed + offset, 4, 10, QLatin1Char('0')); };
        // Each number is recorded with no question, and weighed moves on one.
        const auto weigh = [&](const QStringList &numbers) {
            Script s;
            for (const QString &number : numbers) {
                s << bag(number) << enter(plot(), number + u'g');
                ++weighed;
            }
            return s;
        };
        // Each row restarts numbering, sets the layout and the checks, and opens the port.
        const auto start = [&](const WeightCheck::Settings &settings) {
            weighed = 0;
            return Script{layout(csv), checking(settings), open(), wait(500)};
        };
        // No range, the default number of deviations, and grams as the trait's unit.
        const WeightCheck::Settings grams{{}, {}, WeightCheck::defaultDeviations, QStringLiteral("g")};
        // Ten of 100 and ten of 102: median 101, every deviation 1.
        QStringList ties;
        // Twenty values, alternating 100 and 102.
        for (int i = 0; i < 10; ++i)
            ties << QStringLiteral("100.00") << QStringLiteral("102.00");

        // 19 of 100 and one of 900: the first 20 plots are not checked, so 900 is recorded as
        // PLOT0020.
        Script s = start(grams);
        // Nineteen copies of 100.00.
        QStringList first(19, QStringLiteral("100.00"));
        first << QStringLiteral("900.00");
        // At PLOT0021 the median is 100 and the MAD is 0, so the last digit's 0.01 g stands in for
        // it and 900 asks.
        s << weigh(first) << bag("900.00")
          << enter(plot(), "+Plot PLOT0021 weighs 900.00g, more than 5 median absolute deviations (0.01 g) from the trial's "
                           "median of 100 g. Record it?")
          << bag("100.00") << enter(plot(), "100.00g");
        // The 100 answered No is not recorded, so 100 is recorded as PLOT0021.
        QTest::newRow("the first 20 plots unchecked, a MAD of zero takes the last digit") << s;

        s = start(grams);
        // Median 101 and MAD 1: 106.01 is over 5 MADs, 95.99 is under 96 by more, and 106.00,
        // exactly at 5 MADs, is recorded.
        s << weigh(ties) << bag("106.01")
          << enter(plot(), "+Plot PLOT0021 weighs 106.01g, more than 5 median absolute deviations (1 g) from the trial's "
                           "median of 101 g.")
          << bag("95.99") << enter(plot(), "+Plot PLOT0021 weighs 95.99g, more than 5") << bag("106.00")
          << enter(plot(), "106.00g");
        QTest::newRow("median and MAD with ties, a weight at K MADs not asked") << s;

        s = start(grams);
        // With the MAD at 0, 0.06 g over asks, while 99.95, 0.05 g under, is recorded.
        s << weigh(QStringList(20, QStringLiteral("100.00"))) << bag("100.06") << enter(plot(), "+Plot PLOT0021 weighs 100.06g")
          << bag("99.95") << enter(plot(), "99.95g") << bag("100.05") << enter(plot(2), "100.05g");
        QTest::newRow("a MAD of zero: five of the last digit") << s;

        s = start(grams);
        // With K at 2, 103.01 is over 101 + 2 and asks; 103.00 is recorded.
        s << weigh(ties) << checking({{}, {}, 2, QStringLiteral("g")}) << bag("103.01")
          << enter(plot(), "+Plot PLOT0021 weighs 103.01g, more than 2 median absolute deviations") << bag("103.00")
          << enter(plot(), "103.00g");
        QTest::newRow("K set to 2") << s;

        s = start(grams);
        // Recorded through Yes outside weigh, so weighed is moved on by hand.
        s << weigh(ties) << bag("900.00") << enter(plot(), "=900.00g");
        ++weighed;
        // With 900 included, 21 values give a median of 102 and a MAD of 2, so 101 is recorded.
        s << bag("101.00") << enter(plot(), "101.00g");
        QTest::newRow("Yes records, and the next weight is judged with it") << s;

        // The trait runs from 0.5 to 2 kg while the balance weighs in grams.
        s = start({0.5, 2, WeightCheck::defaultDeviations, QStringLiteral("kg")});
        // 2000.01 g is 2.00001 kg, over 2; with no weight yet there is no median to name.
        s << bag("2000.01", "g") << enter(plot(), "+Plot PLOT0001 weighs 2000.01g, over the trait's maximum of 2 kg "
                                                  "(the trial has no weight yet). Record it?")
          << bag("2000.00", "g") << enter(plot(), "2000.00g") << bag("499.99", "g")
          << enter(plot(2), "+Plot PLOT0002 weighs 499.99g, under the trait's minimum of 0.5 kg (the trial's median is 2 kg)")
          << bag("500.00", "g") << enter(plot(2), "500.00g");
        QTest::newRow("units converted, a value exactly at a limit not asked") << s;

        // Only a maximum of 200 g: 0.01 g is recorded and 200.01 g asks.
        s = start({{}, 200, WeightCheck::defaultDeviations, QStringLiteral("g")});
        s << bag("0.01") << enter(plot(), "0.01g") << bag("200.01") << enter(plot(2), "+Plot PLOT0002 weighs 200.01g, over");
        QTest::newRow("a range without a minimum") << s;

        // Only a minimum of 50 g: 99999.99 g is recorded and 49.99 g asks.
        s = start({50, {}, WeightCheck::defaultDeviations, QStringLiteral("g")});
        s << bag("99999.99") << enter(plot(), "99999.99g") << bag("49.99") << enter(plot(2), "+Plot PLOT0002 weighs 49.99g, under");
        QTest::newRow("a range without a maximum") << s;
    }

    // Runs the A&D format with stable-only on and ask-on-Enter off.
    void checks()
    {
        QFETCH(Script, script);
        QString shown;
        run("and", script, true, false, shown);
    }

    // A weight's number in the trait's unit; a weight without a unit is taken in it.
    void inUnit_data()
    {
        // A weight as the register keeps it.
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("value"); // -1: none
        QTest::addColumn<double>("resolution");
        // "2500.5g" is 2.5005 kg; its last digit, 0.1 g, is 0.0001 kg.
        QTest::newRow("g in kg") << "2500.5g" << "kg" << 2.5005 << 0.0001;
        // "-0.250kg" is -250 g; its last digit, 0.001 kg, is 1 g.
        QTest::newRow("kg in g") << "-0.250kg" << "g" << -250.0 << 1.0;
        // 2.0 lb is 0.90718474 kg; its last digit, 0.1 lb, is 0.045359237 kg.
        QTest::newRow("lb in kg") << "2.0lb" << "kg" << 0.90718474 << 0.045359237;
        // A weight with no unit is taken in the trait's unit, kg; its last digit is 0.01.
        QTest::newRow("characters 2 to 8: the trait's unit") << " 012.34" << "kg" << 12.34 << 0.01;
        // A trait with no unit keeps the weight's number, and the resolution is 1.
        QTest::newRow("a trait without a unit") << "12kg" << "" << 12.0 << 1.0;
        // Pieces are no mass: no value, and a resolution of 1.
        QTest::newRow("no mass") << "12pcs" << "g" << -1.0 << 1.0;
    }

    void inUnit()
    {
        QFETCH(QString, weight);
        QFETCH(QString, unit);
        QFETCH(double, value);
        QFETCH(double, resolution);
        // Empty when the weight cannot be put into the unit.
        const auto got = WeightCheck::inUnit(weight, unit);
        // -1 in the table means no value is expected.
        QCOMPARE(got.has_value(), value != -1.0);
        // qFuzzyCompare, because converted units carry floating-point error.
        if (got)
            QVERIFY2(qFuzzyCompare(*got, value), qPrintable(QString::number(*got)));
        // The resolution is the last digit's step in the trait's unit.
        QVERIFY(qFuzzyCompare(WeightCheck::resolution(weight, unit), resolution));
    }

    void median_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("median");
        // Unsorted input: 5, 1, 3 sorts to 1, 3, 5, whose middle is 3.
        QTest::newRow("odd") << QList<double>{5, 1, 3} << 3.0;
        // 1, 2, 4, 10 has an even count, so the middle two, 2 and 4, average to 3.
        QTest::newRow("even, between the middle two") << QList<double>{4, 1, 2, 10} << 3.0;
        // The middle two of 2, 2, 2, 7 are both 2.
        QTest::newRow("ties") << QList<double>{2, 2, 2, 7} << 2.0;
    }

    void median()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, median);
        // Compared exactly, since these medians come out as whole numbers.
        QCOMPARE(WeightCheck::median(values), median);
    }

    // The raw view keeps the last lines with what they were read as.
    void rawLines()
    {
        // The raw view is read without any Open.
        Station station;
        WeighingSession &session = station.session;
        // Stable-only on, ask-on-Enter off.
        session.chooseBalance({BalanceFormat::AnD, true, false});
        const QString saved = station.dir.filePath("lines.bin");
        // Every received byte is also appended to this file.
        session.setSaveLinesTo(saved);
        QByteArray sent;
        for (int i = 0; i < 25; ++i)
            sent += "ST,+00001.00  g\r\n";
        // 25 equal lines in one burst, with 150 ms of quiet before it.
        session.receive(sent, 150);
        session.receive("hello\r\n", 150);
        const Weighing &weighing = session.weighing();
        // Only the last 20 lines are kept, the newest last.
        QCOMPARE(weighing.lastLines().size(), 20);
        // Each line is followed by "  ->  " and what it was read as; hello is not a reading.
        QCOMPARE(weighing.lastLines().last(), QStringLiteral("hello  ->  not a reading"));
        // The oldest kept line is one of the 25, read as a stable 1.00 g.
        QCOMPARE(weighing.lastLines().first(), QStringLiteral("ST,+00001.00  g  ->  \"1.00 g\" stable"));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds every byte received, all 25 lines and hello, not just the 20 kept.
        QCOMPARE(file.readAll(), sent + "hello\r\n");
    }
};

// Runs the tests without a GUI application, since no window is made.
QTEST_GUILESS_MAIN(TestWeighing)
#include "tst_weighing.moc"
