#include "LabelCollationOrder.h"

// Qt's sort keys here are bytes compared as 16-bit units, which is not the
// collation's order: the texts themselves are compared.
std::function<int(int, int)> collationOf(const QCollator &collator, const std::vector<QString> &texts)
{
    return [&collator, &texts](int a, int b) { return collator.compare(texts[std::size_t(a)], texts[std::size_t(b)]); };
}
