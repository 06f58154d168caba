#pragma once

#include "ReadingEvidence.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One entry of the journal, its fields by name; the file holds them in this order.
struct JournalEntry
{
    enum Field {
        Number, Time, Event, Person, Station, Plot, WeightText, Value, Unit, Source, Raw, Stable, Asked,
        Seconds, Layout, LayoutSha256, Detail, Previous, FieldCount
    };
    static const QStringList &columns();

    // As written, the raw line escaped as in the file.
    QStringList fields = QStringList(FieldCount);
    // The entry's line in the file; 1 is the heading.
    int lineNumber = 0;

    const QString &operator[](Field f) const { return fields[f]; }
    QString &operator[](Field f) { return fields[f]; }
    // The register line of memoria.txt the entry is about.
    QString registerLine() const;
    // When it was written (invalid when the field is not a time); timeText writes
    // it: the local time with its offset from UTC, 2026-12-13T22:30:01.123-03:00.
    QDateTime time() const;
    static QString timeText(const QDateTime &time);
};

// The evidence beside a register file: an append-only text file in the same
// folder, one line per event (UTF-8, fields separated by TAB, a heading line
// first), each line carrying the SHA-256 of the line before it. Every entry is on
// the disk before the call that writes it returns.
class Journal
{
public:
    // Events as the file names them.
    static inline const QString insertEvent = QStringLiteral("insert");
    static inline const QString foundEvent = QStringLiteral("found");
    static inline const QString notKeptEvent = QStringLiteral("not kept");
    static inline const QString deleteEvent = QStringLiteral("delete");
    static inline const QString clearEvent = QStringLiteral("clear");
    static inline const QString exportEvent = QStringLiteral("export");
    static inline const QString portOpenEvent = QStringLiteral("port open");
    static inline const QString portCloseEvent = QStringLiteral("port close");
    static inline const QString formatEvent = QStringLiteral("format");
    // Entries the journal once held were gone at a start: how many, and the registers without evidence since.
    static inline const QString evidenceLostEvent = QStringLiteral("evidence lost");
    // Registers and the breeding database: a send before it goes, the server's answer
    // when it comes, and the same for a delete; the detail holds the register's
    // external reference, then the server's observation ids.
    static inline const QString sendEvent = QStringLiteral("send");
    static inline const QString sentEvent = QStringLiteral("sent");
    static inline const QString sendDeleteEvent = QStringLiteral("send delete");
    static inline const QString deletedOnServerEvent = QStringLiteral("deleted on server");
    // An insert's detail when the operator answered Yes to a question first; a
    // weight the checks found suspect is noted as such.
    static inline const QString confirmedNote = QStringLiteral("confirmed");
    static inline const QString suspectNote = QStringLiteral("confirmed suspect");

    // The journal of a register file: "memoria.txt" gives "memoria-journal.tsv" beside it.
    static QString pathFor(const QString &registerFile);
    // A field as the file holds it: a backslash, TAB, line ends and other control
    // characters as \xNN; the raw line keeps printable ASCII and gives every other byte as \xNN.
    static QString escaped(const QString &text);
    static QString escapedRaw(const QByteArray &raw);
    static QString unescaped(QStringView field);

    Journal() = default;
    explicit Journal(const QString &path) : m_path(path) {}
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    const QString &path() const { return m_path; }
    // Another file from now on, read again.
    void setPath(const QString &path);
    bool exists() const;

    // Who weighs, and the trial layout the plots are checked against; each entry carries them.
    void setPerson(const QString &person) { m_person = person; }
    const QString &person() const { return m_person; }
    void setLayout(const QString &file, const QString &sha256);

    // Reads the entries written so far (a missing file has none) and checks the
    // chain; throws AppError when the file cannot be read.
    void read();
    const QList<JournalEntry> &entries() const { return m_entries; }
    // The first line whose hash of the line before does not match, or 0.
    int brokenAt() const { return m_brokenAt; }
    // Lines in the file, the heading line too (a line cut short counts), and the
    // SHA-256 (hex) of line 1 to lines(); empty beyond.
    int lines() const { return m_lines; }
    QByteArray lineHash(int line) const;

    // Each writes one entry and syncs it to the disk, or throws AppError; without
    // a path they write nothing.
    void inserted(const QString &plot, const QString &weightText, const ReadingEvidence &reading);
    void notKept(const QString &plot, const QString &weightText, const QString &why);
    // Registers kept before the journal began: entered as found, without evidence,
    // with the next entry written (a run that changes nothing leaves no journal).
    void found(const QStringList &registerLines);
    // Entered with the next entry as well, after the founds.
    void lost(const QString &detail);
    // Writes the founds still waiting for the next entry now: a send names registers by their entries.
    void writeFound();
    void deleted(const QString &plot, const QString &weightText);
    void cleared(qsizetype registers);
    void exported(const QString &file, qsizetype rows);
    void event(const QString &event, const QString &detail);
    // Entries about registers and the database, written and synced together.
    struct ServerNote
    {
        QString plot, weightText, value, unit, detail;
    };
    void serverNotes(const QString &event, const QString &server, const QList<ServerNote> &notes);

    // The entries that stand for the registers the register file should hold now,
    // by register line, in order: inserts and founds, less deletes and clears.
    QHash<QString, QList<const JournalEntry *>> standing() const;

private:
    JournalEntry entry(const QString &event) const;
    void write(QList<JournalEntry> entries);

    QString m_path;
    QString m_person;
    QString m_layout;
    QString m_layoutSha256;
    QList<JournalEntry> m_entries;
    QList<JournalEntry> m_pending;
    QByteArray m_lastLine;
    // Every line's SHA-256, 32 bytes each, in order.
    QByteArray m_lineHashes;
    bool m_endsInBreak = true;
    int m_lines = 0;
    int m_brokenAt = 0;
    QFile m_file;
};
