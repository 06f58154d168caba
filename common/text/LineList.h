#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Text files as lists of lines: read with byte-order marks and any line end,
// written in the code page with CR LF after every line, replaced through
// FileReplace, so a failed save leaves the old file and one that returned
// survives a power cut.
namespace LineList {

// Lines end at CR LF, LF or a lone CR; a final line break opens no further line,
// so an empty text holds none.
QStringList split(QStringView text);
QStringList fromBytes(QByteArrayView bytes);
// The decoded text before it is split: mark skipped, cut at a NUL, line ends kept.
QString textFromBytes(QByteArrayView bytes);
// Every line followed by CR LF, the last one too.
QString joined(const QStringList &lines);

QByteArray readFile(const QString &path);                       // throws AppError::cannotOpen
QStringList load(const QString &path);                          // throws AppError::cannotOpen
void save(const QString &path, const QStringList &lines);       // throws AppError::cannotCreate
void saveText(const QString &path, QStringView text);           // code page, no mark
void saveBytes(const QString &path, const QByteArray &bytes);   // throws AppError::cannotCreate

} // namespace LineList
