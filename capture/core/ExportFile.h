#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Journal;

// An export of registers: never over the registers' own files (kept, by any name
// or link), written whole, then journaled with its rows. Throws AppError.
namespace ExportFile {

// The text and a closing CR LF, in the code page.
void writeText(const QString &file, const QString &text, qsizetype rows, const QStringList &kept, Journal &journal);
void writeBytes(const QString &file, const QByteArray &bytes, qsizetype rows, const QStringList &kept, Journal &journal);

} // namespace ExportFile
