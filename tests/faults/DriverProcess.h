#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// A driven program in a process of its own: commands go in on stdin, replies
// ("verb<TAB>field...") come back on stdout, see the drivers' headers.
class DriverProcess
{
public:
    ~DriverProcess();

    // Runs `program` with `arguments`; `prefix` (e.g. setpriv ...) goes before it.
    // `inChild` runs in the child before exec (limits, signals).
    bool start(const QString &program, const QStringList &arguments = {}, const QStringList &prefix = {},
               std::function<void()> inChild = {});
    void send(const QStringList &command);
    // Reads replies until one starts with `verb`; returns its fields, empty on time-out or exit.
    QStringList expect(const QString &verb, int msecs = 30000);
    // Every reply so far of kind "box" with the given kind ("error", ...): their texts.
    QStringList boxes(const QString &kind) const;
    QList<QStringList> replies() const { return m_replies; }
    // Waits for the process to end on its own; false on time-out.
    bool finish(int msecs = 30000);
    void kill();
    QString standardError() const { return QString::fromLocal8Bit(m_stderr); }
    // An AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer report on stderr.
    bool sanitizerSpoke() const;
    QProcess &process() { return m_process; }

private:
    bool readLine(int msecs);

    QProcess m_process;
    QByteArray m_buffer;
    QByteArray m_stderr;
    QList<QStringList> m_replies;
    qsizetype m_seen = 0;
};
