#pragma once

#include "StorageFolders.h"

#include <QLockFile>
#include <QString>

// One run per register memory: a second copy on the same folder would rewrite
// memoria.txt from its own memory and drop the other's registers unseen.
// Held from before the memory is read until the program ends.
class MemoryLock
{
public:
    // The lock lies beside the files the run writes.
    explicit MemoryLock(const StorageFolders &folders);

    // False only while another living run holds the folder; a lock left by a
    // run that died is taken over, and a folder that takes no lock file cannot
    // be written over either.
    bool tryLock();

    QString busyMessage() const;

private:
    QString m_folder;
    QLockFile m_lock;
};
