#pragma once

#include <QCollator>
#include <QString>

#include <functional>
#include <vector>

// The collator's comparison of texts[a] with texts[b] (below, at or above 0), made
// ready for many comparisons as the platform does that best.
std::function<int(int, int)> collationOf(const QCollator &collator, const std::vector<QString> &texts);
