/*
 * Decides where register files are read and written by trying to create a temporary file in a
 * folder. probe tries the program's folder first; when that is refused, it creates the fallback
 * folder, tries it, and keeps both reasons. A run counts as unwritable only when the fallback is
 * refused too. registerFiles lists the paths those choices lead to, so exports can avoid them.
 */
#include "StorageFolders.h"

#include "AppError.h"
#include "CaptureFiles.h"
#include "Journal.h"
#include "RegisterFile.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// Empty when a new file can be made in folder, else the system's reason.
QString refusalOf(const QString &folder)
{
    // A save replaces the file through a new one beside it, so that is what must work.
    QTemporaryFile trial(QDir(folder).filePath(QStringLiteral("memoria-XXXXXX.tmp")));
    // QTemporaryFile removes its file by default when trial goes out of scope.
    if (trial.open())
        return {};
    const QString reason = AppError::bareReason(trial.errorString());
    // An empty system reason still yields a non-empty refusal, so redirected() turns true.
    return reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
}

QString shown(const QString &folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

} // namespace

StorageFolders StorageFolders::probe(const QString &folder, const QString &fallback)
{
    const QString refusal = refusalOf(folder);
    // A writable program's folder is used for both reading and writing.
    if (refusal.isEmpty())
        return {folder, folder, {}, {}};
    // A failed mkpath shows up as the fallback's refusal.
    QDir().mkpath(fallback);
    return {folder, fallback, refusal, refusalOf(fallback)};
}

QString StorageFolders::unwritableMessage() const
{
    return QStringLiteral("Neither the program's folder \"%1\" (%2) nor the data folder \"%3\" (%4) can be written, "
                          "so no register can be kept.")
        .arg(shown(read), refusal, shown(write), fallbackRefusal);
}

QStringList StorageFolders::registerFiles() const
{
    QStringList files;
    for (const QString &name : {CaptureFiles::memory, CaptureFiles::typedWeight}) {
        RegisterFile file(QDir(read).filePath(name));
        // Redirects the same way the memory does, so the paths match the ones it uses.
        if (redirected())
            file.redirectInto(write);
        // Four paths for each name: the file, its save path, and both of their journals.
        files << file.path() << file.savePath() << Journal::pathFor(file.path()) << Journal::pathFor(file.savePath());
    }
    return files;
}

QString StorageFolders::userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
