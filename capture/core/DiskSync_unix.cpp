/*
 * Flushes the file through its descriptor with fsync; a failure throws AppError::cannotCreate
 * carrying the system's errno message.
 */
#include "DiskSync.h"

#include "AppError.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>
#include <unistd.h>

void syncToDisk(QFileDevice &file, const QString &path)
{
    if (::fsync(file.handle()) != 0)
        throw AppError::cannotCreate(path, QString::fromLocal8Bit(std::strerror(errno)));
}
