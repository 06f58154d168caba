#include "DiskSync.h"

#include "AppError.h"

#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

void syncToDisk(QFileDevice &file, const QString &path)
{
    if (::fsync(file.handle()) != 0)
        throw AppError::cannotCreate(path, systemReason());
}

// A new name or a rename lives in the folder, and only the folder's own fsync keeps it.
// A folder the user may not read, or a file system that syncs no folders (some
// network mounts answer EINVAL), keeps the file as well as it can: no error for that.
void syncFolderEntry(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES)
            return;
        throw AppError::cannotCreate(path, systemReason());
    }
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EBADF;
    const QString why = synced ? QString() : systemReason();
    ::close(fd);
    if (!synced)
        throw AppError::cannotCreate(path, why);
}
