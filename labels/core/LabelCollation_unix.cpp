#include "LabelCollationOrder.h"

#include <QCollatorSortKey>

// Each text's sort key made once, so a sort compares keys.
std::function<int(int, int)> collationOf(const QCollator &collator, const std::vector<QString> &texts)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString &text : texts)
        keys.push_back(collator.sortKey(text));
    return [keys = std::move(keys)](int a, int b) { return keys[std::size_t(a)].compare(keys[std::size_t(b)]); };
}
