#pragma once

#include <QString>

// The names of the files tarvel keeps in its folder; stored files and users rely on them.
namespace CaptureFiles {

// The register memory.
inline const QString memory = QStringLiteral("memoria.txt");
// Held by the run that owns the folder's registers.
inline const QString memoryLock = memory + QStringLiteral(".lock");
// The typed-weight window's register.
inline const QString typedWeight = QStringLiteral("memoria_shimadzu.txt");
// Added to a register file's base name for the file that stands in for it: "memoria-recovered.txt".
inline const QString recoverySuffix = QStringLiteral("-recovered");

} // namespace CaptureFiles
