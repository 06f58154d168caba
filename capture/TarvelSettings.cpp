#include "TarvelSettings.h"

namespace {

const QString personKey = QStringLiteral("export/person");

} // namespace

std::unique_ptr<QSettings> tarvelSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fieldtrials"),
                                       QStringLiteral("tarvel"));
}

QString rememberedPerson()
{
    return tarvelSettings()->value(personKey).toString();
}

void rememberPerson(const QString &person)
{
    tarvelSettings()->setValue(personKey, person);
}
