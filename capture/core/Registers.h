#pragma once

#include "Journal.h"
#include "RegisterMemory.h"
#include "RegisterTable.h"
#include "StorageFolders.h"
#include "WeighableCode.h"

// The register memory and the register table side by side, with the journal
// that keeps each change's evidence: every command changes them together.
class Registers
{
public:
    static constexpr int minimumCodeLength = WeighableCode::minimumLength;

    enum class Refusal { None, NotInCodePage, Duplicate, TooShort, Unkept };
    struct Insertion
    {
        Refusal refusal;
        int row; // the new row, the registered one for a duplicate, -1 otherwise
    };

    // Kept in the folder.
    explicit Registers(const QString &folder);
    // Read where the folders read and written where they write; when no folder
    // takes them, nothing is kept (keepNothing).
    explicit Registers(const StorageFolders &folders);

    // Where the journal and the memory disagree, as start found them.
    struct JournalCheck
    {
        QStringList unjournaled;  // register lines without a journal entry (edited by hand)
        QStringList unregistered; // plots the journal inserted that the memory lacks (ended between the writes)
        QList<int> unregisteredLines; // their lines in the journal
        int brokenAt = 0;         // the journal's line whose hash of the line before does not match
        QString unreadable;       // why the journal could not be read
        // The journal no longer holds entries it held when the memory was last saved.
        int heldEntries = 0;      // how many it held then; 0 when nothing was lost
        int holdsEntries = 0;     // how many it holds now
        bool journalMissing = false;
        int lostRegisters = 0;    // registers of the memory left without an entry
        bool evidenceLost() const { return heldEntries > 0; }
        bool agrees() const
        {
            return unjournaled.isEmpty() && unregistered.isEmpty() && brokenAt == 0 && unreadable.isEmpty()
                   && !evidenceLost();
        }
        // One line for the status bar; empty when they agree.
        QString summary() const;
    };

    RegisterMemory memory;
    RegisterTable table;
    // Beside the file the memory is saved to.
    Journal journal;

    // Reads memoria.txt (throws when it exists but cannot be read), rebuilds the
    // table and gives an empty memory a fresh header; then reads the journal and
    // checks it against the memory, never throwing for it. Registers a new journal
    // finds are entered as found, without evidence, with its first entry.
    void start();
    const JournalCheck &journalCheck() const { return m_check; }
    // The journal's entry, then the row and the register line, line 0 stamped with
    // " at ", and the save; a failed save takes the register back out, journals
    // that, and throws. A code the code page cannot keep is refused: stored with
    // "?" it would pass for another.
    Insertion insert(const QString &code, const QString &weight, const ReadingEvidence &reading = {});
    // What insert would refuse the code for, without inserting: row -1 when nothing.
    Insertion check(const QString &code) const;
    // The message for a refused insertion of the code.
    QString why(const Insertion &refused, const QString &code) const;
    // Journals the delete, removes the row and its own register line, stamps line 0
    // with " às " and saves (throws); returns the number of lines removed.
    int remove(int row);
    // Journaled, a fresh header written at once (throws), then an empty table.
    void clear();
    // Writes the memory (throws), unless nothing can be kept.
    void save();

    // The memory's text into the file, journaled with the register count; an
    // export made from the registers (CSV), journaled with its rows. Neither goes
    // over the registers' own files. Throw AppError.
    void exportMemory(const QString &file);
    void exportRows(const QString &file, const QByteArray &bytes, qsizetype rows);

    // What the operator is told once start is done: where the registers are kept when
    // it is not the program's folder, or why none can be; empty otherwise.
    QString startNotice() const;

    // No folder takes the memory: inserts are refused, deletes and clears throw
    // AppError(why), and nothing is written.
    void keepNothing(const QString &why) { m_unkept = why; }
    const QString &unkeptReason() const { return m_unkept; }

private:
    void ensureKept() const;
    void startJournal() noexcept;
    // After the memory: the journal's head beside it, for the next start to check.
    void markJournalHead() noexcept;
    // What an export must not replace.
    QStringList ownFiles() const;

    StorageFolders m_folders;
    QString m_unkept;
    JournalCheck m_check;
    int m_journalLinesAtStart = 0;
};
