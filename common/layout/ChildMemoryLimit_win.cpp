/*
 * Keeps the child in a Windows job object with a per-process memory cap. prepare starts the child
 * suspended and captures QProcess's process information; apply then creates the job, sets the
 * limits, assigns the child and resumes it.
 */
#include "ChildMemoryLimit.h"

#include <QProcess>

#include <windows.h>

ChildMemoryLimit::~ChildMemoryLimit()
{
    if (m_job)
        CloseHandle(m_job);
}

void ChildMemoryLimit::prepare(QProcess &process)
{
    // Started suspended, so that it runs nothing before it is in the job.
    process.setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments *arguments) {
        arguments->flags |= CREATE_SUSPENDED;
        m_processInfo = arguments->processInformation;
    });
}

bool ChildMemoryLimit::apply(QProcess &process)
{
    const auto *info = static_cast<const PROCESS_INFORMATION *>(m_processInfo);
    if (!m_job)
        m_job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    // Kill-on-job-close ends the child when the job's last handle closes, which the destructor
    // does.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    limits.ProcessMemoryLimit = SIZE_T(m_bytes);
    const bool limited = info && m_job
        && SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof limits)
        && AssignProcessToJobObject(m_job, info->hProcess);
    // When limited is false, short-circuiting skips ResumeThread, so a null info is never read. A
    // child left suspended would never run, so both failures kill it.
    if (!limited || ResumeThread(info->hThread) == DWORD(-1)) {
        process.kill();
        return false;
    }
    return true;
}
