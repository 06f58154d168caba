#include "RegisterFile.h"

#include "CaptureFiles.h"

#include <QDir>
#include <QFileInfo>

RegisterFile::RegisterFile(const QString &path)
    : m_path(path)
{
}

void RegisterFile::recoverInto(const QString &folder)
{
    const QDir dir(folder);
    const QString stem = QFileInfo(m_path).completeBaseName() + CaptureFiles::recoverySuffix;
    QString candidate = dir.filePath(stem + QStringLiteral(".txt"));
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(QStringLiteral("%1-%2.txt").arg(stem).arg(n));
    m_recoveryPath = candidate;
}
