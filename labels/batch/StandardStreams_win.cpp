#include "StandardStreams.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

bool standardErrorIsTerminal()
{
    return _isatty(_fileno(stderr));
}

void standardOutputInBinary()
{
    _setmode(_fileno(stdout), _O_BINARY);
}
