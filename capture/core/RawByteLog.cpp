/*
 * Appends the balance's bytes to the chosen file, opening it anew for each burst; with no path it
 * writes nothing.
 */
#include "RawByteLog.h"

#include "AppError.h"

#include <QDir>
#include <QFile>

#include <utility>

void RawByteLog::append(QByteArrayView bytes)
{
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    // A short write fails just as a failed open does.
    if (!file.open(QIODevice::Append) || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString path = std::exchange(m_path, QString());
        throw AppError(QStringLiteral("Cannot save what the balance sends to \"%1\". %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
}
