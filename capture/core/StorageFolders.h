#pragma once

#include <QString>

// Where a run reads its register files and where it writes them: the program's
// folder, or the user's data folder when the program's folder refuses new files
// (installed where the user may not write).
struct StorageFolders
{
    QString read;
    QString write;
    // The system's reason the program's folder cannot be written, without a final
    // full stop; empty when it can.
    QString refusal;

    bool redirected() const { return !refusal.isEmpty(); }

    // Tries a file in folder; fallback is created when it is needed.
    static StorageFolders probe(const QString &folder, const QString &fallback = userDataFolder());
    static QString userDataFolder();
};
