#pragma once

#include "MirantSettings.h"
#include "ZplWriter.h"

#include <QString>

#include <optional>

// A label printer's resolution, darkness, speed and media as the user set them:
// kept per printer beside its offset (PrinterOffsets), and used for every job to it.
class PrinterSettingsStore
{
public:
    // The user's own, in mirant's settings file.
    PrinterSettingsStore();

    // Nothing set for a printer never set: the printer keeps its own.
    ZplPrinterSettings of(const QString &printer) const;
    void set(const QString &printer, const ZplPrinterSettings &settings);
    // The resolution last sent to a printer; none for a printer never sent to.
    std::optional<int> resolution(const QString &printer) const;
    void setResolution(const QString &printer, int dpi);

private:
    MirantSettings m_settings;
};
