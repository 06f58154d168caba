// tarvel --send, the real program, against the tests' BrAPI server behind the
// checking proxy: what goes, what the server ends up holding, and never twice.
#include "BrapiTestServer.h"
#include "CaptureFiles.h"
#include "Journal.h"
#include "MassUnit.h"
#include "MemoryLock.h"
#include "Registers.h"
#include "StationId.h"
#include "StorageFolders.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

namespace {

// The token every Station writes into its settings; refusals checks that neither it nor a
// BRAPI_TOKEN override ever shows up in tarvel's error output.
const QString token = QStringLiteral("test-token");

// Outcome of one tarvel --send. exitCode stays -1 when the process did not exit normally, for
// example after send() had to kill it. out and err hold its standard output and standard error,
// trimmed.
struct Run
{
    int exitCode = -1;
    QString out, err;
};

// A station: tarvel in a folder of its own with its registers, its settings apart.
class Station
{
public:
    // Builds a folder of its own. It holds the program as "tarvel" and its settings in
    // config/fieldtrials/tarvel.ini. start() points XDG_CONFIG_HOME at that config folder, so the
    // program reads this station's database url, token, study and variable.
    explicit Station(const QString &url, const QString &study = QStringLiteral("1001"))
    {
        const QString program = m_dir.filePath(QStringLiteral("tarvel"));
        std::error_code linkFailed;
        // A hard link is tried first; if it fails, for instance across file systems, the program
        // is copied instead. Either way the folder holds its own "tarvel" to run.
        std::filesystem::create_hard_link(TARVEL, program.toStdString(), linkFailed);
        if (linkFailed)
            QFile::copy(QStringLiteral(TARVEL), program);
        QDir(m_dir.path()).mkpath(QStringLiteral("config/fieldtrials"));
        // QSettings writes the file when it goes out of scope at the end of the constructor, so
        // the settings are on disk before any start().
        QSettings settings(m_dir.filePath(QStringLiteral("config/fieldtrials/tarvel.ini")), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("database"));
        settings.setValue(QStringLiteral("url"), url);
        settings.setValue(QStringLiteral("token"), token);
        settings.setValue(QStringLiteral("study"), study);
        // threeWeighedPlots expects this value back as each observation's observationVariableDbId.
        settings.setValue(QStringLiteral("variable"), QStringLiteral("77"));
    }

    QString folder() const { return m_dir.path(); }

    // Registers as a weighing keeps them, with their journal.
    void weigh(const QList<std::pair<QString, QString>> &plots)
    {
        // Opens the folder's registers and starts them before inserting. Each plot gets a reading
        // whose raw bytes are "ST,+" followed by the weight text. The person set on the journal is
        // what threeWeighedPlots expects as the collector.
        Registers registers(folder());
        registers.start();
        registers.journal.setPerson(QStringLiteral("Ana Souza"));
        for (const auto &[code, weight] : plots) {
            ReadingEvidence reading;
            reading.source = QStringLiteral("A&D");
            reading.raw = "ST,+" + weight.toLatin1() + "\r\n";
            registers.insert(code, weight, reading);
        }
    }
    void remove(const QString &code)
    {
        // Deletes the first row whose line contains the code, then returns. It fails the running
        // test if no row matches.
        Registers registers(folder());
        registers.start();
        for (int r = 0; r < registers.table.rowCount(); ++r) {
            if (registers.table.row(r).line.contains(code)) {
                registers.remove(r);
                return;
            }
        }
        QFAIL("no such register");
    }
    QList<JournalEntry> journal() const
    {
        // The journal lives at the path Journal::pathFor derives from the folder's memory capture
        // file. It is read afresh on each call, so it shows what a finished or killed tarvel
        // wrote.
        Journal j(Journal::pathFor(QDir(folder()).filePath(CaptureFiles::memory)));
        j.read();
        return j.entries();
    }
    // The server's references are this id, a slash and the journal entry's number, as
    // threeWeighedPlots looks them up.
    QString stationId() const { return StationId::inFolder(folder()); }

