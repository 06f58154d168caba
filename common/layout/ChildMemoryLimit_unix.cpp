#include "ChildMemoryLimit.h"

#include <QProcess>

#include <sys/resource.h>
#include <unistd.h>

ChildMemoryLimit::~ChildMemoryLimit() = default;

void ChildMemoryLimit::prepare(QProcess &process)
{
    const rlim_t bytes = rlim_t(m_bytes);
    // Runs in the child between fork and exec: async-signal-safe calls only.
    process.setChildProcessModifier([bytes] {
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(127);
    });
}

bool ChildMemoryLimit::apply(QProcess &)
{
    return true;
}
