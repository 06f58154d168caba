/*
 * Keeps the typed-weight register in step with its file and its journal. The constructor points
 * the file at the read folder and, when the folders are redirected, sends writes into the write
 * folder. load fills the register and gives an empty one its header. record and clear journal
 * before they change the text. save writes only when the text differs from m_written, the text the
 * file last took.
 */
#include "TypedWeighing.h"

#include "AppError.h"
#include "CaptureFiles.h"
#include "CodePage.h"
#include "ExportFile.h"

#include <QDir>

TypedWeighing::TypedWeighing(const StorageFolders &folders)
    : m_folders(folders)
    , m_file(QDir(folders.read).filePath(CaptureFiles::typedWeight))
    , m_written(m_register.text())
{
    if (folders.redirected())
        m_file.redirectInto(folders.write);
}

void TypedWeighing::load()
{
    try {
        m_register.load(m_file.readPath());
    } catch (const AppError &) {
        // The file is marked unreadable before the error goes on, so that, by the class's rule,
        // this run never writes over it.
        m_file.recoverFromUnreadable();
        throw;
    }
    if (m_register.lineCount() == 0)
        m_register.appendHeader();
    // What start-up shows is what the file holds, or stands for a file still to be made.
    m_written = m_register.text();
}

void TypedWeighing::readJournal()
{
    m_journal.setPath(Journal::pathFor(savePath()));
    m_journal.read();
}

QString TypedWeighing::record(const QString &plot, const QString &weight, const QString &person)
{
    std::optional<double> secondsTyped;
    if (m_weightTyped.isValid())
        secondsTyped = double(m_weightTyped.elapsed()) / 1000;
    const ReadingEvidence typed{QStringLiteral("typed"), CodePage::encode(weight), {}, false, secondsTyped, {}};
    m_journal.setPerson(person);
    m_journal.inserted(plot, weight, typed);
    m_weightTyped.invalidate();
    return m_register.append(TypedWeightRegister::recordLine(plot, weight));
}

void TypedWeighing::clear(const QString &person)
{
    // Saving first puts the records about to be cleared into the file before the journal notes
    // them and the text empties.
    save();
    m_journal.setPerson(person);
    m_journal.cleared(records());
    m_register.clear();
}

void TypedWeighing::exportTo(const QString &file)
{
    ExportFile::writeText(file, m_register.text(), records(),
                          m_folders.registerFiles() << savePath() << journalPath(), m_journal);
}

void TypedWeighing::save()
{
    // An example of why this is compared: a missing file loads empty and gets its header, and
    // m_written takes that text, so a run with no record writes nothing and leaves the file
    // absent.
    if (m_register.text() == m_written)
        return;
    m_register.save(savePath());
    m_written = m_register.text();
}
