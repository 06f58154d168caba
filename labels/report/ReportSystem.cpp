/*
 * Builds status lines by putting the page number in place of "%p", and supplies the strips-model
 * engine's settings.
 */
#include "ReportSystem.h"

QString ReportSettings::statusLine(const QString &format, int page)
{
    QString line = format;
    // Every occurrence is replaced, so "Page %p of %p" with 3 gives "Page 3 of 3".
    return line.replace(QLatin1String("%p"), QString::number(page));
}

ReportSystem::ReportSystem(QObject *parent)
    : QObject(parent)
{
}

ReportSettings ReportSystem::stripsModelSettings()
{
    ReportSettings s;
    s.TitleSetup = QStringLiteral("Opções de impressão");
    s.TitleStatus = QStringLiteral("Modulo Gerador de Etiquetas-Status");
    s.TitlePreview = QStringLiteral("Modulo Gerador de Etiquetas");
    s.ZoomStep = 10;
    s.ShadowDepth = 0;
    s.MarginPercent = 0;
    s.PortraitOrientation = true;
    return s;
}
