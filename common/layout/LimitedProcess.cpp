/*
 * Runs a helper with its standard input and error tied to the null device, handing its standard
 * output to a callback until it exits or one deadline, started before launch, runs out. The memory
 * limit is prepared on the QProcess before start and applied once it has started. A guard declared
 * after the process is destroyed first and kills and reaps the child on every way out, returns and
 * exceptions from the callback alike.
 */
#include "LimitedProcess.h"

#include "ChildMemoryLimit.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace {

// Ends the child whatever way run() leaves, an exception included.
class KilledOnLeaving
{
public:
    explicit KilledOnLeaving(QProcess &process) : m_process(process) {}
    // Waiting without a limit after kill() reaps the child before the QProcess goes away.
    ~KilledOnLeaving()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }
    KilledOnLeaving(const KilledOnLeaving &) = delete;
    KilledOnLeaving &operator=(const KilledOnLeaving &) = delete;

private:
    QProcess &m_process;
};

int remainingOf(const QDeadlineTimer &deadline)
{
    // Clamped at 0 because Qt's waitFor calls take -1 as waiting forever; an expired deadline must
    // mean not waiting at all.
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

} // namespace

namespace LimitedProcess {

Outcome run(const QString &program, const QStringList &arguments, const Limits &limits,
            const std::function<void(QByteArrayView)> &output)
{
    using End = Outcome::End;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    ChildMemoryLimit memory(limits.memoryBytes);
    memory.prepare(process);
    const QDeadlineTimer deadline(limits.time);
    const KilledOnLeaving killed(process);
    process.start();
    if (!process.waitForStarted(remainingOf(deadline)))
        return {End::NotStarted, 0, process.errorString()};
    // If the limit cannot be applied, the child already started is ended by the guard on return.
    if (!memory.apply(process))
        return {End::NotStarted, 0, QStringLiteral("its memory could not be limited")};
    for (;;) {
        if (deadline.hasExpired())
            return {End::TimedOut, 0, {}};
        const bool more = process.waitForReadyRead(remainingOf(deadline));
        // Called even when the wait returned false, possibly with an empty view.
        output(process.readAllStandardOutput());
        if (more)
            continue;
        // Finished, or out of time, or its output closed while it runs on.
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(remainingOf(deadline)))
            return {End::TimedOut, 0, {}};
        break;
    }
    // Output that arrived after the last read, before the process ended.
    output(process.readAllStandardOutput());
    if (process.exitStatus() == QProcess::CrashExit)
        return {End::Crashed, 0, {}};
    return {End::Exited, process.exitCode(), {}};
}

} // namespace LimitedProcess