    QProcess *start(const QString &tokenOverride = {})
    {
        // The caller owns the returned process; send() and killedBeforeTheAnswer wrap it in a
        // unique_ptr.
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        // An inherited BRAPI_TOKEN is removed, so only an override passed here can stand for the
        // settings' token, as the 401 row of refusals needs.
        env.remove(QStringLiteral("BRAPI_TOKEN"));
        if (!tokenOverride.isEmpty())
            env.insert(QStringLiteral("BRAPI_TOKEN"), tokenOverride);
        p->setProcessEnvironment(env);
        p->start(m_dir.filePath(QStringLiteral("tarvel")), {QStringLiteral("--send")});
        return p;
    }
    Run send(const QString &tokenOverride = {})
    {
        std::unique_ptr<QProcess> p(start(tokenOverride));
        Run run;
        // Waits up to 120 seconds. A process still running then is killed and reaped, and
        // exitStatus then gives exitCode -1.
        if (!p->waitForFinished(120000)) {
            p->kill();
            p->waitForFinished();
        }
        run.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        run.out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        run.err = QString::fromUtf8(p->readAllStandardError()).trimmed();
        return run;
    }

private:
    QTemporaryDir m_dir;
};

// Each code ends in four digits. threeWeighedPlots maps that number to observationUnitDbId 100000
// + number, e.g. BT24-Plot-1500 to "101500". It expects the value without sign or leading zeros:
// "+0003.075 kg" gives "3.075".
const QList<std::pair<QString, QString>> threePlots = {
    {"BT24-Plot-0001", "+0012.500 kg"}, {"BT24-Plot-1500", "+0003.075 kg"}, {"BT24-Plot-2500", "+0000.940 kg"}};

// The server's observations by their reference; every reference once.
QHash<QString, QJsonObject> byReference(const QJsonArray &observations)
{
    // The key is the referenceId of the first external reference. A duplicate only warns, and the
    // later object replaces the earlier one. So a result smaller than the array means some
    // reference was held twice.
    QHash<QString, QJsonObject> found;
    for (const QJsonValue v : observations) {
        const QJsonObject o = v.toObject();
        const QString ref = o.value("externalReferences").toArray().at(0).toObject().value("referenceId").toString();
        if (found.contains(ref))
            qWarning("%s is on the server twice", qPrintable(ref));
        found.insert(ref, o);
    }
    return found;
}

} // namespace

class TestTarvelSend : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrapiTestServer> m_server;

    // The first line of tarvel's summary on standard output; line(3, 0, 0) is "3 sent, 0 already
    // on the server, 0 not plots of the study".
    static QString line(int sent, int already, int notPlots)
    {
        return QStringLiteral("%1 sent, %2 already on the server, %3 not plots of the study").arg(sent).arg(already).arg(notPlots);
    }

