/*
 * Writes a line to stdout or stderr. On Windows a console gets UTF-16 through WriteConsoleW, so
 * characters outside the local code page show. Other streams get local 8-bit text.
 */
#include "ConsoleText.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <io.h>
#endif

void writeConsoleLine(std::FILE *stream, const QString &text)
{
    const QString line = text + u'\n';
#ifdef Q_OS_WIN
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        // Flushing first keeps text already buffered in the stream ahead of this line.
        std::fflush(stream);
        DWORD written = 0;
        WriteConsoleW(handle, line.utf16(), DWORD(line.size()), &written, nullptr);
        return;
    }
#endif
    std::fputs(line.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
