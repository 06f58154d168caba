#include "ShippedFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

struct StandIn
{
    const char *family;  // as the windows name it
    const char *standIn; // shipped, of nearly the same widths
    const char *regular; // resource file names under :/fonts/
    const char *bold;
};

// Liberation keeps the widths of the families it replaces. The condensed sans
// keeps Tahoma's within a few per cent, bold included; Liberation Sans keeps the
// old bitmap sans's regular widths within 3 % and stays inside its bold ones.
const StandIn standIns[] = {
    {"MS Sans Serif", "Liberation Sans", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
    {"Arial", "Liberation Sans", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
    {"Arial Black", "Liberation Sans", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
    {"Tahoma", "DejaVu Sans Condensed", "DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf"},
    {"Times New Roman", "Liberation Serif", "LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf"},
    {"Courier", "Liberation Mono", "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"},
    {"Courier New", "Liberation Mono", "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"},
};

void addFont(const QString &fileName)
{
    static QStringList added;
    if (added.contains(fileName))
        return;
    added << fileName;
    if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + fileName) < 0)
        qWarning("shipped font %s could not be registered", qPrintable(fileName));
}

} // namespace

void ShippedFonts::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    // Asked before anything is registered: only the system's own families count.
    const QStringList systemFamilies = QFontDatabase::families();
    addFont(QStringLiteral("LiberationSans-Regular.ttf"));
    addFont(QStringLiteral("LiberationSans-Bold.ttf"));
    addFont(QStringLiteral("LiberationMono-Regular.ttf"));
    for (const StandIn &s : standIns) {
        const QString family = QString::fromLatin1(s.family);
        if (systemFamilies.contains(family, Qt::CaseInsensitive))
            continue;
        addFont(QString::fromLatin1(s.regular));
        addFont(QString::fromLatin1(s.bold));
        const QString standIn = QString::fromLatin1(s.standIn);
        // Replaces what the platform would pick, so the stand-in comes first.
        QFont::removeSubstitutions(family);
        QFont::insertSubstitution(family, standIn);
    }
}
