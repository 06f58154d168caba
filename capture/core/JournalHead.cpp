/*
 * Keeps how far the journal reached in a two-line file: a fixed heading, then the entry count and
 * the hex SHA-256 of the last counted line. The file stores entries, one less than lines, and read
 * adds the heading line back. A head is still held while the journal has at least that many lines
 * and the same hash at that line, so later appends keep it held.
 */
#include "JournalHead.h"

#include "Journal.h"
#include "LineList.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QByteArray heading = "entries\tlast_sha256";

} // namespace

QString JournalHead::pathFor(const QString &journalPath)
{
    const QFileInfo journal(journalPath);
    return journal.dir().filePath(journal.completeBaseName() + QStringLiteral("-head.tsv"));
}

JournalHead JournalHead::of(const Journal &journal)
{
    return {journal.lines(), journal.lineHash(journal.lines())};
}

std::optional<JournalHead> JournalHead::read(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QList<QByteArray> lines = LineList::readFile(path).split('\n');
    const QList<QByteArray> fields = lines.value(1).trimmed().split('\t');
    bool ok = false;
    const int entries = fields.value(0).toInt(&ok);
    // The second line is trimmed, which also drops a CR. A count that is not a number or is below
    // 1, or any field count other than two, means no head.
    if (lines.value(0).trimmed() != heading || fields.size() != 2 || !ok || entries < 1)
        return std::nullopt;
    // "3\t<hash>" gives a head of 4 lines, the heading included.
    return JournalHead{entries + 1, fields[1]};
}

void JournalHead::write(const QString &path) const
{
    LineList::saveBytes(path, heading + '\n' + QByteArray::number(entries()) + '\t' + sha256 + '\n');
}

bool JournalHead::heldBy(const Journal &journal) const
{
    return journal.lines() >= lines && journal.lineHash(lines) == sha256;
}
