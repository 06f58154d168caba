#pragma once

#include "ZplWriter.h"

#include <QSettings>
#include <QString>

// A label printer's darkness, speed and media as the user set them: kept per
// printer beside its offset (PrinterOffsets), and sent with every job to it.
class PrinterSettingsStore
{
public:
    // The user's own, in mirant's settings file.
    PrinterSettingsStore();

    // Nothing set for a printer never set: the printer keeps its own.
    ZplPrinterSettings of(const QString &printer) const;
    void set(const QString &printer, const ZplPrinterSettings &settings);

private:
    QSettings m_settings;
};
