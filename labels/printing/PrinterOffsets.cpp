#include "PrinterOffsets.h"

#include <QUrl>

namespace {

// Printer names hold "/" and "\" (\\server\queue), which settings keys would
// take as groups.
QString key(const QString &printer)
{
    return QStringLiteral("PrinterOffsets/") + QString::fromLatin1(QUrl::toPercentEncoding(printer));
}

} // namespace

PrinterOffsets::PrinterOffsets()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fieldtrials"),
                 QStringLiteral("mirant"))
{
}

QPointF PrinterOffsets::of(const QString &printer) const
{
    return m_settings.value(key(printer)).toPointF();
}

void PrinterOffsets::set(const QString &printer, QPointF offset)
{
    if (offset.isNull())
        m_settings.remove(key(printer));
    else
        m_settings.setValue(key(printer), offset);
}
