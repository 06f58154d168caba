// The capture program as a whole process under faults: killed mid-session, a
// folder it may not write, a full file system.
#include "DriverProcess.h"
#include "RegisterFiles.h"
#include "Journal.h"
#include "LineList.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <numeric>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QByteArray &header = registerHeader;

QList<QStringList> rowsOf(DriverProcess &program)
{
    program.send({"rows"});
    if (program.expect("rows").isEmpty())
        return {};
    QList<QStringList> rows;
    for (const QStringList &r : program.replies()) {
        if (r.value(0) == u"row")
            rows.append(r.mid(1));
    }
    return rows;
}

const QString driver = QStringLiteral(TARVEL_DRIVER);

// Root ignores permissions: a read-only folder needs the program run as nobody.
// Empty, with the reason in skip, when that cannot be done here.
QStringList asUnprivilegedUser(QString &skip)
{
    if (geteuid() != 0)
        return {};
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) {
        skip = "running as root without setpriv, so a read-only folder cannot be made";
        return {};
    }
    const QStringList prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    // nobody must reach the program and the sanitizer's suppressions.
    const QString suppressions = qEnvironmentVariable("LSAN_OPTIONS").section("suppressions=", 1).section(':', 0, 0);
    QProcess probe;
    probe.start(prefix.first(), prefix.mid(1) + QStringList{"sh", "-c", R"(test -x "$1" && { test ! -e "$2" || test -r "$2"; })",
                                                            "sh", driver, suppressions});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0) {
        skip = "running as root, and user nobody cannot run the programs of this build folder";
        return {};
    }
    return prefix;
}

void makeWritableByAll(const QString &folder)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                      | QFile::ExeOther);
}

void makeReadOnly(const QString &folder)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::ExeOther);
}

// Installed where the user may not write: a program folder that refuses new files
// (memoria.txt in it stays writable) holding one register, and a data folder of
// its own (XDG_DATA_HOME) that all or nobody may write. Skips with a reason when
// this machine cannot run the program as a user the permissions bind.
struct ReadOnlyInstall
{
    explicit ReadOnlyInstall(bool dataFolderWritable)
    {
        memory = QDir(dir.path()).filePath("memoria.txt");
        if (!writeFile(memory, before)) {
            skip = "cannot write the memory";
            return;
        }
        makeReadOnly(dir.path());
        QFile::setPermissions(memory, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                          | QFile::ReadOther | QFile::WriteOther);
        if (dataFolderWritable)
            makeWritableByAll(dataHome.path());
        else
            makeReadOnly(dataHome.path());
        prefix = asUnprivilegedUser(skip);
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    }
    ~ReadOnlyInstall()
    {
        for (const QTemporaryDir *d : {&dir, &dataHome})
            QFile::setPermissions(d->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qunsetenv("XDG_DATA_HOME");
    }

    QTemporaryDir dir;
    QTemporaryDir dataHome;
    const QByteArray before = header + registerLine("ABC12345", "0012.34");
    QString memory;
    QStringList prefix;
    QString skip;
};

} // namespace

