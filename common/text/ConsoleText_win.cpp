#include "ConsoleTextPlatform.h"

#include <qt_windows.h>
#include <io.h>

// A stream counts as a console only when its handle answers GetConsoleMode; the C buffer is
// flushed first so earlier output stays in order.
bool writtenToConsole(std::FILE *stream, const QString &text)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return false;
    std::fflush(stream);
    DWORD written = 0;
    WriteConsoleW(handle, text.utf16(), DWORD(text.size()), &written, nullptr);
    return true;
}
