#pragma once

#include <QString>

class QFileDevice;

// Hands what was written to the file to the disk itself (fsync, FlushFileBuffers),
// so a power cut after the return loses none of it; throws AppError::cannotCreate(path, why).
void syncToDisk(QFileDevice &file, const QString &path);

// Hands the folder's entry of a file just made or put in place of another to the
// disk, so a power cut after the return finds the file under its name; throws
// AppError::cannotCreate(path, why). The file's own content is synced before.
void syncFolderEntry(const QString &path);
