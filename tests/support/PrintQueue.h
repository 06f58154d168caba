#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

class QTcpSocket;

// A CUPS daemon of the test's own with one raw queue whose device is a loopback
// listener in the test: every job the queue prints arrives here byte for byte.
// Start it before anything in the process asks CUPS for printers: libcups keeps
// the server it first talked to (CUPS_SERVER, set by start()).
class PrintQueue
{
public:
    PrintQueue();
    ~PrintQueue();

    // Empty when the queue is ready, else why it could not be made (tests skip then).
    QString start(const QString &name = QStringLiteral("labels"));
    const QString &name() const { return m_name; }

    // The jobs the printer received so far, each whole.
    const QList<QByteArray> &jobs() const { return m_jobs; }
    // Waits until count jobs arrived; false on time-out.
    bool waitForJobs(int count, int msecs = 30000);

private:
    QString run(const QString &program, const QStringList &arguments);

    QTemporaryDir m_dir;
    QString m_name;
    QProcess m_daemon;
    QTcpServer m_printer;
    QList<QByteArray> m_jobs;
};
