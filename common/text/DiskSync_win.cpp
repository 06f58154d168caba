#include "DiskSync.h"

#include "AppError.h"

#include <QDir>
#include <QFileDevice>

#include <io.h>
#include <windows.h>

namespace {

QString notOnDisk()
{
    return QStringLiteral("The data could not be written to the disk (error %1)").arg(GetLastError());
}

} // namespace

void syncToDisk(QFileDevice &file, const QString &path)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        throw AppError::cannotCreate(path, notOnDisk());
}

// NTFS keeps a name or a replacement in its log, and a file's flush writes the log
// up to it: the file flushed under its new name is the replacement written through.
void syncFolderEntry(const QString &path)
{
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                      GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw AppError::cannotCreate(path, notOnDisk());
    const bool flushed = FlushFileBuffers(handle);
    const QString why = flushed ? QString() : notOnDisk();
    CloseHandle(handle);
    if (!flushed)
        throw AppError::cannotCreate(path, why);
}
