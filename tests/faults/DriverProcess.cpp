/*
 * Runs one driven program as a child process and talks to it over pipes. Commands are sent as
 * tab-joined lines. Stdout is gathered into a byte buffer, cut into whole lines and tab fields,
 * and every parsed reply is kept in order. `expect` walks that history with a cursor that only
 * moves forward, while `boxes` always rescans all of it. Stderr is kept apart for the sanitizer
 * check.
 */
#include "DriverProcess.h"

#include <QElapsedTimer>

namespace {

// Undoes the reply escaping: a backslash before r, n or t becomes CR, LF or TAB, and before any
// other character it yields that character. So "a\\nb" gives a, newline, b, and "\\\\" gives one
// backslash. A lone backslash at the very end is kept.
QString unescaped(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const QChar c = field[++i];
        out += c == u'r' ? QChar(u'\r') : c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
    }
    return out;
}

} // namespace

DriverProcess::~DriverProcess()
{
    // The child is killed and reaped before the QProcess member goes away.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool DriverProcess::start(const QString &program, const QStringList &arguments, const QStringList &prefix,
                          std::function<void()> inChild)
{
    if (inChild)
        m_process.setChildProcessModifier(inChild);
    // The drivers show their windows; no display is needed for that.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(environment);
    // With a prefix such as {"setpriv", "--x"}, the prefix's first word becomes the program,
    // followed by "--x", `program` and `arguments`.
    if (prefix.isEmpty())
        m_process.start(program, arguments);
    else
        m_process.start(prefix.first(), prefix.mid(1) + QStringList{program} + arguments);
    return m_process.waitForStarted(10000);
}

void DriverProcess::send(const QStringList &command)
{
    // Fields go out unescaped, so none may hold a tab or newline.
    m_process.write(command.join(u'\t').toUtf8() + '\n');
}

// Parses at most one complete line per call. A partial line stays buffered until its newline
// arrives. Returns false on time-out, or once the process has stopped and no whole line is left.
// With msecs 0 it only drains lines already buffered.
bool DriverProcess::readLine(int msecs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            QStringList fields;
            for (const QString &f : QString::fromUtf8(m_buffer.left(end)).split(u'\t'))
                fields.append(unescaped(f));
            m_buffer.remove(0, end + 1);
            m_replies.append(fields);
            return true;
        }
        const int left = msecs - int(clock.elapsed());
        if (left <= 0 || m_process.state() == QProcess::NotRunning)
            return false;
        // Waiting in slices of at most 200 ms lets the loop see the process end.
        m_process.waitForReadyRead(qMin(left, 200));
        m_buffer += m_process.readAllStandardOutput();
        m_stderr += m_process.readAllStandardError();
    }
}

QStringList DriverProcess::expect(const QString &verb, int msecs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Replies of other verbs passed over here are never returned by a later `expect`.
        while (m_seen < m_replies.size()) {
            const QStringList &r = m_replies[m_seen++];
            if (r.value(0) == verb)
                return r;
        }
        const int left = msecs - int(clock.elapsed());
        if (left <= 0 || !readLine(left))
            return {};
    }
}

QStringList DriverProcess::boxes(const QString &kind) const
{
    QStringList texts;
    for (const QStringList &r : m_replies) {
        if (r.value(0) == u"box" && r.value(1) == kind)
            texts.append(r.value(2));
    }
    return texts;
}

bool DriverProcess::finish(int msecs)
{
    const bool done = m_process.waitForFinished(msecs);
    // Output written just before exit is collected after the wait, so its replies are parsed too.
    m_buffer += m_process.readAllStandardOutput();
    m_stderr += m_process.readAllStandardError();
    while (readLine(0)) {}
    return done;
}

void DriverProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(10000);
    m_buffer += m_process.readAllStandardOutput();
    while (readLine(0)) {}
}

bool DriverProcess::sanitizerSpoke() const
{
    return m_stderr.contains("ERROR: AddressSanitizer") || m_stderr.contains("ERROR: LeakSanitizer")
        || m_stderr.contains("runtime error:");
}
