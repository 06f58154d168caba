/*
 * Decides which file a register memory is read from and saved to: its own file, or a recovery file
 * named from its base name and the recovery suffix. Redirection sends reads and saves into another
 * folder. After an unreadable file, saves go to a fresh numbered name and reads stop following the
 * redirection.
 */
#include "RegisterFile.h"

#include "CaptureFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString recoveryName(const QString &path)
{
    return QFileInfo(path).completeBaseName() + CaptureFiles::recoverySuffix;
}

} // namespace

RegisterFile::RegisterFile(const QString &path)
    : m_path(path)
{
}

QString RegisterFile::readPath() const
{
    // A redirected run whose recovery file does not exist yet still reads its own file.
    return m_redirected && QFileInfo::exists(m_recoveryPath) ? m_recoveryPath : m_path;
}

void RegisterFile::redirectInto(const QString &folder)
{
    m_recoveryPath = QDir(folder).filePath(recoveryName(m_path) + QStringLiteral(".txt"));
    m_redirected = true;
}

void RegisterFile::recoverFromUnreadable()
{
    // A redirected run keeps its recovery files in the folder it was redirected to.
    const QDir dir = QFileInfo(recovering() ? m_recoveryPath : m_path).absoluteDir();
    const QString stem = recoveryName(m_path);
    QString candidate = dir.filePath(stem + QStringLiteral(".txt"));
    // The first free name wins: "<stem>.txt", then "<stem>-2.txt", "<stem>-3.txt" and so on.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(QStringLiteral("%1-%2.txt").arg(stem).arg(n));
    m_recoveryPath = candidate;
    // readPath falls back to the own file here, while savePath keeps the new name because
    // m_recoveryPath is no longer empty.
    m_redirected = false;
}
