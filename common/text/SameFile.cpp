/*
 * Compares two paths by file identity through std::filesystem::equivalent; a missing file or any
 * error gives false.
 */
#include "SameFile.h"

#include <QFileInfo>

#include <filesystem>

bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    return std::filesystem::equivalent(QFileInfo(a).filesystemAbsoluteFilePath(),
                                       QFileInfo(b).filesystemAbsoluteFilePath(), error);
}