class TestFaultsTarvel : public QObject
{
    Q_OBJECT

private slots:
    void killedMidSessionLosesNoRegister()
    {
        QTemporaryDir dir;

        // Several sessions on the same memory, each killed at a random moment
        // while inserts are still queued, some of them while the memory is saved.
        QList<QStringList> sent;
        QList<int> acknowledged;
        for (int session = 0; session < 4; ++session) {
            DriverProcess tarvel;
            QVERIFY(tarvel.start(driver, {dir.path()}));
            QVERIFY2(!tarvel.expect("ready").isEmpty(), qPrintable(tarvel.standardError()));
            QStringList codes;
            for (int i = 0; i < 150; ++i) {
                codes.append(QStringLiteral("K%1-%2").arg(session).arg(i, 7, 10, QChar(u'0')));
                tarvel.send({"insert", codes.last(), "0012.34"});
            }
            const int killAt = QRandomGenerator::global()->bounded(5, int(codes.size()) - 5);
            for (int i = 0; i < killAt; ++i)
                QVERIFY2(tarvel.expect("inserted").value(1) == codes[i], qPrintable(tarvel.standardError()));
            QThread::usleep(QRandomGenerator::global()->bounded(3000)); // anywhere in the next insert
            tarvel.kill();
            QVERIFY(tarvel.boxes("error").isEmpty());
            sent.append(codes);
            acknowledged.append(killAt);
        }

        DriverProcess tarvel;
        QVERIFY(tarvel.start(driver, {dir.path()}));
        QVERIFY(!tarvel.expect("ready").isEmpty());
        QVERIFY2(tarvel.boxes("error").isEmpty(), qPrintable(tarvel.boxes("error").join('\n')));
        QStringList plots;
        for (const QStringList &row : rowsOf(tarvel)) {
            QCOMPARE(row.value(1), QStringLiteral("0012.34")); // no half-written line
            plots.append(row.value(0));
        }
        // Each session left the registers it was sent, in order, at least up to the
        // last one it acknowledged (the program may have got further before the
        // kill), with nothing missing in between and nothing else.
        qsizetype at = 0;
        for (int session = 0; session < sent.size(); ++session) {
            int kept = 0;
            while (at < plots.size() && kept < sent[session].size() && plots[at] == sent[session][kept])
                ++at, ++kept;
            QVERIFY2(kept >= acknowledged[session],
                     qPrintable(QStringLiteral("session %1 acknowledged %2 registers, %3 came back")
                                    .arg(session).arg(acknowledged[session]).arg(kept)));
        }
        QVERIFY2(at == plots.size(), qPrintable("a register nobody inserted: " + plots.value(at)));
        const int acknowledgedInAll = std::accumulate(acknowledged.begin(), acknowledged.end(), 0);
        qInfo("%d registers acknowledged before the kills, %lld after the restart",
              acknowledgedInAll, qint64(plots.size()));
        tarvel.send({"quit"});
        QVERIFY(tarvel.finish());
        QVERIFY2(!tarvel.sanitizerSpoke(), qPrintable(tarvel.standardError()));
    }

    // Killed at any moment: every register memoria.txt holds has its journal entry
    // before it, and the chain holds.
    void killedMidInsertLeavesNoRegisterWithoutItsEntry()
    {
        QTemporaryDir dir;
        const QString memory = QDir(dir.path()).filePath("memoria.txt");
        QVERIFY(writeFile(memory, header + registerLine("OLD00001", "0001.00")));
        int registers = 0;
        for (int session = 0; session < 6; ++session) {
            DriverProcess tarvel;
            QVERIFY(tarvel.start(driver, {dir.path()}));
            QVERIFY2(!tarvel.expect("ready").isEmpty(), qPrintable(tarvel.standardError()));
            for (int i = 0; i < 80; ++i)
                tarvel.send({"insert", QStringLiteral("CASS_AYT_2024_Set%1-rep1-TMS30572_%2").arg(session).arg(i), "0012.34"});
            const int killAt = QRandomGenerator::global()->bounded(1, 70);
            for (int i = 0; i < killAt; ++i)
                QVERIFY2(!tarvel.expect("inserted").isEmpty(), qPrintable(tarvel.standardError()));
            QThread::usleep(QRandomGenerator::global()->bounded(3000)); // anywhere in the next insert
            tarvel.kill();

            const QStringList lines = LineList::load(memory).mid(2);
            QVERIFY(lines.size() > registers);
            registers = int(lines.size());
            Journal journal(QDir(dir.path()).filePath("memoria-journal.tsv"));
            journal.read();
            QCOMPARE(journal.brokenAt(), 0);
            auto standing = journal.standing();
            for (const QString &line : lines) {
                auto at = standing.find(line);
                QVERIFY2(at != standing.end() && !at->isEmpty(), qPrintable("no journal entry for " + line));
                at->removeFirst();
            }
            // At most the insert under way at each kill: journaled, not yet in the memory.
            qsizetype ahead = 0;
            for (const auto &left : std::as_const(standing))
                ahead += left.size();
            QVERIFY(ahead <= session + 1);
        }
    }

