/*
 * On Unix no console needs special writing, so callers write bytes.
 */
#include "ConsoleTextPlatform.h"

bool writtenToConsole(std::FILE *, const QString &)
{
    return false;
}
