#include "AppError.h"
#include "RawPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// CUPS's daemon and lpadmin live in sbin, which a user's PATH may lack.
QString cupsTool(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin")}) : found;
}

// A thermal printer's raw TCP port on loopback: keeps what each connection
// (each job) sent, in order.
class LoopbackPrinter : public QObject
{
public:
    LoopbackPrinter()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket,
                        [socket, buffer] { buffer->append(socket->readAll()); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    jobs.append(*buffer);
                    socket->deleteLater();
                });
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }

    QList<QByteArray> jobs; // complete jobs, as they arrived

private:
    QTcpServer m_server;
};

// A CUPS daemon of the test's own, with a private configuration, reached by its
// socket through CUPS_SERVER; nothing of the machine's print system is used.
class PrivateCups
{
public:
    ~PrivateCups()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    QString start()
    {
        const QString root = m_dir.path();
        // The daemon drops to the lp user, which must reach the spool.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadOther | QFileDevice::ExeOther
                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        for (const char *sub : {"etc", "spool", "spool/tmp", "cache", "state", "log", "run"}) {
            const QString path = root + u'/' + QLatin1String(sub);
            QDir().mkpath(path);
            if (qstrcmp(sub, "etc") != 0)
                QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
        }
        m_socket = root + QStringLiteral("/run/cups.sock");
        const QString logs = QStringLiteral("ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                            "PageLog %1/log/page_log\n").arg(root);
        write(QStringLiteral("etc/cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel warn\n").arg(m_socket) + logs
                  + QStringLiteral("<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                   "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n"));
        write(QStringLiteral("etc/cups-files.conf"),
              QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                             "StateDir %1/state\nTempDir %1/spool/tmp\n").arg(root)
                  + logs + QStringLiteral("User lp\nGroup lp\nSandboxing Relaxed\n"));
        m_daemon.setProcessChannelMode(QProcess::ForwardedChannels);
        m_daemon.start(cupsTool(QStringLiteral("cupsd")),
                       {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/etc/cupsd.conf"),
                        QStringLiteral("-s"), root + QStringLiteral("/etc/cups-files.conf")});
        return m_socket;
    }

    bool ready() const { return QFileInfo::exists(m_socket); }

    // lpadmin's output on failure, empty on success.
    QString addRawQueue(const QString &name, quint16 port) const
    {
        QProcess admin;
        admin.setProcessChannelMode(QProcess::MergedChannels);
        admin.start(cupsTool(QStringLiteral("lpadmin")),
                    {QStringLiteral("-p"), name, QStringLiteral("-v"),
                     QStringLiteral("socket://127.0.0.1:%1").arg(port), QStringLiteral("-E"),
                     QStringLiteral("-m"), QStringLiteral("raw")});
        admin.waitForFinished(30000);
        const QString output = QString::fromLocal8Bit(admin.readAll());
        return admin.exitStatus() == QProcess::NormalExit && admin.exitCode() == 0
                   ? QString()
                   : QStringLiteral("lpadmin failed: ") + output;
    }

private:
    void write(const QString &name, const QString &text) const
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_daemon;
};

QByteArray everyByte(int repeats)
{
    QByteArray bytes;
    for (int r = 0; r < repeats; ++r)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(19);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

} // namespace

// Raw jobs through the CUPS library to a queue whose device is the test's own port.
class RawPrinterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char *tool : {"cupsd", "lpadmin"}) {
            if (cupsTool(QLatin1String(tool)).isEmpty())
                QSKIP("CUPS's daemon and lpadmin are needed");
        }
        // libcups reads this once, at its first call: before anything prints.
        qputenv("CUPS_SERVER", m_cups.start().toLocal8Bit());
        QTRY_VERIFY_WITH_TIMEOUT(m_cups.ready(), 20000);
        QVERIFY(m_printer.listen());
        const QString failure = m_cups.addRawQueue(QStringLiteral("labels"), m_printer.port());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void bytesArriveAsSent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pieces");
        QTest::newRow("ZPL, accents in UTF-8") << QByteArray("^XA^CI28^FO20,20^A0N,30,30^FH^FDS\xc3\xa3o Jo\xc3\xa3o _5E_7E^FS^XZ\r\n") << 1;
        QTest::newRow("every byte value, NUL included") << everyByte(4) << 3;
        QTest::newRow("3 MB in uneven pieces") << randomBytes(3 * 1024 * 1024 + 7) << 5;
    }

    void bytesArriveAsSent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, pieces);
        m_printer.jobs.clear();
        RawPrintJob job(QStringLiteral("labels"), QStringLiteral("Rave Report"));
        const qsizetype piece = bytes.size() / pieces + 1;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            const qsizetype size = std::min(piece, bytes.size() - at);
            QCOMPARE(job.write(bytes.constData() + at, size), size);
        }
        job.finish();
        QTRY_COMPARE_WITH_TIMEOUT(m_printer.jobs.size(), 1, 30000);
        QCOMPARE(m_printer.jobs.constFirst().size(), bytes.size());
        QVERIFY(m_printer.jobs.constFirst() == bytes);
    }

    // A job given up half-way (an error, Cancel) must not print what it had.
    void abandonedJobPrintsNothing()
    {
        m_printer.jobs.clear();
        {
            RawPrintJob abandoned(QStringLiteral("labels"), QStringLiteral("abandoned"));
            abandoned.write("^XA^FDhalf a label");
        }
        RawPrintJob::print(QStringLiteral("labels"), QStringLiteral("next"), "^XA^FDnext^FS^XZ");
        QTRY_COMPARE_WITH_TIMEOUT(m_printer.jobs.size(), 1, 30000);
        QCOMPARE(m_printer.jobs.constFirst(), QByteArray("^XA^FDnext^FS^XZ"));
    }

    // mirant-batch --printer sends the job's ZPL as it would write it to a file.
    void batchSendsItsZpl()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("plots.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("LDN;ECP;1002;T;1;2026\r\nS\xe3o Jo\xe3o;E^1~;1001;Aduba\xe7\xe3o;2;2026\r\n");
        file.close();
        const auto batch = [&](const QStringList &where) {
            QProcess run;
            run.start(QStringLiteral(BATCH_PROGRAM),
                      QStringList{QStringLiteral("--model"), QStringLiteral("thermal"), QStringLiteral("--format"),
                                  QStringLiteral("zpl"), QStringLiteral("--dpi"), QStringLiteral("300")}
                          + where + QStringList{csv});
            run.waitForFinished(120000);
            return std::make_pair(run.exitCode(), QString::fromUtf8(run.readAllStandardOutput()).trimmed()
                                                      + QString::fromUtf8(run.readAllStandardError()).trimmed());
        };
        const QString zpl = dir.filePath(QStringLiteral("labels.zpl"));
        QCOMPARE(batch({QStringLiteral("--out"), zpl}).first, 0);
        QFile written(zpl);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray expected = written.readAll();
        QVERIFY(expected.startsWith("^XA"));

        m_printer.jobs.clear();
        const auto [status, output] = batch({QStringLiteral("--printer"), QStringLiteral("labels")});
        QCOMPARE(status, 0);
        // Standard error may add the warning about accented barcodes.
        QVERIFY2(output.startsWith(QStringLiteral("2 labels on 2 pages sent to the printer labels")), qPrintable(output));
        QTRY_COMPARE_WITH_TIMEOUT(m_printer.jobs.size(), 1, 30000);
        QCOMPARE(m_printer.jobs.constFirst(), expected);

        const auto [refused, message] = batch({QStringLiteral("--printer"), QStringLiteral("nosuchprinter")});
        QCOMPARE(refused, 1);
        QVERIFY2(message.contains(QStringLiteral("mirant-batch: The printer \"nosuchprinter\" did not take the job: ")),
                 qPrintable(message));
    }

    void unknownQueueIsAnError()
    {
        try {
            RawPrintJob::print(QStringLiteral("nosuchprinter"), QStringLiteral("job"), "^XA^XZ");
            QFAIL("a job to a queue that does not exist was taken");
        } catch (const AppError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("The printer \"nosuchprinter\" did not take the job: ")),
                     qPrintable(e.message()));
            QVERIFY2(!e.message().endsWith(u'.'), qPrintable(e.message())); // the error box adds it
        }
    }

private:
    PrivateCups m_cups;
    LoopbackPrinter m_printer;
};

QTEST_GUILESS_MAIN(RawPrinterTest)
#include "tst_rawprinter.moc"