    // A double click too many: the second copy must not rewrite the first one's memory.
    void secondCopyOnTheSameFolderEndsAtOnce()
    {
        QTemporaryDir dir;
        const QString memory = QDir(dir.path()).filePath("memoria.txt");
        QVERIFY(writeFile(memory, header + registerLine("ABC12345", "0012.34")));

        DriverProcess first;
        QVERIFY(first.start(driver, {dir.path()}));
        QVERIFY2(!first.expect("ready").isEmpty(), qPrintable(first.standardError()));
        first.send({"insert", "FIRST001", "0001.00"});
        QVERIFY(!first.expect("inserted").isEmpty());
        const QByteArray held = fileBytes(memory);

        DriverProcess second;
        QVERIFY(second.start(driver, {dir.path()}));
        QVERIFY(second.finish());
        QCOMPARE(second.process().exitCode(), 1);
        QCOMPARE(second.boxes("message"),
                 QStringList{QStringLiteral("The program is already running from the folder \"%1\". Use the window that is open.")
                                 .arg(QDir::toNativeSeparators(dir.path()))});
        QVERIFY(second.expect("ready", 0).isEmpty());
        QVERIFY2(!second.sanitizerSpoke(), qPrintable(second.standardError()));
        QCOMPARE(fileBytes(memory), held);

        // The first goes on, and its registers are all there at the next start.
        first.send({"insert", "FIRST002", "0002.00"});
        QVERIFY(!first.expect("inserted").isEmpty());
        first.send({"close"});
        QCOMPARE(first.expect("closed").value(1), QStringLiteral("1"));
        first.send({"quit"});
        QVERIFY(first.finish());

        // A run that died leaves its lock behind; the next run takes it over.
        DriverProcess killed;
        QVERIFY(killed.start(driver, {dir.path()}));
        QVERIFY(!killed.expect("ready").isEmpty());
        killed.kill();
        DriverProcess next;
        QVERIFY(next.start(driver, {dir.path()}));
        QVERIFY2(!next.expect("ready").isEmpty(), qPrintable(next.boxes("message").join('\n')));
        QStringList plots;
        for (const QStringList &row : rowsOf(next))
            plots.append(row.value(0));
        QCOMPARE(plots, (QStringList{"ABC12345", "FIRST001", "FIRST002"}));
        next.send({"quit"});
        QVERIFY(next.finish());
    }

    void unwritableMemoryKeepsThePreviousFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("full file system") << "full";
        QTest::newRow("file size limit") << "size-limit";
    }

    void unwritableMemoryKeepsThePreviousFile()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        std::function<void()> inChild;
        const QByteArray before = header + registerLine("ABC12345", "0012.34");
        bool mounted = false;
        auto restore = qScopeGuard([&] {
            if (mounted)
                umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
        });

        if (fault == u"full") {
            const QByteArray options = "size=256k";
            if (mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, options.constData()) != 0)
                QSKIP(qPrintable("cannot mount a small tmpfs here (" + QString::fromLocal8Bit(strerror(errno))
                                 + "); mounting needs CAP_SYS_ADMIN"));
            mounted = true;
        }
        const QString memory = QDir(dir.path()).filePath("memoria.txt");
        QVERIFY(writeFile(memory, before));

        if (fault == u"full") {
            QFile filler(QDir(dir.path()).filePath("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {}
        } else {
            const qint64 limit = before.size() + 8; // room for the old file, not for one more line
            inChild = [limit] {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit l{rlim_t(limit), rlim_t(limit)};
                ::setrlimit(RLIMIT_FSIZE, &l);
            };
        }
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

        DriverProcess tarvel;
        QVERIFY(tarvel.start(driver, {dir.path()}, {}, inChild));
        QVERIFY2(!tarvel.expect("ready").isEmpty(), qPrintable(tarvel.standardError()));
        QCOMPARE(rowsOf(tarvel).size(), 1);
        tarvel.send({"insert", "NEW12345", "0099.99"});
        QVERIFY(!tarvel.expect("inserted").isEmpty());
        tarvel.send({"rows"});
        QCOMPARE(tarvel.expect("rows").value(1), QStringLiteral("1")); // what the file did not take is not shown
        tarvel.send({"close"});
        const QStringList closed = tarvel.expect("closed");
        // A full disk refuses even the unchanged memory, so the window stays open;
        // under a size limit the old content still fits, so it may go.
        const bool stays = fault == u"full";
        QCOMPARE(closed.value(1), stays ? QStringLiteral("0") : QStringLiteral("1"));
        const QStringList errors = tarvel.boxes("error");
        QVERIFY(!errors.isEmpty());
        qInfo() << errors;
        // The insert stops at its journal entry, the close at the memory.
        const QString expected = QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(memory));
        const QString journal = QStringLiteral("Cannot create file \"%1\". ")
                                    .arg(QDir::toNativeSeparators(QDir(dir.path()).filePath("memoria-journal.tsv")));
        QVERIFY2(errors.first().startsWith(journal), qPrintable(errors.first()));
        for (const QString &e : errors) {
            const qsizetype lead = e.startsWith(journal) ? journal.size() : expected.size();
            QVERIFY2((e.startsWith(expected) || e.startsWith(journal)) && e.endsWith(u'.') && e.size() > lead + 1,
                     qPrintable(e));
            // The system's reason, not a placeholder, even for a write cut short.
            QVERIFY2(!e.contains(QStringLiteral("Unknown error")), qPrintable(e));
        }
        if (stays)
            tarvel.send({"quit"});
        QVERIFY(tarvel.finish());
        QCOMPARE(tarvel.process().exitCode(), 0);
        QVERIFY2(!tarvel.sanitizerSpoke(), qPrintable(tarvel.standardError()));

        QCOMPARE(fileBytes(memory), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore); // no temporary left behind
    }

    // Installed where the user may not write: said at start, nothing typed is lost,
    // and the next session goes on with the registers of the earlier ones.
    void readOnlyFolderRunsOnARecoveryFile()
    {
        ReadOnlyInstall install(true);
        if (!install.skip.isEmpty())
            QSKIP(qPrintable(install.skip));
        const QTemporaryDir &dir = install.dir, &dataHome = install.dataHome;
        const QString &memory = install.memory;
        const QByteArray &before = install.before;
        const QStringList &prefix = install.prefix;

        const QRegularExpression said(
            QStringLiteral("^Cannot write in the program's folder \"%1\". Permission denied. "
                           "The registers are kept in \"(%2/.+)\".$")
                .arg(QRegularExpression::escape(dir.path()), QRegularExpression::escape(dataHome.path())));
        QString recovery;
        const QList<QStringList> sessions = {{"NEW12345", "0099.99"}, {"NEW22222", "0001.50"}};
        for (const QStringList &added : sessions) {
            DriverProcess tarvel;
            QVERIFY(tarvel.start(driver, {dir.path()}, prefix));
            QVERIFY2(!tarvel.expect("ready").isEmpty(), qPrintable(tarvel.standardError()));
            const QStringList notices = tarvel.boxes("information");
            QCOMPARE(notices.size(), 1);
            const QRegularExpressionMatch match = said.match(notices.first());
            QVERIFY2(match.hasMatch(), qPrintable(notices.first()));
            if (recovery.isEmpty())
                recovery = match.captured(1);
            QCOMPARE(match.captured(1), recovery); // the same file, continued

            // Every register of the earlier sessions is in the grid and counts as registered.
            const QList<QStringList> rows = rowsOf(tarvel);
            QCOMPARE(rows.size(), 1 + sessions.indexOf(added));
            QCOMPARE(rows.first().value(0), QStringLiteral("ABC12345"));
            tarvel.send({"insert", "ABC12345", "0077.77"});
            QVERIFY(!tarvel.expect("inserted").isEmpty());
            if (added != sessions.first()) {
                tarvel.send({"insert", sessions.first().value(0), "0077.77"});
                QVERIFY(!tarvel.expect("inserted").isEmpty());
            }
            QCOMPARE(tarvel.boxes("message").size(), added == sessions.first() ? 1 : 2);
            QVERIFY(tarvel.boxes("message").first().startsWith("This plot has already been added!"));

            tarvel.send({"insert", added.value(0), added.value(1)});
            QVERIFY(!tarvel.expect("inserted").isEmpty());
            tarvel.send({"close"});
            QCOMPARE(tarvel.expect("closed").value(1), QStringLiteral("1"));
            QVERIFY(tarvel.finish());
            QCOMPARE(tarvel.boxes("error"), QStringList());
            QVERIFY2(!tarvel.sanitizerSpoke(), qPrintable(tarvel.standardError()));
        }

        QCOMPARE(fileBytes(memory), before);
        const QByteArray kept = fileBytes(recovery);
        QVERIFY2(kept.endsWith("\r\n" + registerLine("ABC12345", "0012.34") + registerLine("NEW12345", "0099.99")
                               + registerLine("NEW22222", "0001.50")),
                 kept.constData());
        QCOMPARE(QDir(QFileInfo(recovery).path()).entryList({"memoria*.txt"}), QStringList{"memoria-recovered.txt"});
    }

    // Neither the program's folder nor the data folder takes a file: said once at
    // start, and an insert is refused with the same words instead of failing to save.
    void noWritableFolderRefusesInserts()
    {
        ReadOnlyInstall install(false);
        if (!install.skip.isEmpty())
            QSKIP(qPrintable(install.skip));
        const QTemporaryDir &dir = install.dir, &dataHome = install.dataHome;
        const QStringList &prefix = install.prefix;

        DriverProcess tarvel;
        QVERIFY(tarvel.start(driver, {dir.path()}, prefix));
        QVERIFY2(!tarvel.expect("ready").isEmpty(), qPrintable(tarvel.standardError()));
        const QStringList notices = tarvel.boxes("information");
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().startsWith(QStringLiteral("Neither the program's folder \"%1\" (Permission denied) "
                                                           "nor the data folder \"%2/")
                                                .arg(dir.path(), dataHome.path())),
                 qPrintable(notices.first()));
        QVERIFY2(notices.first().endsWith("can be written, so no register can be kept."), qPrintable(notices.first()));

        tarvel.send({"insert", "NEW12345", "0099.99"});
        QVERIFY(!tarvel.expect("inserted").isEmpty());
        QCOMPARE(tarvel.boxes("message"), notices);
        QCOMPARE(rowsOf(tarvel).size(), 1);
        tarvel.send({"counter"});
        QCOMPARE(tarvel.expect("counter").value(1), QStringLiteral("Number of registers -> 1"));
        tarvel.send({"close"});
        QCOMPARE(tarvel.expect("closed").value(1), QStringLiteral("1"));
        QVERIFY(tarvel.finish());
        QCOMPARE(tarvel.boxes("error"), QStringList());
        QVERIFY2(!tarvel.sanitizerSpoke(), qPrintable(tarvel.standardError()));
        QCOMPARE(fileBytes(install.memory), install.before);
    }

    void rememberedWorkbookThatBreaksItsReader_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("the reader crashes") << QByteArray("crash");
        QTest::newRow("the reader prints garbage") << QByteArray("garbage");
        QTest::newRow("the reader needs more than 512 MB") << QByteArray("hog");
    }

    // tarvel reads its remembered layout at every start: a workbook that breaks the
    // reader beside it is a damaged one, and tarvel goes on weighing.
    void rememberedWorkbookThatBreaksItsReader()
    {
        QFETCH(QByteArray, mode);
        QTemporaryDir programs, storage, config;
        const QString program = programs.filePath("tarvel_driver");
        QVERIFY(QFile::copy(driver, program));
        QVERIFY(QFile::copy(QStringLiteral(XLS_ROWS_STAND_IN), programs.filePath("xls-rows")));
        const QString workbook = storage.filePath("layout.xls");
        QVERIFY(writeFile(workbook, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + mode));
        QSettings(config.filePath("fieldtrials/tarvel.ini"), QSettings::IniFormat).setValue("trialLayout/file", workbook);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });

        DriverProcess tarvel;
        QVERIFY(tarvel.start(program, {storage.path()}));
        QVERIFY2(!tarvel.expect("ready").isEmpty(), qPrintable(tarvel.standardError()));
        const QStringList box = tarvel.expect("box");
        QCOMPARE(box.value(1), QStringLiteral("error"));
        QVERIFY2(box.value(2).startsWith(QStringLiteral("The trial layout \"%1\" is a damaged Excel 97-2003 workbook: its reader")
                                             .arg(workbook)),
                 qPrintable(box.join('|')));
        tarvel.send({"insert", "ABC12345", "0012.34"});
        QCOMPARE(tarvel.expect("inserted").value(1), QStringLiteral("ABC12345"));
        tarvel.send({"close"});
        QCOMPARE(tarvel.expect("closed").value(1), QStringLiteral("1"));
        QVERIFY(tarvel.finish());
        QVERIFY2(!tarvel.sanitizerSpoke(), qPrintable(tarvel.standardError()));
    }
};

QTEST_GUILESS_MAIN(TestFaultsTarvel)
#include "tst_faults_tarvel.moc"
