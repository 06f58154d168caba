#include "PrinterChoices.h"

#include "PrinterOffsets.h"
#include "PrinterSettingsStore.h"

void keepPrinterChoices(const Delivery &delivery)
{
    if (delivery.printerName.isEmpty())
        return;
    if (delivery.kept.offset)
        PrinterOffsets().set(delivery.printerName, delivery.printerOffset);
    PrinterSettingsStore settings;
    if (delivery.kept.settings)
        settings.set(delivery.printerName, delivery.printerSettings);
    if (delivery.kept.resolution && delivery.kind == Delivery::Kind::LabelPrinter)
        settings.setResolution(delivery.printerName, delivery.dpi);
}
