#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class Journal;

// How far the journal went when the register memory was last saved: its lines and
// the SHA-256 of the last one, kept in a small file of its own beside the memory
// ("memoria-journal-head.tsv") and written after it. A journal that is missing,
// shorter or another one at the next start has lost evidence it once held.
struct JournalHead
{
    int lines = 0;     // the heading line too
    QByteArray sha256; // of line `lines`, hex

    // "memoria-journal.tsv" gives "memoria-journal-head.tsv" beside it.
    static QString pathFor(const QString &journalPath);
    static JournalHead of(const Journal &journal);
    // None when the file is missing or holds no head (a hand edit); throws AppError
    // when it cannot be read.
    static std::optional<JournalHead> read(const QString &path);
    // Replaces the file and syncs it (throws AppError).
    void write(const QString &path) const;

    int entries() const { return lines - 1; }
    // The journal still holds this head's lines as they were.
    bool heldBy(const Journal &journal) const;
};
