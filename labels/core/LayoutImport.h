#pragma once

#include "ColumnMapping.h"
#include "LabelTable.h"
#include "TrialLayout.h"

#include <QStringList>

// Empties the table and fills it with one label per plot of a trial layout, in
// the mapping's walk when it gives one: each field from the column the mapping
// gives it (empty where it gives none), the barcode the code column's value,
// whole. Throws AppError, leaving the table as it was, when the mapping points at
// no column or a code is one the weighing program refuses or two plots share;
// returns its warnings, one line each: codes it would not record as printed, and
// rows whose text has characters the code page lacks (printed as "?").
QStringList importLayout(LabelTable &table, const TrialLayout &layout, const ColumnMapping &mapping, const QString &fileName);
