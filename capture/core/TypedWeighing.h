#pragma once

#include "Journal.h"
#include "RegisterFile.h"
#include "StorageFolders.h"
#include "TypedWeightRegister.h"

#include <QElapsedTimer>
#include <QStringList>

#include <optional>

// The typed-weight register kept for its window: the text, which the user may
// edit, its file and its journal. A record is in the journal before the window
// shows it; only a changed register is written, so a run that changes nothing
// leaves the file, or its absence, as it found it.
class TypedWeighing
{
public:
    explicit TypedWeighing(const StorageFolders &folders);

    const TypedWeightRegister &typedRegister() const { return m_register; }
    QString memoryPath() const { return m_file.path(); }
    // memoria_shimadzu.txt, or the recovery file that stands in for it.
    QString savePath() const { return m_file.savePath(); }
    QString journalPath() const { return m_journal.path(); }

    // Reads the file, a missing one as empty, and gives an empty register its header;
    // throws AppError, and a file that could not be read is never replaced in this run.
    void load();
    // Reads the journal beside the file saved to (throws AppError); the text is the
    // user's to edit, so it is not checked against the journal.
    void readJournal();

    // The text as the user left it in the window.
    void edited(const QString &text) { m_register.setText(text); }
    // A key of the weight arrived (not its Enter).
    void weightKeyTyped() { m_weightTyped.start(); }
    // Journals the typed weight, with the seconds from its last key to Enter when
    // a key came since the last record, and adds its line; returns what was added
    // to the text. Throws AppError.
    QString record(const QString &plot, const QString &weight, const QString &person);
    // The records being cleared stay in the file until this write; then journaled
    // and emptied to the header. Throws AppError.
    void clear(const QString &person);
    // The text into the file, never over the registers' own files; journaled. Throws AppError.
    void exportTo(const QString &file);
    // Writes the register when it changed since read or written (throws AppError).
    void save();

private:
    qsizetype records() const { return m_register.lineCount() - TypedWeightRegister::headerBlock().size(); }

    StorageFolders m_folders;
    RegisterFile m_file;
    TypedWeightRegister m_register;
    Journal m_journal;
    // The register as the file last took it (or as start-up found it).
    QString m_written;
    // Since the last key of the weight.
    QElapsedTimer m_weightTyped;
};
