// The weighing session without a window: bytes as the balance sends them, Enter as
// the operator presses it, and a clock the test steps.
#include "Registers.h"
#include "RegisterMemory.h"
#include "Weighing.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// One thing that happens at the bench.
struct Step
{
    enum class Op { Open, Close, Wait, Send, Enter, Choose, GiveUp };
    Op op = Op::Wait;
    QByteArray bytes; // Send; the format key for Choose
    QString text;     // Enter: the code
    // Enter: the weight recorded, "?" + the start of the refusal, or "ask:" + the request.
    // GiveUp: the start of the message, or empty.
    QString expect;
    qint64 ms = 0;
};
using Script = QList<Step>;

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
Step open() { return step(Step::Op::Open); }
Step close() { return step(Step::Op::Close); }
Step wait(qint64 ms) { return step(Step::Op::Wait, {}, {}, {}, ms); }
// A burst as the port hands it: gathered for 150 ms from its first byte.
Step send(const QByteArray &bytes) { return step(Step::Op::Send, bytes); }
Step enter(const QString &code, const QString &expect) { return step(Step::Op::Enter, {}, code, expect); }
Step choose(const QByteArray &key) { return step(Step::Op::Choose, key); }
Step giveUp(const QString &expect) { return step(Step::Op::GiveUp, {}, {}, expect); }

// A streaming balance: the line again and again, a burst of whole lines every 250 ms.
Script stream(const QByteArray &line, int times)
{
    Script s;
    for (int i = 0; i < times; ++i)
        s << send(line) << wait(100);
    return s;
}

const QString noNewWeight = QStringLiteral("?No new weight has arrived since plot ");

} // namespace

Q_DECLARE_METATYPE(Script)

class TestWeighing : public QObject
{
    Q_OBJECT

private:
    // Runs the script against a session of the given format; shown: the display's text at the end.
    static void run(const QString &format, const Script &script, bool stableOnly, bool askOnEnter, QString &shown)
    {
        QTemporaryDir dir;
        Registers registers(dir.path());
        registers.start();
        qint64 clock = 1'000'000;
        Weighing weighing(registers, [&] { return clock; });
        weighing.choose({*BalanceFormats::byKey(format), stableOnly, askOnEnter});
        for (const Step &step : script) {
            switch (step.op) {
            case Step::Op::Open: weighing.portOpened(); break;
            case Step::Op::Close: weighing.portClosed(); break;
            case Step::Op::Wait: clock += step.ms; break;
            case Step::Op::Choose:
                weighing.choose({*BalanceFormats::byKey(QString::fromLatin1(step.bytes)), stableOnly, askOnEnter});
                break;
            case Step::Op::Send: {
                clock += 150;
                const Weighing::Arrival got = weighing.receive(step.bytes, 150);
                if (got.answer) {
                    if (got.answer->kind == Weighing::Decision::Kind::Record) {
                        registers.insert(got.answeredFor, got.answer->text);
                        weighing.recorded(got.answeredFor);
                    }
                }
                break;
            }
            case Step::Op::GiveUp: {
                const QString message = weighing.giveUpAsking();
                if (step.expect.isEmpty())
                    QVERIFY2(message.isEmpty(), qPrintable(message));
                else
                    QVERIFY2(message.startsWith(step.expect), qPrintable(message));
                break;
            }
            case Step::Op::Enter: {
                const int before = registers.table.rowCount();
                const Weighing::Decision d = weighing.enter(step.text);
                switch (d.kind) {
                case Weighing::Decision::Kind::Record:
                    QVERIFY2(!step.expect.startsWith(u'?'), qPrintable(step.text + ": recorded " + d.text));
                    registers.insert(step.text, d.text);
                    weighing.recorded(step.text);
                    QCOMPARE(registers.memory.line(registers.memory.count() - 1), RegisterMemory::registerLine(step.text, step.expect));
                    QVERIFY(!weighing.current());
                    break;
                case Weighing::Decision::Kind::Refuse:
                    QVERIFY2(step.expect.startsWith(u'?') && d.text.startsWith(step.expect.mid(1)),
                             qPrintable(step.text + ": " + d.text));
                    QCOMPARE(registers.table.rowCount(), before);
                    break;
                case Weighing::Decision::Kind::Ask:
                    QCOMPARE(QStringLiteral("ask:") + QString::fromLatin1(d.request), step.expect);
                    break;
                }
                break;
            }
            }
        }
        shown = weighing.reading().shown;
    }

private slots:
    void weighing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("stableOnly");
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("shown"); // the display at the end

