#include "PrinterChoices.h"

#include "PrinterOffsets.h"
#include "PrinterSettingsStore.h"

void keepPrinterChoices(const Delivery &delivery)
{
    if (delivery.printerName.isEmpty())
        return;
    PrinterOffsets().set(delivery.printerName, delivery.printerOffset);
    PrinterSettingsStore settings;
    settings.set(delivery.printerName, delivery.printerSettings);
    if (delivery.kind == Delivery::Kind::LabelPrinter)
        settings.setResolution(delivery.printerName, delivery.dpi);
}
