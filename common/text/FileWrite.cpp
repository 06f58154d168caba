/*
 * Writes bytes to a device, throwing a named file error on any shortfall.
 */
#include "FileWrite.h"

#include "AppError.h"

#include <QIODevice>

void writeAll(QIODevice &file, QByteArrayView bytes, const QString &path)
{
    qint64 written = file.write(bytes.data(), bytes.size());
    // A failed first write skips the retry; 100 of 300 bytes retries the last 200.
    if (written >= 0 && written < bytes.size()) {
        const qint64 more = file.write(bytes.data() + written, bytes.size() - written);
        written += qMax<qint64>(more, 0);
    }
    if (written != bytes.size())
        throw AppError::cannotCreate(path, file.errorString());
}
