/*
 * Reads and writes the station's database connection in the [database] group of tarvel's settings,
 * and gives the message a send shows when none is set up. The token goes one way only: it is read
 * from the file or from BRAPI_TOKEN, and rememberDatabase never writes it back.
 */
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
    d.unit = settings->value(QStringLiteral("unit")).toString();
    // A non-empty BRAPI_TOKEN wins over the file's token; an empty or unset one leaves the file's
    // token in place.
    if (const QString token = qEnvironmentVariable("BRAPI_TOKEN"); !token.isEmpty())
        d.token = token;
    return d;
}

void rememberDatabase(const DatabaseSettings &d)
{
    const auto settings = tarvelSettings();
    settings->beginGroup(QStringLiteral("database"));
    // Every field but the token is stored, so a token that came from the environment never reaches
    // the file.
    settings->setValue(QStringLiteral("url"), d.url);
    settings->setValue(QStringLiteral("study"), d.study);
    settings->setValue(QStringLiteral("variable"), d.variable);
    settings->setValue(QStringLiteral("unit"), d.unit);
    settings->endGroup();
    // The values are flushed first so the file exists with its content before its permissions are
    // narrowed to the owner.
    settings->sync();
    // The token is the user's key to the database: no other user reads it.
    QFile::setPermissions(settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString databaseNotSetUp()
{
    return QStringLiteral("No database is set up: nothing was sent. Give the server's base URL, the study and the "
                          "variable under [database] in tarvel's settings (url, study, variable, and token or "
                          "BRAPI_TOKEN), or choose them in tarvel with File > Get plots from the database...");
}
