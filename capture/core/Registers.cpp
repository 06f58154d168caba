/*
 * Keeps the register memory, the table and the journal changing together. Construction picks the
 * folders; when none can be written, keepNothing sets m_unkept. From then on check refuses, remove
 * and clear throw, and save does nothing. start loads the memory and rebuilds the table, then
 * always runs startJournal, which compares the journal's standing inserts with the memory's
 * register lines into m_check. Each change writes its journal entry before the memory is saved,
 * and after each successful save markJournalHead records the journal's head for the next start to
 * check.
 */
#include "Registers.h"

#include "AppError.h"
#include "CodePage.h"
#include "ExportFile.h"
#include "JournalHead.h"

#include <QDir>
#include <QScopeGuard>

Registers::Registers(const QString &folder)
    : Registers(StorageFolders{folder, folder, {}, {}})
{
}

Registers::Registers(const StorageFolders &folders)
    : memory(folders.read)
    , m_folders(folders)
{
    if (folders.redirected())
        memory.writeInto(folders.write);
    if (!folders.writable())
        keepNothing(folders.unwritableMessage());
}

namespace {

// The memory's line as the journal names it, whatever spacing a hand edit left.
QString journaledLine(const QString &line)
{
    const RegisterEntry entry = RegisterMemory::entryOf(line);
    // Parsing and rebuilding the line makes a hand-edited line with other spacing match its
    // journal entry.
    return RegisterMemory::registerLine(entry.plot, entry.yield);
}

} // namespace

QString Registers::JournalCheck::summary() const
{
    QStringList parts;
    if (!unreadable.isEmpty())
        parts << QStringLiteral("the journal cannot be read");
    if (brokenAt > 0)
        parts << QStringLiteral("journal changed at line %1").arg(brokenAt);
    if (!unjournaled.isEmpty())
        parts << QStringLiteral("%1 registers without journal entry").arg(unjournaled.size());
    if (!unregistered.isEmpty())
        parts << QStringLiteral("%1 journal inserts without register").arg(unregistered.size());
    if (evidenceLost())
        parts << QStringLiteral("evidence of %1 registers lost").arg(lostRegisters);
    return parts.join(QStringLiteral(", "));
}

void Registers::start()
{
    // Whatever the memory gives, the journal follows the file the memory is saved to.
    const auto journalToo = qScopeGuard([this] { startJournal(); });
    // load may throw; the guard still runs startJournal, and the exception reaches the caller
    // before the table is rebuilt.
    memory.load();
    table.rebuild(memory);
    // A first start: the table is already empty, and the memory gets its header now.
    if (memory.count() == 0)
        memory.startFresh();
}

void Registers::startJournal() noexcept
{
    // Reset first, so a failed read leaves only unreadable set, and an unkept run has no journal
    // path at all.
    m_check = {};
    journal.setPath(QString());
    if (!m_unkept.isEmpty())
        return;
    try {
        journal.setPath(Journal::pathFor(memory.savePath()));
        journal.read();
        m_check.brokenAt = journal.brokenAt();
        // Each memory line uses up one standing entry for its text, so a line held twice needs two
        // inserts: with one insert of L and two lines L, the second copy becomes unjournaled.
        auto standing = journal.standing();
        for (qsizetype i = RegisterMemory::headerCount; i < memory.count(); ++i) {
            const auto at = standing.find(journaledLine(memory.line(i)));
            if (at == standing.end() || at->isEmpty())
                m_check.unjournaled << memory.line(i);
            else
                at->removeFirst();
        }
        // What is left over are inserts whose register the memory lacks.
        for (const auto &entries : std::as_const(standing)) {
            for (const JournalEntry *e : entries) {
                m_check.unregistered << (*e)[JournalEntry::Plot];
                m_check.unregisteredLines << e->lineNumber;
            }
        }
        m_journalLinesAtStart = journal.lines();
        const std::optional<JournalHead> held = JournalHead::read(JournalHead::pathFor(journal.path()));
        // A head file that the journal no longer holds means entries it held at the last save are
        // gone.
        if (held && !held->heldBy(journal)) {
            m_check.heldEntries = held->entries();
            m_check.holdsEntries = qMax(journal.lines() - 1, 0);
            m_check.journalMissing = !journal.exists();
            m_check.lostRegisters = int(m_check.unjournaled.size());
        }
        // The registers a journal starts with were kept before it: found, once.
        if (journal.entries().isEmpty() && m_check.brokenAt == 0) {
            // Only an empty, unbroken journal takes the memory's lines as found, and they then no
            // longer count as unjournaled.
            journal.found(m_check.unjournaled);
            m_check.unjournaled.clear();
        }
        if (m_check.evidenceLost())
            journal.lost(QStringLiteral("the journal held %1 entries and holds %2; %3 registers lost their evidence")
                             .arg(m_check.heldEntries)
                             .arg(m_check.holdsEntries)
                             .arg(m_check.lostRegisters));
    } catch (const AppError &e) {
        m_check.unreadable = e.message();
    } catch (const std::exception &e) {
        m_check.unreadable = QString::fromLocal8Bit(e.what());
    }
}

