/*
 * Gives the executable's folder with a '/' appended, ready for joining.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>

QString programFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}
