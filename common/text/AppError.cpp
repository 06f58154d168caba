/*
 * Builds the programs' one error from a message plus a UTF-8 copy that what() hands out; file
 * errors share one wording through fileMessage.
 */
#include "AppError.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString fileMessage(const char *verb, const QString &path, const QString &reason)
{
    const QString full = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("Cannot %1 file \"%2\". %3").arg(QLatin1String(verb), full, AppError::bareReason(reason));
}

} // namespace

// m_utf8 is built from m_message, so m_message must stay declared first.
AppError::AppError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

AppError AppError::cannotOpen(const QString &path, const QString &reason)
{
    return AppError(fileMessage("open", path, reason));
}

AppError AppError::cannotCreate(const QString &path, const QString &reason)
{
    return AppError(fileMessage("create", path, reason));
}

QString AppError::bareReason(QString reason)
{
    // Drops one character a pass: "Access denied. " ends as "Access denied".
    while (!reason.isEmpty() && (reason.back() == u'.' || reason.back().isSpace()))
        reason.chop(1);
    return reason;
}
