#pragma once

#include "TrialLayout.h"

#include <QByteArrayView>
#include <QString>

// XLSX workbooks: the archive through libzip, the parts through Qt's XML reader.
namespace Xlsx {

// The first sheet in the workbook's order: its first non-blank row names the
// columns. Numbers read as a spreadsheet shows them in General format (1001, 2.5),
// booleans as TRUE/FALSE. Throws AppError naming the file for anything else than
// a readable workbook with column names and plots.
TrialLayout firstSheet(QByteArrayView bytes, const QString &fileName);

} // namespace Xlsx
