#include "MirantSettings.h"

QString MirantSettings::path()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fieldtrials"), QStringLiteral("mirant"))
        .fileName();
}

// By its path alone: no system-wide file is read beside it.
MirantSettings::MirantSettings()
    : QSettings(path(), QSettings::IniFormat)
{
}
