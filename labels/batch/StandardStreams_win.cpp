#include "StandardStreams.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

std::atomic<bool> interruption = false;

// Runs on a thread of its own that the console starts.
BOOL WINAPI noteInterruption(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    interruption = true;
    return TRUE;
}

} // namespace

bool standardErrorIsTerminal()
{
    return _isatty(_fileno(stderr));
}

void standardOutputInBinary()
{
    _setmode(_fileno(stdout), _O_BINARY);
}

void closedPipeFailsWrites()
{
    // Windows has no SIGPIPE: a write to a closed pipe fails already.
}

InterruptWatch::InterruptWatch()
{
    SetConsoleCtrlHandler(noteInterruption, TRUE);
}

InterruptWatch::~InterruptWatch()
{
    SetConsoleCtrlHandler(noteInterruption, FALSE);
}

bool InterruptWatch::interrupted()
{
    return interruption;
}