Registers::Insertion Registers::insert(const QString &code, const QString &weight, const ReadingEvidence &reading)
{
    // A refusal returns before anything is journaled or written.
    if (const Insertion refused = check(code); refused.refusal != Refusal::None)
        return refused;
    // A short balance reading leaves its CR LF inside the weight text; in a line of
    // the memory it would split the register in two at the next start.
    QString kept = weight;
    // Drops every CR and LF, wherever in the weight text they stand.
    kept.removeIf([](QChar c) { return c == u'\r' || c == u'\n'; });
    const QString line = RegisterMemory::registerLine(code, kept);
    // The evidence first: a register on the disk without it would pass for a hand edit.
    journal.inserted(code, kept, reading);
    const QString firstBefore = memory.line(0);
    const int row = table.append(code, kept, line);
    memory.append(line);
    memory.setFirstLine(RegisterMemory::lastUpdateLine(u" at "));
    // Not on disk, so not recorded: the grid must not show it as if it were, and the journal says so.
    const auto takeBack = [&](const QString &why) {
        memory.removeAt(memory.count() - 1);
        memory.setFirstLine(firstBefore);
        table.deleteRow(row);
        try {
            journal.notKept(code, kept, why);
        } catch (const AppError &) {
            // The start's check tells this insert from a register then.
        }
    };
    try {
        memory.save();
    } catch (const AppError &e) {
        takeBack(e.message());
        // After the take-back the memory and table are as before the insert; the journal holds the
        // insert and, when it could be written, the notKept entry.
        throw;
    } catch (...) {
        takeBack(QStringLiteral("the memory could not be saved"));
        throw;
    }
    // Reached only after a successful save.
    markJournalHead();
    return {Refusal::None, row};
}

Registers::Insertion Registers::check(const QString &code) const
{
    // Checks run in this order, so a duplicate short code reports Duplicate, and Unkept is
    // reported only for a code that passes every other check.
    if (!CodePage::lacking(code).isEmpty())
        return {Refusal::NotInCodePage, -1};
    if (const int found = table.locate(code); found >= 0)
        return {Refusal::Duplicate, found};
    if (code.size() < minimumCodeLength)
        return {Refusal::TooShort, -1};
    if (!m_unkept.isEmpty())
        return {Refusal::Unkept, -1};
    return {Refusal::None, -1};
}

QString Registers::why(const Insertion &refused, const QString &code) const
{
    switch (refused.refusal) {
    case Refusal::Duplicate:
        return QStringLiteral("This plot has already been added!");
    case Refusal::TooShort:
        return QStringLiteral("You must insert a CODE of at least %1 DIGITS for the plot or OPEN the communication port!")
            .arg(minimumCodeLength);
    case Refusal::NotInCodePage:
        return QStringLiteral("The code \"%1\" holds characters the register file cannot keep "
                              "(%2). Use letters, digits and signs of Western European text.")
            .arg(code, CodePage::lacking(code));
    case Refusal::Unkept:
        return m_unkept;
    case Refusal::None:
        break;
    }
    return {};
}

int Registers::remove(int row)
{
    if (row < 0 || row >= table.rowCount())
        return 0;
    // Throws before any journal entry is written when nothing can be kept.
    ensureKept();
    // The entry is parsed from the row's own memory line, so the journal names the register as the
    // memory holds it.
    const RegisterEntry removing = RegisterMemory::entryOf(table.row(row).line);
    journal.deleted(removing.plot, removing.yield);
    // Gives 0 when the memory no longer holds that line; the row is still removed from the table.
    const int removed = memory.DeletePlotLines(table.row(row).line);
    memory.setFirstLine(RegisterMemory::lastUpdateLine(u" \u00E0s "));
    table.deleteRow(row);
    memory.save();
    markJournalHead();
    return removed;
}

void Registers::clear()
{
    ensureKept();
    // The count is journaled before the memory is emptied.
    journal.cleared(memory.registerCount());
    memory.clear();
    memory.startFresh();
    memory.save();
    markJournalHead();
    // The table is emptied only once the save has returned.
    table.clear();
}

void Registers::save()
{
    // Unlike remove and clear, an unkept run returns here quietly.
    if (!m_unkept.isEmpty())
        return;
    memory.save();
    markJournalHead();
}

void Registers::markJournalHead() noexcept
{
    // Until the journal has taken in a loss found at start, the old head keeps telling it.
    if (journal.lines() == 0 || (m_check.evidenceLost() && journal.lines() == m_journalLinesAtStart))
        return;
    try {
        JournalHead::of(journal).write(JournalHead::pathFor(journal.path()));
    } catch (const AppError &) {
        // An older head asks less of the journal, never more; the next save tries again.
    }
}

void Registers::ensureKept() const
{
    // The exception carries the reason given to keepNothing.
    if (!m_unkept.isEmpty())
        throw AppError(m_unkept);
}

QStringList Registers::ownFiles() const
{
    // Lists the read and save paths, the journal and its head, so no export can replace them.
    return m_folders.registerFiles() << memory.savePath() << journal.path() << JournalHead::pathFor(journal.path());
}

void Registers::exportMemory(const QString &file)
{
    ExportFile::writeText(file, memory.text(), memory.registerCount(), ownFiles(), journal);
}

void Registers::exportRows(const QString &file, const QByteArray &bytes, qsizetype rows)
{
    ExportFile::writeBytes(file, bytes, rows, ownFiles(), journal);
}

QString Registers::startNotice() const
{
    const QString savedIn = QDir::toNativeSeparators(memory.savePath());
    if (!m_unkept.isEmpty())
        return m_unkept;
    // Redirected names the program's folder and the system's refusal; recovering means the save
    // goes beside an unreadable memory.
    if (memory.redirected())
        return QStringLiteral("Cannot write in the program's folder \"%1\". %2. The registers are kept in \"%3\".")
            .arg(QDir::toNativeSeparators(QDir::cleanPath(m_folders.read)), m_folders.refusal, savedIn);
    if (memory.recovering())
        return QStringLiteral("The registers of this session are kept in \"%1\".").arg(savedIn);
    return {};
}
