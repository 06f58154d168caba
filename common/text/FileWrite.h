#pragma once

#include <QByteArrayView>
#include <QString>

class QIODevice;

// Writes all of bytes to a file opened unbuffered (or any device), or throws
// AppError::cannotCreate(path, the system's reason). A write cut short by a full
// disk or a size limit leaves no reason; the rest is tried once more, which fails
// with the system's own. (Through a buffer the short write would only show at the
// flush, where a save file may still put a cut file in place of the old one.)
void writeAll(QIODevice &file, QByteArrayView bytes, const QString &path);
