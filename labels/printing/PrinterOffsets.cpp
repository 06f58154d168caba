/*
 * Reads and writes each printer's offset in mm in the user's settings, under PrinterOffsets and
 * the printer's percent-encoded name.
 */
#include "PrinterOffsets.h"

#include <QUrl>

QString PrinterOffsets::key(const QString &group, const QString &printer)
{
    return group + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(printer));
}

PrinterOffsets::PrinterOffsets() = default;

QPointF PrinterOffsets::of(const QString &printer) const
{
    return m_settings.value(key(QStringLiteral("PrinterOffsets"), printer)).toPointF();
}

void PrinterOffsets::set(const QString &printer, QPointF offset)
{
    // A zero offset is removed, not stored, so it reads back as (0, 0) like a printer never set.
    if (offset.isNull())
        m_settings.remove(key(QStringLiteral("PrinterOffsets"), printer));
    else
        m_settings.setValue(key(QStringLiteral("PrinterOffsets"), printer), offset);
}
