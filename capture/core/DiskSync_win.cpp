/*
 * Turns the C-runtime descriptor that Qt holds into a Windows handle and flushes it with
 * FlushFileBuffers. An invalid handle or a failed flush throws AppError::cannotCreate carrying
 * GetLastError's code.
 */
#include "DiskSync.h"

#include "AppError.h"

#include <QFileDevice>

#include <io.h>
#include <windows.h>

void syncToDisk(QFileDevice &file, const QString &path)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        throw AppError::cannotCreate(path, QStringLiteral("The data could not be written to the disk (error %1)")
                                               .arg(GetLastError()));
}
