/*
 * Uses the platform's console call when it takes the line; otherwise local 8-bit bytes, flushed.
 */
#include "ConsoleText.h"

#include "ConsoleTextPlatform.h"

void writeConsoleLine(std::FILE *stream, const QString &text)
{
    const QString line = text + u'\n';
    if (writtenToConsole(stream, line))
        return;
    std::fputs(line.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
