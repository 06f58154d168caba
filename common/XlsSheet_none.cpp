// Builds without FreeXL (the Windows cross build, until it carries the library)
// name the way out instead of reading the workbook.
#include "XlsSheet.h"

#include "LayoutError.h"

namespace Xls {

TrialLayout firstSheet(QByteArrayView, const QString &fileName)
{
    throw LayoutError::of(fileName, QStringLiteral("is an Excel 97-2003 workbook, which this build cannot read; "
                                                 "save it as an XLSX workbook or as CSV and load that"));
}

} // namespace Xls
