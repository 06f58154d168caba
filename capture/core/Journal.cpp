/*
 * Keeps an append-only, tab-separated journal beside a register file, with a heading line first.
 * Each entry line holds its number and the SHA-256 hex of the line before it, which chains the
 * lines together. read reloads the entries and raw line hashes and records the first broken link.
 * The event methods build entries and hand them to write, which puts pending found or lost entries
 * first, numbers and chains them, appends them, syncs them to disk and undoes a failed append.
 * standing replays the events to find which entries still back each register line.
 */
#include "Journal.h"

#include "AppError.h"
#include "DiskSync.h"
#include "FileWrite.h"
#include "RegisterMemory.h"
#include "WeightValue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace {

QByteArray rawHashOf(const QByteArray &line)
{
    // Raw 32-byte digests are kept in m_lineHashes, so hashSize must match SHA-256's length.
    return QCryptographicHash::hash(line, QCryptographicHash::Sha256);
}

QByteArray hashOf(const QByteArray &line)
{
    return rawHashOf(line).toHex();
}

constexpr qsizetype hashSize = 32;

QByteArray headingLine()
{
    return JournalEntry::columns().join(u'\t').toUtf8();
}


QString hex(uchar byte)
{
    // A tab gives "\x09" and a backslash gives "\x5C".
    return QStringLiteral("\\x") + QString::number(byte, 16).rightJustified(2, u'0').toUpper();
}

} // namespace

const QStringList &JournalEntry::columns()
{
    static const QStringList names = {"number", "time", "event", "person", "station", "plot", "weight_text", "value",
                                      "unit", "source", "raw", "stable", "asked", "seconds", "layout",
                                      "layout_sha256", "detail", "previous_sha256"};
    return names;
}

QDateTime JournalEntry::time() const
{
    return QDateTime::fromString(fields[Time], Qt::ISODateWithMs);
}

QString JournalEntry::timeText(const QDateTime &time)
{
    // The text keeps the time's own UTC offset rather than converting it to UTC.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString JournalEntry::registerLine() const
{
    return RegisterMemory::registerLine(fields[Plot], fields[WeightText]);
}

QString Journal::pathFor(const QString &registerFile)
{
    const QFileInfo file(registerFile);
    // "data/memoria.txt" maps to "data/memoria-journal.tsv".
    return file.dir().filePath(file.completeBaseName() + QStringLiteral("-journal.tsv"));
}

QString Journal::escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Backslashes are escaped too, so unescaped can tell a "\x" sequence from text that only
        // looks like one.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'\\')
            out += hex(uchar(c.unicode()));
        else
            out += c;
    }
    return out;
}

QString Journal::escapedRaw(const QByteArray &raw)
{
    QString out;
    out.reserve(raw.size());
    for (const char b : raw) {
        const auto byte = uchar(b);
        // Every byte outside printable ASCII is escaped, so the raw field holds only ASCII
        // characters.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            out += QLatin1Char(b);
        else
            out += hex(byte);
    }
    return out;
}

