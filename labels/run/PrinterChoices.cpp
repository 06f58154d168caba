/*
 * Keeps a delivery's printer offset, settings and label-printer resolution in the per-printer
 * stores. It also fills a label printer's delivery from those stores, with a job's changes laid
 * over them, so keepPrinterChoices writes what withKeptChoices later reads.
 */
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
    // Resolution is kept only for a label printer or its thermal preview; printing through a
    // driver keeps none.
    const bool labelPrinter = delivery.kind == Delivery::Kind::LabelPrinter || delivery.kind == Delivery::Kind::ThermalPreview;
    if (delivery.kept.resolution && labelPrinter)
        settings.setResolution(delivery.printerName, delivery.dpi);
}

std::optional<int> withKeptChoices(Delivery &delivery, const PrinterChoiceChanges &changes)
{
    const QString &printer = delivery.printerName;
    PrinterSettingsStore store;
    ZplPrinterSettings settings = store.of(printer);
    if (changes.darkness)
        settings.darkness = *changes.darkness;
    if (changes.speed)
        settings.speed = *changes.speed;
    if (changes.media)
        settings.media = *changes.media ? std::optional(ZplPrinterSettings::Media(**changes.media)) : std::nullopt;
    const std::optional<int> keptResolution = store.resolution(printer);
    delivery.printerOffset = changes.offset ? *changes.offset : PrinterOffsets().of(printer);
    delivery.printerSettings = settings;
    delivery.dpi = changes.dpi ? *changes.dpi : keptResolution.value_or(Delivery().dpi);
    // The offset is never marked kept, so the stored offset survives a job's one-off offset;
    // settings and resolution are kept only when the job gave them.
    delivery.kept = {.offset = false, .settings = changes.darkness || changes.speed || changes.media,
                     .resolution = changes.dpi.has_value()};
    return keptResolution;
}
