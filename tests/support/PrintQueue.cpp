/*
 * Runs a CUPS daemon of the test's own under a temporary folder and catches what its raw queue
 * prints on a loopback TCP listener. start() finds the tools, opens the listener, writes the
 * daemon's configuration, starts the daemon, waits for its socket, points CUPS_SERVER at it and
 * then adds the queue with lpadmin. Each connection to the listener is gathered into one job,
 * which is appended to m_jobs when that connection closes. The destructor stops the daemon if it
 * still runs.
 */
#include "PrintQueue.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

namespace {

// Truncate replaces any earlier contents; true only when both the open and the write succeed.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

} // namespace

PrintQueue::PrintQueue()
{
    // One connection is one job: its bytes pile up in a heap buffer of their own until the peer
    // disconnects.
    QObject::connect(&m_printer, &QTcpServer::newConnection, &m_printer, [this] {
        while (QTcpSocket *job = m_printer.nextPendingConnection()) {
            auto *bytes = new QByteArray;
            QObject::connect(job, &QTcpSocket::readyRead, job, [job, bytes] { *bytes += job->readAll(); });
            // The socket is the context of both lambdas, so they go when deleteLater removes it;
            // the last readAll takes bytes that arrived with the close.
            QObject::connect(job, &QTcpSocket::disconnected, job, [this, job, bytes] {
                *bytes += job->readAll();
                m_jobs.append(*bytes);
                delete bytes;
                job->deleteLater();
            });
        }
    });
}

PrintQueue::~PrintQueue()
{
    // Terminate first, then kill if it is still up after 5 s; the second wait reaps it either way.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QString PrintQueue::run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    // A time-out after 30 s, a crash or a nonzero exit code each count as failure, and the message
    // carries the program's standard error.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return {};
}

QString PrintQueue::start(const QString &name)
{
    m_name = name;
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin"});
    const QString admin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {"/usr/sbin", "/usr/bin"});
    if (daemon.isEmpty() || admin.isEmpty())
        return QStringLiteral("cupsd or lpadmin is missing (Debian packages cups-daemon, cups-client)");
    if (!m_dir.isValid() || !m_printer.listen(QHostAddress::LocalHost))
        return QStringLiteral("no folder or port for the queue");
    const QDir root(m_dir.path());
    // The daemon drops to user lp for its filters and backends.
    QFile::setPermissions(root.path(), QFileDevice::Permissions(0x7777));
    // The subfolders get the same open permissions as the root, as the daemon's lp processes write
    // into spool, cache, state and tmp.
    for (const char *sub : {"etc", "spool", "cache", "state", "log", "run", "tmp"}) {
        root.mkpath(QLatin1String(sub));
        QFile::setPermissions(root.filePath(QLatin1String(sub)), QFileDevice::Permissions(0x7777));
    }
    const QString socket = root.filePath(QStringLiteral("run/cups.sock"));
    const QString logs = QStringLiteral("AccessLog %1\nErrorLog %2\nPageLog %3\n")
                             .arg(root.filePath("log/access"), root.filePath("log/error"), root.filePath("log/page"));
    if (!writeText(root.filePath("etc/cupsd.conf"),
                   QStringLiteral("Listen %1\nLogLevel warn\n%2"
                                  "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                  "<Location /admin>\nOrder allow,deny\nAllow all\n</Location>\n")
                       .arg(socket, logs))
        || !writeText(root.filePath("etc/cups-files.conf"),
                      QStringLiteral("ServerRoot %1\nRequestRoot %2\nCacheDir %3\nStateDir %4\nTempDir %5\n%6"
                                     "User lp\nGroup lp\nSandboxing Relaxed\n")
                          .arg(root.filePath("etc"), root.filePath("spool"), root.filePath("cache"),
                               root.filePath("state"), root.filePath("tmp"), logs)))
        return QStringLiteral("cannot write the daemon's configuration");

    // -f keeps cupsd in the foreground, so m_daemon tracks it; -c and -s point it at the two files
    // written above instead of the system ones.
    m_daemon.start(daemon, {"-f", "-c", root.filePath("etc/cupsd.conf"), "-s", root.filePath("etc/cups-files.conf")});
    if (!m_daemon.waitForStarted(10000))
        return QStringLiteral("cupsd did not start");
    // The wait also ends when the daemon exits early; the second test tells that case apart from a
    // socket that appeared.
    if (!QTest::qWaitFor([&] { return QFile::exists(socket) || m_daemon.state() == QProcess::NotRunning; }, 20000)
        || m_daemon.state() == QProcess::NotRunning)
        return QStringLiteral("cupsd did not listen: %1").arg(QString::fromLocal8Bit(m_daemon.readAllStandardError()));
    // lpadmin inherits this environment, so it and libcups in this process reach this daemon's
    // socket.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    // -E enables the queue and -m raw passes jobs through unchanged; the empty result of run()
    // becomes start()'s "ready".
    return run(admin, {"-p", name, "-v", QStringLiteral("socket://127.0.0.1:%1").arg(m_printer.serverPort()), "-E", "-m", "raw"});
}

bool PrintQueue::waitForJobs(int count, int msecs)
{
    // qWaitFor spins the event loop, so the listener's signals are handled during the wait; a job
    // counts only once its connection has closed.
    return QTest::qWaitFor([&] { return m_jobs.size() >= count; }, msecs);
}
