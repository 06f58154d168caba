#include "DatabaseSettings.h"

#include "TarvelSettings.h"

#include <QFile>

DatabaseSettings rememberedDatabase()
{
    const auto settings = tarvelSettings();
    settings->beginGroup(QStringLiteral("database"));
    DatabaseSettings d;
    d.url = settings->value(QStringLiteral("url")).toString();
    d.token = settings->value(QStringLiteral("token")).toString();
    d.study = settings->value(QStringLiteral("study")).toString();
    d.variable = settings->value(QStringLiteral("variable")).toString();
    if (const QString token = qEnvironmentVariable("BRAPI_TOKEN"); !token.isEmpty())
        d.token = token;
    return d;
}

void rememberDatabase(const DatabaseSettings &d)
{
    const auto settings = tarvelSettings();
    settings->beginGroup(QStringLiteral("database"));
    settings->setValue(QStringLiteral("url"), d.url);
    settings->setValue(QStringLiteral("token"), d.token);
    settings->setValue(QStringLiteral("study"), d.study);
    settings->setValue(QStringLiteral("variable"), d.variable);
    settings->endGroup();
    settings->sync();
    // The token is the user's key to the database: no other user reads it.
    QFile::setPermissions(settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
