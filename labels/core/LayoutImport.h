#pragma once

#include "ColumnMapping.h"
#include "LabelTable.h"
#include "TrialLayout.h"

// Empties the table and fills it with one label per plot of a trial layout, each
// field from the column the mapping gives it (empty where it gives none). Throws
// AppError, leaving the table as it was, when the mapping points at no column or
// two plots would print the same barcode.
void importLayout(LabelTable &table, const TrialLayout &layout, const ColumnMapping &mapping, const QString &fileName);
