/*
 * Builds AppErrors that name a trial layout by its absolute path with native separators. The sheet
 * errors put the sheet's name before the problem when one is given.
 */
#include "LayoutError.h"

#include <QDir>
#include <QFileInfo>

namespace LayoutError {

AppError of(const QString &fileName, const QString &problem)
{
    const QString full = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    return AppError(QStringLiteral("The trial layout \"%1\" %2.").arg(full, problem));
}

namespace {

QString sheetPart(const QString &sheet)
{
    // An empty sheet name drops this part, so a file without sheets reads "... is empty: ...".
    return sheet.isEmpty() ? QString() : QStringLiteral("(sheet \"%1\") ").arg(sheet);
}

} // namespace

AppError emptySheet(const QString &fileName, const QString &sheet)
{
    return of(fileName, sheetPart(sheet) + QStringLiteral("is empty: its first line or row names no columns"));
}

AppError noPlots(const QString &fileName, const QString &sheet)
{
    return of(fileName, sheetPart(sheet) + QStringLiteral("names its columns but holds no plots"));
}

} // namespace LayoutError
