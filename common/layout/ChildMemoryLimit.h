#pragma once

#include <QtGlobal>

class QProcess;

// A cap on a child process's memory, set before it runs any of its own code:
// address space through setrlimit on Unix, a job object on Windows (which also
// ends the child should this program end first).
class ChildMemoryLimit
{
public:
    explicit ChildMemoryLimit(qint64 bytes) : m_bytes(bytes) {}
    ~ChildMemoryLimit();
    ChildMemoryLimit(const ChildMemoryLimit &) = delete;
    ChildMemoryLimit &operator=(const ChildMemoryLimit &) = delete;

    // Before process.start().
    void prepare(QProcess &process);
    // Right after the process started; false when it could not be limited (it is then killed).
    bool apply(QProcess &process);

private:
    qint64 m_bytes;
    void *m_job = nullptr;         // Windows
    void *m_processInfo = nullptr; // Windows: QProcess's own PROCESS_INFORMATION
};
