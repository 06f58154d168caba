/*
 * Keeps a label printer's darkness, speed, media and resolution in the user's settings. Each value
 * has its own key inside the printer's group, which reuses PrinterOffsets::key under
 * PrinterSettings. Unset values are removed rather than stored, and values read back outside their
 * range count as unset.
 */
#include "PrinterSettingsStore.h"

#include "PrinterOffsets.h"

namespace {

const char *const darknessKey = "darkness", *const speedKey = "speed", *const mediaKey = "media",
                 *const resolutionKey = "dpi";

QString group(const QString &printer)
{
    // The trailing slash lets a value's name be appended directly, as in the group followed by
    // "speed".
    return PrinterOffsets::key(QStringLiteral("PrinterSettings"), printer) + QLatin1Char('/');
}

template <typename T>
void keep(QSettings &settings, const QString &key, const std::optional<T> &value)
{
    // An enum such as the media type is stored as its int value; an empty optional removes the
    // key, so it reads back as unset.
    if (value)
        settings.setValue(key, int(*value));
    else
        settings.remove(key);
}

// A kept value out of its range (a hand-edited file) is taken as never set.
std::optional<int> kept(const QSettings &settings, const QString &key, int least, int most)
{
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    // A missing or non-numeric value fails toInt and is treated like one out of range.
    if (!ok || value < least || value > most)
        return std::nullopt;
    return value;
}

} // namespace

PrinterSettingsStore::PrinterSettingsStore() = default;

ZplPrinterSettings PrinterSettingsStore::of(const QString &printer) const
{
    const QString at = group(printer);
    ZplPrinterSettings result;
    result.darkness = kept(m_settings, at + darknessKey, ZplPrinterSettings::lightest, ZplPrinterSettings::darkest);
    result.speed = kept(m_settings, at + speedKey, ZplPrinterSettings::slowest, ZplPrinterSettings::fastest);
    if (const auto media = kept(m_settings, at + mediaKey, int(ZplPrinterSettings::Media::Gap),
                                int(ZplPrinterSettings::Media::Continuous)))
        result.media = ZplPrinterSettings::Media(*media);
    return result;
}

void PrinterSettingsStore::set(const QString &printer, const ZplPrinterSettings &settings)
{
    const QString at = group(printer);
    keep(m_settings, at + darknessKey, settings.darkness);
    keep(m_settings, at + speedKey, settings.speed);
    keep(m_settings, at + mediaKey, settings.media);
}

std::optional<int> PrinterSettingsStore::resolution(const QString &printer) const
{
    // A kept resolution is returned only when it lies within 0 to 10000 and ZplWriter accepts it.
    // setResolution stores any value, so a rejected one reads back as none.
    const std::optional<int> dpi = kept(m_settings, group(printer) + resolutionKey, 0, 10000);
    return dpi && ZplWriter::isResolution(*dpi) ? dpi : std::nullopt;
}

void PrinterSettingsStore::setResolution(const QString &printer, int dpi)
{
    m_settings.setValue(group(printer) + resolutionKey, dpi);
}
