#pragma once

#include <QString>

// The station's own name for the database's external references: made once (a
// UUID) and kept in station-id.txt in the folder beside the register memory, so
// the references its registers carry never change.
namespace StationId {

inline const QString fileName = QStringLiteral("station-id.txt");

// Reads the folder's id, or makes and keeps one; throws AppError when it can do neither.
QString inFolder(const QString &folder);
// The folder's id as kept; empty when it has none whole (nothing was sent from it).
QString kept(const QString &folder);

} // namespace StationId
