#include "StorageFolders.h"

#include "AppError.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

StorageFolders StorageFolders::probe(const QString &folder, const QString &fallback)
{
    // A save replaces the file through a new one beside it, so that is what must work.
    QTemporaryFile trial(QDir(folder).filePath(QStringLiteral("memoria-XXXXXX.tmp")));
    if (trial.open())
        return {folder, folder, {}};
    QString refusal = AppError::bareReason(trial.errorString());
    if (refusal.isEmpty())
        refusal = QStringLiteral("Unknown error");
    QDir().mkpath(fallback);
    return {folder, fallback, refusal};
}

QString StorageFolders::userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
