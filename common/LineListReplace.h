#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How LineList puts a new file in place of the old one; the old one stays as it
// was until the new one is whole.
namespace LineList {

// One attempt through QSaveFile. Returns why, when the old file could not be
// replaced (another program holds it); throws AppError::cannotCreate when the new
// one cannot be written.
std::optional<QString> replaceRefused(const QString &path, const QByteArray &bytes);
// Attempts as the platform needs them (LineList_unix.cpp, LineList_win.cpp); throws
// AppError::cannotCreate when the file cannot be replaced.
void replaceFile(const QString &path, const QByteArray &bytes);

} // namespace LineList
