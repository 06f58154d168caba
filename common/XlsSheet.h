#pragma once

#include "TrialLayout.h"

#include <QByteArrayView>
#include <QString>

// Excel 97-2003 workbooks (.xls), as Breedbase's "Field Book layout" download
// is one, through FreeXL.
namespace Xls {

// The first sheet, read as Xlsx::firstSheet reads one; date cells as dates.
// Throws AppError naming the file (and the sheet) for a damaged or empty workbook.
TrialLayout firstSheet(QByteArrayView bytes, const QString &fileName);

} // namespace Xls
