/*
 * Writes an export only after refusing any target that sameFile matches to one of the kept
 * register files. The journal entry is added only once the file has been saved, so a throw from
 * the check or the save leaves no export in the journal.
 */
#include "ExportFile.h"

#include "AppError.h"
#include "Journal.h"
#include "LineList.h"
#include "SameFile.h"

#include <QDir>

namespace ExportFile {

namespace {

void refuseKept(const QString &file, const QStringList &kept)
{
    for (const QString &register_ : kept) {
        if (sameFile(file, register_))
            throw AppError(QStringLiteral("The file \"%1\" holds the registers themselves; export to another file.")
                               .arg(QDir::toNativeSeparators(file)));
    }
}

} // namespace

void writeText(const QString &file, const QString &text, qsizetype rows, const QStringList &kept, Journal &journal)
{
    refuseKept(file, kept);
    // Text gets a closing CR LF; writeBytes writes its bytes exactly as given.
    LineList::saveText(file, text + QStringLiteral("\r\n"));
    journal.exported(file, rows);
}

void writeBytes(const QString &file, const QByteArray &bytes, qsizetype rows, const QStringList &kept, Journal &journal)
{
    refuseKept(file, kept);
    LineList::saveBytes(file, bytes);
    journal.exported(file, rows);
}

} // namespace ExportFile