QString Journal::unescaped(QStringView field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        bool ok = false;
        // The check makes sure both hex digits exist; a malformed sequence leaves the backslash as
        // ordinary text.
        if (field[i] == u'\\' && i + 3 < field.size() && field[i + 1] == u'x') {
            const ushort code = field.sliced(i + 2, 2).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

void Journal::setPath(const QString &path)
{
    m_file.close();
    m_path = path;
    m_entries.clear();
    m_lastLine.clear();
    m_lineHashes.clear();
    m_lines = 0;
    m_brokenAt = 0;
    // A fresh path counts as ending in a line break, so the first write adds no leading newline.
    m_endsInBreak = true;
}

bool Journal::exists() const
{
    return QFileInfo::exists(m_path);
}

void Journal::setLayout(const QString &file, const QString &sha256)
{
    m_layout = file.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    m_layoutSha256 = sha256;
}

void Journal::read()
{
    const QString path = m_path;
    // setPath with the same path closes the file and empties every count before the file is read
    // again.
    setPath(path);
    if (!exists())
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(m_path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError::cannotOpen(m_path, file.errorString());
    // A last line with no newline, left by a power cut, is still counted; the next write starts
    // with a newline to finish it.
    m_endsInBreak = bytes.isEmpty() || bytes.endsWith('\n');
    const QList<QByteArray> lines = bytes.split('\n');
    // When the file ends in '\n', split leaves an empty last element, which is dropped.
    const qsizetype count = m_endsInBreak ? lines.size() - 1 : lines.size();
    m_entries.reserve(count);
    m_lineHashes.reserve(count * hashSize);
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray &line = lines[i];
        ++m_lines;
        // Every line is hashed, the heading and short lines included, so line numbers and hashes
        // stay in step with the file.
        m_lineHashes += rawHashOf(line);
        if (i > 0) {
            const QList<QByteArray> parts = line.split('\t');
            JournalEntry entry;
            entry.lineNumber = m_lines;
            // A line cut short by a power cut holds fewer fields: it counts for the chain only.
            if (parts.size() == JournalEntry::FieldCount) {
                // The raw line stays as the file gives it, escaped byte by byte.
                for (int f = 0; f < JournalEntry::FieldCount; ++f)
                    entry.fields[f] = f == JournalEntry::Raw ? QString::fromLatin1(parts[f])
                                                             : unescaped(QString::fromUtf8(parts[f]));
                // Only the first mismatch is kept: m_brokenAt is the line number of the first
                // entry whose previous hash does not match the line before it.
                if (m_brokenAt == 0 && entry[JournalEntry::Previous].toLatin1() != lineHash(m_lines - 1))
                    m_brokenAt = m_lines;
                m_entries.append(entry);
            }
        }
        m_lastLine = line;
    }
}

JournalEntry Journal::entry(const QString &event) const
{
    JournalEntry e;
    e[JournalEntry::Time] = JournalEntry::timeText(QDateTime::currentDateTime());
    e[JournalEntry::Event] = event;
    e[JournalEntry::Person] = m_person;
    e[JournalEntry::Station] = QSysInfo::machineHostName();
    return e;
}

void Journal::inserted(const QString &plot, const QString &weightText, const ReadingEvidence &reading)
{
    JournalEntry e = entry(insertEvent);
    e[JournalEntry::Plot] = plot;
    e[JournalEntry::WeightText] = weightText;
    if (const auto weight = WeightValue::parse(weightText)) {
        e[JournalEntry::Value] = weight->number;
        e[JournalEntry::Unit] = weight->unit;
    }
    e[JournalEntry::Source] = reading.source;
    e[JournalEntry::Raw] = escapedRaw(reading.raw);
    if (reading.stable)
        e[JournalEntry::Stable] = *reading.stable ? QStringLiteral("yes") : QStringLiteral("no");
    e[JournalEntry::Asked] = reading.asked ? QStringLiteral("yes") : QStringLiteral("no");
    if (reading.secondsWaited)
        e[JournalEntry::Seconds] = QString::number(*reading.secondsWaited, 'f', 3);
    e[JournalEntry::Detail] = reading.confirmed;
    e[JournalEntry::Layout] = m_layout;
    e[JournalEntry::LayoutSha256] = m_layoutSha256;
    write({e});
}

void Journal::notKept(const QString &plot, const QString &weightText, const QString &why)
{
    JournalEntry e = entry(notKeptEvent);
    e[JournalEntry::Plot] = plot;
    e[JournalEntry::WeightText] = weightText;
    e[JournalEntry::Detail] = why;
    write({e});
}

void Journal::found(const QStringList &registerLines)
{
    // Each call replaces any found entries not yet written; they reach the file with writeFound or
    // the next write.
    m_pending.clear();
    m_pending.reserve(registerLines.size());
    for (const QString &line : registerLines) {
        const RegisterEntry r = RegisterMemory::entryOf(line);
        JournalEntry e = entry(foundEvent);
        e[JournalEntry::Plot] = r.plot;
        e[JournalEntry::WeightText] = r.yield;
        e[JournalEntry::Detail] = QStringLiteral("no evidence");
        m_pending.append(e);
    }
}

void Journal::writeFound()
{
    if (!m_pending.isEmpty())
        write({});
}

void Journal::deleted(const QString &plot, const QString &weightText)
{
    JournalEntry e = entry(deleteEvent);
    e[JournalEntry::Plot] = plot;
    e[JournalEntry::WeightText] = weightText;
    write({e});
}

void Journal::cleared(qsizetype registers)
{
    event(clearEvent, QStringLiteral("%1 registers removed").arg(registers));
}

void Journal::exported(const QString &file, qsizetype rows)
{
    event(exportEvent, QStringLiteral("%1 rows to %2").arg(rows).arg(QDir::toNativeSeparators(file)));
}

void Journal::event(const QString &event, const QString &detail)
{
    JournalEntry e = entry(event);
    e[JournalEntry::Detail] = detail;
    write({e});
}

void Journal::serverNotes(const QString &event, const QString &server, const QList<ServerNote> &notes)
{
    QList<JournalEntry> entries;
    entries.reserve(notes.size());
    for (const ServerNote &note : notes) {
        JournalEntry e = entry(event);
        e[JournalEntry::Plot] = note.plot;
        e[JournalEntry::WeightText] = note.weightText;
        e[JournalEntry::Value] = note.value;
        e[JournalEntry::Unit] = note.unit;
        e[JournalEntry::Source] = server;
        e[JournalEntry::Detail] = note.detail;
        entries.append(e);
    }
    write(entries);
}

void Journal::write(QList<JournalEntry> entries)
{
    // No folder takes the registers, so none takes their evidence either.
    if (m_path.isEmpty())
        return;
    // Pending entries go first, so they take the lower numbers in the chain.
    entries = m_pending + entries;
    QByteArray bytes;
    if (!m_endsInBreak)
        bytes += '\n';
    // An empty journal gets the heading line first, and the heading's hash goes into the chain.
    if (m_lines == 0) {
        m_lastLine = headingLine();
        bytes += m_lastLine + '\n';
    }
    // lines counts the file's lines, heading included, so the first entry is numbered 1.
    int lines = m_lines == 0 ? 1 : m_lines;
    QByteArray last = m_lastLine;
    QByteArray hashes = m_lines == 0 ? rawHashOf(m_lastLine) : QByteArray();
    for (JournalEntry &e : entries) {
        ++lines;
        e[JournalEntry::Number] = QString::number(lines - 1);
        e[JournalEntry::Previous] = QString::fromLatin1(hashOf(last));
        QStringList fields;
        fields.reserve(JournalEntry::FieldCount);
        // The raw line is escaped byte by byte already.
        for (int f = 0; f < JournalEntry::FieldCount; ++f)
            fields << (f == JournalEntry::Raw ? e.fields[f] : escaped(e.fields[f]));
        last = fields.join(u'\t').toUtf8();
        hashes += rawHashOf(last);
        e.lineNumber = lines;
        bytes += last + '\n';
    }
    // Checked before opening, because opening for append creates the file.
    const bool made = !exists();
    if (!m_file.isOpen()) {
        m_file.setFileName(m_path);
        // Unbuffered, so writeAll hands the bytes to the system before syncToDisk flushes them.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            throw AppError::cannotCreate(m_path, m_file.errorString());
    }
    const qint64 sizeBefore = m_file.size();
    try {
        writeAll(m_file, bytes, m_path);
        syncToDisk(m_file, m_path);
        if (made)
            syncFolderEntry(m_path);
    } catch (const AppError &) {
        // What a full disk took of the entry goes again, so the next entry follows a whole line.
        m_file.resize(sizeBefore);
        if (made) {
            m_file.close();
            QFile::remove(m_path);
        }
        throw;
    }
    // State changes only after a successful write; after a throw, the pending entries stay queued
    // for the next attempt.
    m_pending.clear();
    m_endsInBreak = true;
    m_lines = lines;
    m_lastLine = last;
    m_lineHashes += hashes;
    m_entries.append(entries);
}

QByteArray Journal::lineHash(int line) const
{
    if (line < 1 || line > m_lines)
        return {};
    return m_lineHashes.sliced((line - 1) * hashSize, hashSize).toHex();
}

void Journal::lost(const QString &detail)
{
    JournalEntry e = entry(evidenceLostEvent);
    e[JournalEntry::Detail] = detail;
    // Only queued here; it reaches the file with the next write.
    m_pending.append(e);
}

QHash<QString, QList<const JournalEntry *>> Journal::standing() const
{
    QHash<QString, QList<const JournalEntry *>> standing;
    for (const JournalEntry &e : m_entries) {
        const QString &event = e[JournalEntry::Event];
        // Each register line keeps a stack of entries: insert and found push, delete and notKept
        // pop the latest, and clear empties every stack. The pointers point into m_entries, so
        // they hold only until the next write or read changes the list.
        if (event == insertEvent || event == foundEvent) {
            standing[e.registerLine()].append(&e);
        } else if (event == deleteEvent || event == notKeptEvent) {
            auto at = standing.find(e.registerLine());
            if (at != standing.end() && !at->isEmpty())
                at->removeLast();
        } else if (event == clearEvent) {
            standing.clear();
        }
    }
    return standing;
}
