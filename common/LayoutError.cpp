/*
 * Builds the AppError messages about a trial layout. Each names the file by its absolute path in
 * native separators, and each problem phrase completes the sentence.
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

AppError emptySheet(const QString &fileName)
{
    return of(fileName, QStringLiteral("is empty: its first line or row names no columns"));
}

AppError noPlots(const QString &fileName)
{
    return of(fileName, QStringLiteral("names its columns but holds no plots"));
}

} // namespace LayoutError
