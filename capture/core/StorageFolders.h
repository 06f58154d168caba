#pragma once

#include <QString>
#include <QStringList>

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
    // The same for the data folder, when the program's folder refused too.
    QString fallbackRefusal;

    bool redirected() const { return !refusal.isEmpty(); }
    // False when no folder takes the registers: nothing can be kept this run.
    bool writable() const { return fallbackRefusal.isEmpty(); }
    // Why no register can be kept, naming both folders and their reasons.
    QString unwritableMessage() const;

    // The files this run's registers are read from or written to, by name: the
    // memory and the typed-weight register, with the files standing in for them,
    // and their journals.
    QStringList registerFiles() const;

    // Tries a file in folder; fallback is created and tried when it is needed.
    static StorageFolders probe(const QString &folder, const QString &fallback = userDataFolder());
    static QString userDataFolder();
};
