#pragma once

#include <QDateTime>
#include <QString>

namespace TimeText {

// A time to the second as people, spreadsheets and databases read it: 2024-05-02 14:03:11.
inline QString seconds(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace TimeText
