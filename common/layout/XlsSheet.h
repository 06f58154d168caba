#pragma once

#include "LimitedProcess.h"
#include "TrialLayout.h"

#include <QByteArrayView>
#include <QString>

// Excel 97-2003 workbooks (.xls), as Breedbase's "Field Book layout" download
// is one. They are read by xls-rows, a program of ours beside this one, within
// a time and memory limit: whatever a damaged workbook does to the reader, this
// program only learns that the workbook is damaged.
namespace Xls {

struct Reader
{
    QString program;
    LimitedProcess::Limits limits;
};
// xls-rows beside the running program, 30 s, 512 MB.
Reader installedReader();

// The first sheet, read as Xlsx::firstSheet reads one; date cells as dates.
// Throws AppError naming the file (and the sheet) for a damaged or empty workbook,
// a reader that crashed, ran out of time or memory or printed what it never prints.
TrialLayout firstSheet(QByteArrayView bytes, const QString &fileName, const Reader &reader = installedReader());

} // namespace Xls