        const QByteArray and250 = "ST,+00250.00  g\r\n";
        QTest::newRow("print key: a reading is recorded once")
            << "and" << true
            << Script{open(), wait(2000), send(and250), enter("PLOT0001", "250.00g"), wait(3000),
                      enter("PLOT0002", noNewWeight + "PLOT0001"), wait(2000), send(and250), enter("PLOT0002", "250.00g")}
            << "250.00 g";
        QTest::newRow("print key: scanned a minute later")
            << "and" << true << Script{open(), wait(2000), send(and250), wait(60'000), enter("PLOT0001", "250.00g")} << "250.00 g";
        QTest::newRow("print key before the port was ever opened")
            << "and" << true << Script{send(and250), enter("PLOT0001", "250.00g")} << "250.00 g";

        // A stream that stops: its last reading is stale, whole line or not.
        QTest::newRow("stream stopped 63 s ago")
            << "classic" << true
            << (Script{open(), wait(1000)} << stream("+0260.00\r\n", 5)
                                             << Script{enter("PLOT0001", "0260.00"), send("+0260.00\r\n"), wait(63'000),
                                                       enter("PLOT0002", "?The balance stopped sending 63 seconds ago")})
            << "0260.00";
        QTest::newRow("stream stopped mid-line, characters 2 to 8")
            << "classic" << true
            << Script{open(), wait(1000), send("+0260.00\r\n+0260.00\r\n+02"), wait(5), send("60.00\r\n+0123"), wait(5),
                      send("4.56\r\n+01"), wait(63'000), enter("PLOT0001", "?The balance stopped sending 63 seconds ago")}
            << "01234.5";
        QTest::newRow("stream, each Enter takes a new line")
            << "and" << true
            << (Script{open(), wait(1000)} << stream(and250, 3) << enter("PLOT0001", "250.00g")
                                             << enter("PLOT0002", noNewWeight + "PLOT0001") << stream(and250, 1)
                                             << enter("PLOT0002", "250.00g"))
            << "250.00 g";

        // Closed by the operator, or the reading of another format.
        QTest::newRow("closed port")
            << "and" << true
            << Script{open(), wait(500), send("ST,+00050.00  g\r\n"), close(), enter("PLOT0001", "?There is no weight from the balance")}
            << "|........|";
        QTest::newRow("closed port, characters 2 to 8")
            << "classic" << true
            << Script{open(), wait(500), send("+0050.00\r\n"), close(), enter("PLOT0001", "?There is no weight from the balance")}
            << "|........|";
        QTest::newRow("characters 2 to 8, open and nothing received")
            << "classic" << true
            << Script{enter("PLOT0001", "|........|"), open(), enter("PLOT0002", "|........|"), enter("PLOT0003", "|........|")}
            << "|........|";
        QTest::newRow("format changed")
            << "and" << true
            << Script{open(), wait(500), send(and250), choose("mt-sics"), enter("PLOT0001", "?There is no weight from the balance")}
            << "|........|";

        // Automatic opened in the middle of a line: the tail is no reading, and no lock.
        const Script midLine{open(), send("+00111.11  g\r\nST,+00222.22  g\r\n"), wait(100), send("ST,+00222.22  g\r\n"),
                             enter("PLOT0001", "222.22g")};
        QTest::newRow("automatic, opened mid-line") << "auto" << true << midLine << "222.22 g";
        QTest::newRow("automatic, a negative tail")
            << "auto" << true
            << Script{open(), send("-0000.250 kg\r\n"), wait(100), send("US,-0000.250 kg\r\nST,-0000.250 kg\r\n"),
                      enter("PLOT0001", "-0.250kg")}
            << "-0.250 kg";
        QTest::newRow("automatic, one line is not enough")
            << "auto" << true
            << Script{open(), wait(500), send("S S     1.00 g\r\n"), enter("PLOT0001", "?There is no weight from the balance"),
                      wait(500), send("S S     1.00 g\r\n"), enter("PLOT0001", "1.00g")}
            << "1.00 g";
        QTest::newRow("automatic looks again at each open")
            << "auto" << true
            << (Script(midLine) << close() << open() << wait(500) << send("S S     3.00 g\r\nS S     3.00 g\r\n")
                                << enter("PLOT0002", "3.00g"))
            << "3.00 g";

        // Characters 2 to 8: whole lines, frames, and bytes that read as no text.
        QTest::newRow("classic, opened mid-line")
            << "classic" << true << Script{open(), send("34\r\n+0012.34\r\n+00"), enter("PLOT0001", "0012.34")} << "0012.34";
        QTest::newRow("classic, print key after opening")
            << "classic" << true << Script{open(), wait(3000), send("+0012.34\r\n"), enter("PLOT0001", "0012.34")} << "0012.34";
        QTest::newRow("classic, no line end ever")
            << "classic" << true << Script{open(), send("\x02" "0012.345X"), enter("PLOT0001", "0012.34")} << "0012.34";
        QTest::newRow("classic, STX frame, key mode")
            << "classic" << true << Script{open(), wait(1000), send("\x02+0012.34G\x03"), enter("PLOT0001", "0012.34")} << "0012.34";
        QTest::newRow("classic, STX frames streaming")
            << "classic" << true
            << Script{open(), send("4G\x03\x02+0012.34G\x03\x02+0012"), wait(5), send(".34G\x03\x02+00"), enter("PLOT0001", "0012.34")}
            << "0012.34";
        QTest::newRow("classic, 7E1 read as 8N1")
            << "classic" << true
            << Script{open(), wait(1000), send("+00\xb1\xb2.3\xb4\r\n"), enter("PLOT0001", "?The balance's bytes do not read as a weight (00\u00b1\u00b2.3\u00b4)")}
            << "00\u00b1\u00b2.3\u00b4";
        QTest::newRow("classic, wrong speed")
            << "classic" << true
            << Script{open(), wait(1000), send("\x88\xf4" "1\x88\xf4" "1\x88\xf4\x01"), enter("PLOT0001", "?The balance's bytes do not read as a weight")}
            << "\u00f4" "1" "\u02c6" "\u00f4" "1" "\u02c6" "\u00f4";

        // Weights only: a count or a share is refused, after the code's own checks.
        QTest::newRow("pieces")
            << "and" << true
            << Script{open(), wait(500), send("QT,+00000123 PC\r\n"), enter("PLOT1", "?You must insert a CODE"),
                      enter("PLOT0001", "?The balance sends 123 PC, a count or a share")}
            << "123 PC";
        QTest::newRow("percent")
            << "and" << true << Script{open(), wait(500), send("ST,+00100.00  %\r\n"), enter("PLOT0001", "?The balance sends 100.00 %")}
            << "100.00 %";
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
        QTest::newRow("overload")
            << "mt-sics" << true << Script{open(), wait(500), send("S +\r\n"), enter("PLOT0001", "?The balance is overloaded")}
            << "Overload";
        QTest::newRow("unstable, stable only")
            << "and" << true << Script{open(), wait(500), send("US,+00001.00  g\r\n"), enter("PLOT0001", "?The weight is not stable yet")}
            << "1.00 g";
        QTest::newRow("Sartorius unstable keeps the unit of its last stable line")
            << "sartorius16" << false
            << Script{open(), wait(500), send("+    0.250    \r\n"), enter("PLOT0001", "?The balance sends no unit"), wait(500),
                      send("+    0.250 kg \r\n"), wait(500), send("+    0.300    \r\n"), enter("PLOT0001", "0.300kg")}
            << "0.300 kg";
        QTest::newRow("Kern unstable keeps the unit of its last stable line")
            << "kern" << false
            << Script{open(), wait(500), send(" +     0.250 kg \r\n"), wait(500), send(" +     0.300    \r\n"), enter("PLOT0001", "0.300kg")}
            << "0.300 kg";
        QTest::newRow("duplicate before the weight")
            << "and" << true
            << Script{open(), wait(500), send(and250), enter("PLOT0001", "250.00g"), enter("PLOT0001", "?This plot has already been added!")}
            << "250.00 g";
    }

    void weighing()
    {
        QFETCH(QString, format);
        QFETCH(bool, stableOnly);
        QFETCH(Script, script);
        QFETCH(QString, shown);
        QString got;
        run(format, script, stableOnly, false, got);
        QCOMPARE(got, shown);
    }

    // "Ask the balance on Enter": the answer is recorded for the code asked for, a
    // second Enter meanwhile records nothing, and silence ends in a message.
    void askOnEnter_data()
    {
        QTest::addColumn<Script>("script");
        QTest::newRow("answered")
            << Script{open(), wait(500), enter("PLOT0001", "ask:S\r\n"), enter("PLOT0002", "?The balance has not answered yet for plot PLOT0001"),
                      wait(800), send("US,+00002.40  g\r\n"), giveUp(""), send("ST,+00002.50  g\r\n"),
                      enter("PLOT0001", "?This plot has already been added!"), enter("PLOT0002", "ask:S\r\n")};
        QTest::newRow("no answer")
            << Script{open(), wait(500), enter("PLOT0001", "ask:S\r\n"), wait(2900), giveUp(""), wait(100),
                      giveUp("The balance did not answer within 3 seconds, so nothing was recorded for plot PLOT0001."),
                      enter("PLOT0002", "ask:S\r\n")};
        QTest::newRow("port closed: not asked")
            << Script{enter("PLOT0001", "?There is no weight from the balance")};
    }

    void askOnEnter()
    {
        QFETCH(Script, script);
        QString shown;
        run("and", script, true, true, shown);
    }

    // The raw view keeps the last lines with what they were read as.
    void rawLines()
    {
        QTemporaryDir dir;
        Registers registers(dir.path());
        Weighing weighing(registers, [] { return qint64(0); });
        weighing.choose({BalanceFormat::AnD, true, false});
        const QString saved = dir.filePath("lines.bin");
        weighing.setSaveLinesTo(saved);
        QByteArray sent;
        for (int i = 0; i < 25; ++i)
            sent += "ST,+00001.00  g\r\n";
        weighing.receive(sent, 150);
        weighing.receive("hello\r\n", 150);
        QCOMPARE(weighing.lastLines().size(), 20);
        QCOMPARE(weighing.lastLines().last(), QStringLiteral("hello  ->  not a reading"));
        QCOMPARE(weighing.lastLines().first(), QStringLiteral("ST,+00001.00  g  ->  \"1.00 g\" stable"));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), sent + "hello\r\n");
    }
};

QTEST_GUILESS_MAIN(TestWeighing)
#include "tst_weighing.moc"
