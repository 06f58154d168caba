#pragma once

#include "LabelTable.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The next field of a CSV line: ";" or any character below 32 ends it. `position`
// counts characters from 1, is 0 before the first field and is left on the
// character that ended the field (past the end when the line ran out).
QString ProximoCampo(QStringView line, qsizetype &position);

// Empties the table and fills it with one label per line of the file; with
// `firstLineIsHeading` the first line makes no label. A file that cannot be
// opened throws AppError::cannotOpen and leaves the table as it was.
void ImportaCSV(LabelTable &table, const QString &fileName, bool firstLineIsHeading);

// The file's text: UTF-8 after its byte-order mark, or when it is valid UTF-8 with
// at least one multi-byte sequence; otherwise the code page, byte by byte.
QString decodeCsvText(QByteArrayView bytes);
