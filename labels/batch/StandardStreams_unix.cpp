/*
 * Unix side of the standard-stream helpers. InterruptWatch installs one handler for SIGINT,
 * SIGTERM and SIGHUP that only sets a flag, and its destructor restores the actions it replaced.
 * standardOutputInBinary does nothing here.
 */
#include "StandardStreams.h"

#include <csignal>
#include <iterator>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t interruption = 0;
constexpr int watchedSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Holds each signal's former action at the same index as watchedSignals, for the destructor to
// restore.
struct sigaction previous[std::size(watchedSignals)];

extern "C" void noteInterruption(int)
{
    interruption = 1;
}

} // namespace

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO);
}

void standardOutputInBinary()
{
}

void closedPipeFailsWrites()
{
    std::signal(SIGPIPE, SIG_IGN);
}

InterruptWatch::InterruptWatch()
{
    struct sigaction noted = {};
    noted.sa_handler = noteInterruption;
    sigemptyset(&noted.sa_mask);
    noted.sa_flags = 0; // no restart: a write blocked on a pipe returns
    for (size_t i = 0; i < std::size(watchedSignals); ++i)
        sigaction(watchedSignals[i], &noted, &previous[i]);
}

InterruptWatch::~InterruptWatch()
{
    for (size_t i = 0; i < std::size(watchedSignals); ++i)
        sigaction(watchedSignals[i], &previous[i], nullptr);
}

bool InterruptWatch::interrupted()
{
    return interruption != 0;
}
