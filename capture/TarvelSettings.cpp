/*
 * Reads and writes tarvel's remembered values through a fresh INI-format, user-scope QSettings
 * opened on each call. Each object is destroyed on return, which is when QSettings writes its
 * changes. The keys hold the layout file and its source, the trait, the person, and the weight
 * checks for each trait.
 */
#include "TarvelSettings.h"

#include "StationSession.h"
#include "WeightExport.h"

namespace {

const QString personKey = QStringLiteral("export/person");
const QString traitKey = QStringLiteral("export/trait");
const QString layoutFileKey = QStringLiteral("trialLayout/file");
const QString layoutSourceKey = QStringLiteral("trialLayout/source");

// One group per trait; its name encoded, since a trait's name holds "/" and "|".
QString checksGroup(const QString &trait)
{
    // Percent-encoding turns "/" into "%2F" and "|" into "%7C", so a trait "a/b" lands in group
    // "weightChecks/a%2Fb" instead of a nested group.
    return QStringLiteral("weightChecks/") + QString::fromLatin1(trait.toUtf8().toPercentEncoding());
}

} // namespace

std::unique_ptr<QSettings> tarvelSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fieldtrials"),
                                       QStringLiteral("tarvel"));
}

QString rememberedLayoutFile()
{
    return tarvelSettings()->value(layoutFileKey).toString();
}

QString rememberedLayoutSource()
{
    return tarvelSettings()->value(layoutSourceKey).toString();
}

void rememberLayoutFile(const QString &path, const QString &source)
{
    const auto settings = tarvelSettings();
    for (const auto &[key, value] : {std::pair(layoutFileKey, path), std::pair(layoutSourceKey, source)}) {
        // An empty value removes the key instead of storing it, so later reads of an unset key
        // return an empty string.
        if (value.isEmpty())
            settings->remove(key);
        else
            settings->setValue(key, value);
    }
}

void rememberTrait(const QString &trait)
{
    tarvelSettings()->setValue(traitKey, trait);
}

QString rememberedPerson()
{
    return tarvelSettings()->value(personKey).toString();
}

void loadStation(StationSession &station)
{
    station.setTrait(tarvelSettings()->value(traitKey).toString());
    station.setPerson(rememberedPerson());
}

void rememberPerson(const QString &person)
{
    tarvelSettings()->setValue(personKey, person);
}

WeightCheck::Settings rememberedChecks(const QString &trait)
{
    const auto settings = tarvelSettings();
    settings->beginGroup(checksGroup(trait));
    WeightCheck::Settings checks;
    checks.unit = WeightExport::traitUnit(trait);
    // A missing key leaves the optional limit unset, meaning no minimum.
    if (const QVariant minimum = settings->value(QStringLiteral("minimum")); minimum.isValid())
        checks.minimum = minimum.toDouble();
    if (const QVariant maximum = settings->value(QStringLiteral("maximum")); maximum.isValid())
        checks.maximum = maximum.toDouble();
    // The default deviations apply when the trait has none stored.
    checks.deviations = settings->value(QStringLiteral("deviations"), WeightCheck::defaultDeviations).toDouble();
    return checks;
}

void rememberChecks(const QString &trait, const WeightCheck::Settings &checks)
{
    const auto settings = tarvelSettings();
    settings->beginGroup(checksGroup(trait));
    // An empty key inside the group removes every key in it, so a limit cleared since the last
    // save does not survive.
    settings->remove(QString());
    if (checks.minimum)
        settings->setValue(QStringLiteral("minimum"), *checks.minimum);
    if (checks.maximum)
        settings->setValue(QStringLiteral("maximum"), *checks.maximum);
    settings->setValue(QStringLiteral("deviations"), checks.deviations);
}
