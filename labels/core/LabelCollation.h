#pragma once

#include "LabelRecord.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// The order of label values: QCollator on the system's language (English under
// the C locale), without case; then capitals before small letters; then bytes, so
// only equal bytes are equal. The empty value comes first.
//
// Ranks of one text field of every record: equal values share a rank, a smaller
// rank sorts first. With `numbers`, runs of digits compare as numbers ("2" before
// "10", "P2" before "P10"), as plots of a layout are numbered.
std::vector<std::int64_t> textRanks(const std::vector<LabelRecord> &records, QByteArray LabelRecord::*member,
                                    bool numbers = false);
