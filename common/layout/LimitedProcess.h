#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// A helper program run to its end within a time and a memory limit, for work
// that must not be able to end the program that asks for it.
namespace LimitedProcess {

struct Limits
{
    std::chrono::milliseconds time;
    qint64 memoryBytes;
};

struct Outcome
{
    enum class End { Exited, Crashed, TimedOut, NotStarted };
    End end;
    int exitCode = 0;
    QString error; // why it did not start
};

// Hands the program's standard output to output as it comes, until the program
// ends or its time is up (then it is killed). Waits on this thread: for reading
// that is synchronous anyway. Should output throw, the program is killed first.
Outcome run(const QString &program, const QStringList &arguments, const Limits &limits,
            const std::function<void(QByteArrayView)> &output);

} // namespace LimitedProcess
