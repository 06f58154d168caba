#pragma once

#include <QString>

class QFileDevice;

// Hands what was written to the file to the disk itself (fsync, FlushFileBuffers),
// so a power cut after the return loses none of it; throws AppError::cannotCreate(path, why).
void syncToDisk(QFileDevice &file, const QString &path);
