// The capture program as a whole process under faults: killed mid-session, a
// folder it may not write, a full file system.
#include "DriverProcess.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <numeric>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QByteArray header =
    "Last update in database: 12/12/2026 at 10:00:00\r\n"
    "  ----------------- DATA STORAGE SYSTEM FOR ELECTRONIC SCALES ----------------- \r\n";

QByteArray registerLine(const QString &code, const QString &weight)
{
    return QStringLiteral("PLOT   -   %1\t\tYIELD   -   %2\r\n").arg(code, weight).toLatin1();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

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

    void unwritableMemoryKeepsThePreviousFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("full file system") << "full";
        QTest::newRow("file size limit") << "size-limit";
    }

    void unwritableMemoryKeepsThePreviousFile()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        QStringList prefix;
        std::function<void()> inChild;
        const QByteArray before = header + registerLine("ABC12345", "0012.34");
        bool mounted = false;
        auto restore = qScopeGuard([&] {
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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

        if (fault == u"read-only") {
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::ExeOther);
            // The file itself stays writable: only the folder refuses.
            QFile::setPermissions(memory, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                              | QFile::ReadOther | QFile::WriteOther);
            if (geteuid() == 0) {
                // Root ignores permissions: run the program as nobody instead.
                if (QStandardPaths::findExecutable("setpriv").isEmpty())
                    QSKIP("running as root without setpriv, so a read-only folder cannot be made");
                prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
                // nobody must reach the program and the sanitizer's suppressions.
                const QString suppressions = qEnvironmentVariable("LSAN_OPTIONS").section("suppressions=", 1).section(':', 0, 0);
                QProcess probe;
                probe.start(prefix.first(), prefix.mid(1) + QStringList{"sh", "-c", R"(test -x "$1" && { test ! -e "$2" || test -r "$2"; })",
                                                                        "sh", driver, suppressions});
                if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
                    QSKIP("running as root, and user nobody cannot run the programs of this build folder");
            }
        } else if (fault == u"full") {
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
        QVERIFY(tarvel.start(driver, {dir.path()}, prefix, inChild));
        QVERIFY2(!tarvel.expect("ready").isEmpty(), qPrintable(tarvel.standardError()));
        QCOMPARE(rowsOf(tarvel).size(), 1);
        tarvel.send({"insert", "NEW12345", "0099.99"});
        QVERIFY(!tarvel.expect("inserted").isEmpty());
        tarvel.send({"close"});
        const QStringList closed = tarvel.expect("closed");
        QCOMPARE(closed.value(1), QStringLiteral("0")); // the window stays open
        const QStringList errors = tarvel.boxes("error");
        QVERIFY(!errors.isEmpty());
        qInfo() << errors;
        const QString expected = QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(memory));
        for (const QString &e : errors) {
            QVERIFY2(e.startsWith(expected) && e.endsWith(u'.') && e.size() > expected.size() + 1,
                     qPrintable(e));
            // The system's reason, not a placeholder, even for a write cut short.
            QVERIFY2(!e.contains(QStringLiteral("Unknown error")), qPrintable(e));
        }
        tarvel.send({"quit"});
        QVERIFY(tarvel.finish());
        QCOMPARE(tarvel.process().exitCode(), 0);
        QVERIFY2(!tarvel.sanitizerSpoke(), qPrintable(tarvel.standardError()));

        QCOMPARE(fileBytes(memory), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore); // no temporary left behind
    }
};

QTEST_GUILESS_MAIN(TestFaultsTarvel)
#include "tst_faults_tarvel.moc"
