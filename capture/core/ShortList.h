#pragma once

#include <QString>
#include <QStringList>

// The first items of a list a person reads in a box, then "and N more": a box
// listing thousands of registers would not fit the screen.
inline QString shortList(const QStringList &items, const QString &separator, qsizetype shown = 20)
{
    if (items.size() <= shown)
        return items.join(separator);
    return items.first(shown).join(separator) + separator + QStringLiteral("and %1 more").arg(items.size() - shown);
}
