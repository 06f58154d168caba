#include "MemoryLock.h"

#include "CaptureFiles.h"

#include <QDir>

MemoryLock::MemoryLock(const StorageFolders &folders)
    : m_folder(folders.read)
    , m_lock(QDir(folders.write).filePath(CaptureFiles::memoryLock))
{
    // A run may last a whole harvest day: only a dead owner makes the lock stale.
    m_lock.setStaleLockTime(0);
}

bool MemoryLock::tryLock()
{
    return m_lock.tryLock(0) || m_lock.error() != QLockFile::LockFailedError;
}

QString MemoryLock::busyMessage() const
{
    return QStringLiteral("The program is already running from the folder \"%1\". Use the window that is open.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(m_folder)));
}