private slots:
    void initTestCase()
    {
        BrapiTestServer::Options options;
        // 35 seconds is longer than the 30 seconds after which the hang row of faultAfterStoring
        // expects tarvel to give up.
        options.hangSeconds = 35;
        m_server = std::make_unique<BrapiTestServer>(options);
        if (!m_server->error().isEmpty())
            QFAIL(qPrintable(m_server->error()));
    }

    // One server serves every case; reset() before each case starts it from an empty state.
    void init()
    {
        m_server->reset();
        m_server->violations();
    }

    // Three weighed plots of a 2,500-plot study become three observations with all
    // their evidence; a second send adds none.
    void threeWeighedPlots()
    {
        Station station(m_server->baseUrl());
        station.weigh(threePlots);
        // The first send must print nothing on standard error, report all three as sent and exit
        // 0.
        Run run = station.send();
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, line(3, 0, 0));
        QCOMPARE(run.exitCode, 0);

        const QJsonArray held = m_server->observations();
        QCOMPARE(held.size(), 3);
        const QList<JournalEntry> journal = station.journal();
        const QString stationId = station.stationId();
        const QHash<QString, QJsonObject> found = byReference(held);
        int checked = 0;
        // Only insert entries are checked. Each must have an observation under stationId + "/" +
        // its journal number, carrying the journal's own time, person and raw reading.
        for (const JournalEntry &e : journal) {
            if (e[JournalEntry::Event] != Journal::insertEvent)
                continue;
            const QJsonObject o = found.value(stationId + '/' + e[JournalEntry::Number]);
            QVERIFY2(!o.isEmpty(), qPrintable(e[JournalEntry::Plot]));
            const QString plot = e[JournalEntry::Plot];
            // The plot number is the code's last four digits, e.g. "BT24-Plot-0001" gives 1 and
            // unit id "100001".
            const int number = plot.right(4).toInt();
            QCOMPARE(o.value("observationUnitDbId").toString(), QString::number(100000 + number));
            QCOMPARE(o.value("observationVariableDbId").toString(), "77");
            QCOMPARE(o.value("studyDbId").toString(), "1001");
            const QString expected = number == 1 ? "12.500" : number == 1500 ? "3.075" : "0.940";
            QCOMPARE(o.value("value").toString(), expected);
            // The timestamps are compared as instants, not as text; the next check requires the
            // text to end in an explicit offset or Z.
            QCOMPARE(QDateTime::fromString(o.value("observationTimeStamp").toString(), Qt::ISODateWithMs),
                     QDateTime::fromString(e[JournalEntry::Time], Qt::ISODateWithMs));
            QVERIFY(o.value("observationTimeStamp").toString().contains(QRegularExpression("([+-]\\d\\d:\\d\\d|Z)$")));
            QCOMPARE(o.value("collector").toString(), "Ana Souza");
            QCOMPARE(o.value("externalReferences").toArray().at(0).toObject().value("referenceSource").toString(), "tarvel");
            QCOMPARE(o.value("additionalInfo").toObject().value("rawReading").toString(),
                     e[JournalEntry::Raw]);
            ++checked;
        }
        // Exactly three insert entries must have been matched, one for each weighed plot.
        QCOMPARE(checked, 3);
        QCOMPARE(m_server->violations(), QStringList());

        // The second send finds all three already on the server and adds nothing.
        run = station.send();
        QCOMPARE(run.out, line(0, 3, 0));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(m_server->observations().size(), 3);
        QCOMPARE(m_server->violations(), QStringList());
    }

    // The server failed, or the connection went, after the server kept the chunk:
    // the next send looks each register up and sends nothing twice.
    void faultAfterStoring_data()
    {
        QTest::addColumn<QString>("fault");
        // Direct rows connect through directUrl instead of baseUrl. An empty "says" skips the
        // exit-code and message checks for the faulted send.
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("says");
        QTest::newRow("500 after the server stored the chunk") << "500-after-store" << false << "failed (HTTP 500";
        QTest::newRow("connection dropped after storing") << "drop-after-store" << true << "";
        QTest::newRow("no answer in 30 seconds") << "hang-after-store" << true << "did not answer within 30 seconds";
    }

    void faultAfterStoring()
    {
        QFETCH(QString, fault);
        QFETCH(bool, direct);
        QFETCH(QString, says);
        Station station(direct ? m_server->directUrl() : m_server->baseUrl());
        station.weigh(threePlots);
        // The drop fault is armed for 4 requests and the other faults for 1.
        m_server->fault(fault, "POST", "/observations", fault == "drop-after-store" ? 4 : 1);
        Run run = station.send();
        if (!says.isEmpty()) {
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(says), qPrintable(run.err));
            QVERIFY2(run.err.contains("127.0.0.1"), qPrintable(run.err));
        }
        // Whatever the faulted send reported, the server must already hold the chunk. The
        // violations it caused are fetched here and not checked.
        QVERIFY(m_server->observations().size() >= 3);
        m_server->violations();

        run = station.send();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Only the first line of output is compared, so lines after the summary do not matter.
        QCOMPARE(run.out.section('\n', 0, 0), line(0, 3, 0));
        const QJsonArray held = m_server->observations();
        QCOMPARE(held.size(), 3);
        QCOMPARE(byReference(held).size(), 3);
        // A third send changes nothing either.
        QCOMPARE(station.send().out, line(0, 3, 0));
        QCOMPARE(m_server->observations().size(), 3);
    }

    // tarvel killed after the server kept the chunk, before the answer was journaled.
    void killedBeforeTheAnswer()
    {
        Station station(m_server->baseUrl());
        station.weigh(threePlots);
        // The server keeps the chunk and then does not answer. That leaves tarvel waiting when it
        // is killed, after the server has stored the observations.
        m_server->fault("hang-after-store", "POST", "/observations", 1);
        std::unique_ptr<QProcess> p(station.start());
        // Polls for up to 30 seconds until the server holds all three; only then is tarvel killed.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->observations().size(), 3, 30000);
        p->kill();
        p->waitForFinished();
        int sends = 0, answers = 0;
        for (const JournalEntry &e : station.journal()) {
            sends += e[JournalEntry::Event] == Journal::sendEvent;
            answers += e[JournalEntry::Event] == Journal::sentEvent;
        }
        // Each register has a send entry journaled before the request and no sent entry, since no
        // answer ever came.
        QCOMPARE(sends, 3);
        QCOMPARE(answers, 0);
        m_server->violations();

        // The next send must recognise all three as already on the server, not send them again.
        const Run run = station.send();
        QCOMPARE(run.out, line(0, 3, 0));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(m_server->observations().size(), 3);
        QCOMPARE(byReference(m_server->observations()).size(), 3);
    }

    // Faults before anything is kept: exit 1, the reason naming the server, nothing on it.
    void refusals_data()
    {
        // fault and path name a failing GET. An empty fault means only the study or token is
        // wrong. tokenOverride goes in as BRAPI_TOKEN.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("study");
        QTest::addColumn<QString>("tokenOverride");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("says");
        QTest::newRow("401: BRAPI_TOKEN stands for the settings' token") << "" << "" << "1001" << "expired-token" << false
                                                                       << "refused the token";
        // Study 9999 is written into the settings; the server holds no plots for it.
        QTest::newRow("unknown study") << "" << "" << "9999" << "" << false << "holds no plots of study \"9999\"";
        QTest::newRow("dropped connection") << "drop" << "/observationunits" << "1001" << "" << true
                                            << "closed the connection";
        QTest::newRow("a reply that is not JSON") << "not-json" << "/variables" << "1001" << "" << true
                                                  << "not as a BrAPI server";
    }

    void refusals()
    {
        QFETCH(QString, fault);
        QFETCH(QString, path);
        QFETCH(QString, study);
        QFETCH(QString, tokenOverride);
        QFETCH(bool, direct);
        QFETCH(QString, says);
        Station station(direct ? m_server->directUrl() : m_server->baseUrl(), study);
        station.weigh(threePlots);
        if (!fault.isEmpty())
            m_server->fault(fault, "GET", path, 4);
        const Run run = station.send(tokenOverride);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(says), qPrintable(run.err));
        QVERIFY2(run.err.contains("127.0.0.1"), qPrintable(run.err));
        // Neither the settings' token nor the override may appear in the message.
        QVERIFY(!run.err.contains(token) && !run.err.contains("expired-token"));
        QCOMPARE(m_server->observations().size(), 0);
        // Violations are checked only when the station went through baseUrl.
        if (!direct)
            QCOMPARE(m_server->violations(), QStringList());
    }

    // A code that is no plot of the study is listed and not sent; the others go.
    void unknownCode()
    {
        Station station(m_server->baseUrl());
        // The second code is not a plot of study 1001.
        station.weigh({{"BT24-Plot-0007", "+0001.250 kg"}, {"ZZ99-NOPLOT-01", "+0002.000 kg"}});
        const Run run = station.send();
        QCOMPARE(run.out, line(1, 0, 1));
        // The plot that matched is still sent, but the run exits 1 and names the unmatched code
        // and the study on standard error.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("ZZ99-NOPLOT-01") && run.err.contains("study 1001"), qPrintable(run.err));
        QCOMPARE(m_server->observations().size(), 1);
        QCOMPARE(m_server->violations(), QStringList());
    }

    // A register deleted after it was sent is deleted on the server, once.
    void deleteAfterSend()
    {
        Station station(m_server->baseUrl());
        station.weigh({{"BT24-Plot-0011", "+0001.250 kg"}, {"BT24-Plot-0012", "+0002.000 kg"}});
        QCOMPARE(station.send().exitCode, 0);
        // The removal happens after a successful send. The next send reports 0 sent, 1 already
        // there, and a second line for the one deleted.
        station.remove("BT24-Plot-0011");
        Run run = station.send();
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, line(0, 1, 0) + "\n1 deleted from the server");
        const QJsonArray held = m_server->observations();
        QCOMPARE(held.size(), 1);
        // Only plot 12's observation is left.
        QCOMPARE(held.at(0).toObject().value("observationUnitDbId").toString(), "100012");
        run = station.send();
        // A later send deletes nothing again; the summary has no second line.
        QCOMPARE(run.out, line(0, 1, 0));
        QCOMPARE(m_server->violations(), QStringList());
    }

    // Registers kept before the journal began go too, by the entries the send finds them with.
    void registersWithoutJournal()
    {
        Station station(m_server->baseUrl());
        // Writes the memory file by hand in the scale's storage layout, with no journal beside it.
        QFile memory(QDir(station.folder()).filePath(CaptureFiles::memory));
        QVERIFY(memory.open(QIODevice::WriteOnly));
        memory.write("Last update in database: 01/12/2026 at 10:00:00\r\n"
                     "  ----------------- DATA STORAGE SYSTEM FOR ELECTRONIC SCALES ----------------- \r\n"
                     "PLOT   -   BT24-Plot-0001\t\tYIELD   -   +0012.500 kg\r\n"
                     "PLOT   -   BT24-Plot-1500\t\tYIELD   -   +0003.075 kg\r\n");
        memory.close();
        Run run = station.send();
        // Both PLOT lines are sent, found from the memory file alone.
        QCOMPARE(run.out, line(2, 0, 0));
        QCOMPARE(run.exitCode, 0);
        const QJsonArray held = m_server->observations();
        QCOMPARE(held.size(), 2);
        // With no journal there is no person, so the observation carries no collector field.
        QVERIFY(!held.at(0).toObject().contains("collector"));
        QCOMPARE(station.send().out, line(0, 2, 0));
        QCOMPARE(m_server->violations(), QStringList());
    }

    // The value sent: the register's number in the variable's unit, as the exports write it.
    void valueInTheVariablesUnit_data()
    {
        // Checks MassUnit::decimalIn on its own, without any process or server.
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("value"); // "-" for none
        QTest::newRow("same unit") << "+0012.500 kg" << "kg" << "12.500";
        QTest::newRow("unit spelled out") << "+0012.500 kg" << "kilograms" << "12.500";
        QTest::newRow("no unit on the balance") << "0012.34" << "kg" << "12.34";
        QTest::newRow("negative") << "-0000.250 kg" << "kg" << "-0.250";
        QTest::newRow("grams to kilograms keeps the grams") << "+0500 g" << "kg" << "0.500";
        QTest::newRow("kilograms to grams") << "1.25 kg" << "g" << "1250.00";
        // 10 lb at 0.45359237 kg each is 4.5359 kg, expected as "4.54".
        QTest::newRow("pounds to kilograms") << "10.0 lb" << "kg" << "4.54";
        QTest::newRow("no mass") << "+0012.500 kg" << "cm" << "-";
        QTest::newRow("no weight") << "OVERLOAD" << "kg" << "-";
    }
    void valueInTheVariablesUnit()
    {
        QFETCH(QString, weight);
        QFETCH(QString, unit);
        QFETCH(QString, value);
        // An empty optional, meaning no value to send, is compared as "-".
        const auto sent = MassUnit::decimalIn(weight, unit);
        QCOMPARE(sent.value_or(QStringLiteral("-")), value);
    }

    // With a window open on the folder, the window sends.
    void windowOpen()
    {
        Station station(m_server->baseUrl());
        station.weigh(threePlots);
        // Holds the folder's memory lock as an open window would. It stays held until the end of
        // the case.
        MemoryLock lock(StorageFolders::probe(station.folder()));
        QVERIFY(lock.tryLock());
        const Run run = station.send();
        // The send must refuse with exit 1, point to Ctrl+U and put nothing on the server.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Ctrl+U"), qPrintable(run.err));
        QCOMPARE(m_server->observations().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTarvelSend)
#include "tst_tarvel_send.moc"
