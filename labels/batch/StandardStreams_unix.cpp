#include "StandardStreams.h"

#include <unistd.h>

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO);
}

void standardOutputInBinary()
{
}
