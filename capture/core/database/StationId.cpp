/*
 * Keeps one random identifier per folder in a file: kept reads it when present and well formed,
 * and inFolder creates, writes and syncs a new one when none is kept.
 */
#include "StationId.h"

#include "AppError.h"
#include "DiskSync.h"
#include "FileWrite.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace StationId {

QString kept(const QString &folder)
{
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(path, file.errorString());
    // Read as Latin-1 and trimmed, so the newline that inFolder writes after the id is dropped.
    const QString id = QString::fromLatin1(file.readAll()).trimmed();
    // Only an id written whole counts: a cut one would name other registers.
    return QUuid::fromString(id).isNull() ? QString() : id;
}

QString inFolder(const QString &folder)
{
    if (const QString id = kept(folder); !id.isEmpty())
        return id;
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    // WithoutBraces gives the plain 36-character form, which QUuid::fromString in kept reads back.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw AppError::cannotCreate(path, file.errorString());
    writeAll(file, (id + QStringLiteral("\n")).toLatin1(), path);
    // Synced before the id is returned, so registers are named by an id already on disk.
    syncToDisk(file, path);
    return id;
}

} // namespace StationId
