#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

class QIODevice;

// The one way both programs put a new file in place of an old one: the new file
// written whole beside it and synced, put in place (on Windows tried again for a
// moment while another program holds the old one), then the folder synced. The
// old file stays as it was until the new one is whole, and a save that returned
// survives a power cut.
namespace FileReplace {

// Writes the new file's content into the file it is given, opened unbuffered so
// that every short write shows (writeAll names the file); false abandons the new
// file and leaves the old one. It runs again when Windows refuses to replace a
// file another program holds.
using Writer = std::function<bool(QIODevice &file)>;

// False when the writer abandoned the file; throws AppError::cannotCreate(path, why).
bool replace(const QString &path, const Writer &write);
void replace(const QString &path, QByteArrayView bytes);

} // namespace FileReplace
