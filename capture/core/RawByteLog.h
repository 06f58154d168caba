#pragma once

#include <QByteArrayView>
#include <QString>

// Every byte the balance sends, appended to the file a technician chose (none
// while no file is chosen).
class RawByteLog
{
public:
    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    // Throws AppError when the file refuses them, and forgets the file: the next
    // burst would only say it again.
    void append(QByteArrayView bytes);

private:
    QString m_path;
};
