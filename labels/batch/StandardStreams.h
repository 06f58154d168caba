#pragma once

// mirant-batch's standard streams and signals as the platform has them.

// A person watches standard error, rather than a log or a pipe.
bool standardErrorIsTerminal();
// Standard output takes bytes as they are: Windows would turn LF into CR LF.
void standardOutputInBinary();
// A reader that closes the pipe early makes the next write fail (EPIPE), as any
// failed write does, instead of ending the process unseen (SIGPIPE).
void closedPipeFailsWrites();

// While it lives, Ctrl+C (and a hang-up or a polite kill) ends the job at its
// next page instead of the process at once, so the job takes its temporary files
// with it; on Unix a blocked write to standard output then fails.
class InterruptWatch
{
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;

    static bool interrupted();
};
