/*
 * Writes a new file through QSaveFile and tells apart three ends: replaced, abandoned by the
 * writer, or a rename refused; replace then syncs the folder entry so the new name survives.
 */
#include "FileReplace.h"

#include "AppError.h"
#include "DiskSync.h"
#include "FileReplaceAttempt.h"
#include "FileWrite.h"

#include <QSaveFile>

namespace FileReplace {

Attempt attempt(const QString &path, const Writer &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError::cannotCreate(path, file.errorString());
    if (!write(file)) {
        file.cancelWriting();
        return {Outcome::Abandoned, {}};
    }
    if (file.commit())
        return {Outcome::Replaced, {}};
    // Only a failed rename is passed back for another try; any other commit failure throws at
    // once.
    if (file.error() != QFileDevice::RenameError)
        throw AppError::cannotCreate(path, file.errorString());
    return {Outcome::Refused, file.errorString()};
}

bool replace(const QString &path, const Writer &write)
{
    if (!putInPlace(path, write))
        return false;
    syncFolderEntry(path);
    return true;
}

void replace(const QString &path, QByteArrayView bytes)
{
    replace(path, [&](QIODevice &file) {
        writeAll(file, bytes, path);
        return true;
    });
}

} // namespace FileReplace
