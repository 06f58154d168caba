// memoria.txt as tarvel writes it, and whole-file reads and writes, for the tests
// that start tarvel on a folder and look at what it left.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

inline const QByteArray registerHeader =
    "Last update in database: 12/12/2026 at 10:00:00\r\n"
    "  ----------------- DATA STORAGE SYSTEM FOR ELECTRONIC SCALES ----------------- \r\n";

inline QByteArray registerLine(const QString &code, const QString &weight)
{
    return QStringLiteral("PLOT   -   %1\t\tYIELD   -   %2\r\n").arg(code, weight).toLatin1();
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}
