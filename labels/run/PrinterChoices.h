#pragma once

#include "Delivery.h"

#include <QPointF>

#include <optional>

// What the output dialog chose for a printer (its offset, darkness, speed and
// media, and a label printer's resolution) is kept for that printer, so the next
// job to it starts there, as far as the delivery's `kept` says. Nothing is kept
// without a printer's name.
void keepPrinterChoices(const Delivery &delivery);

// A label printer setting as a job gives it: a value in its range, or none
// ("own": the printer keeps its own setting).
using SettingChange = std::optional<int>;

// What a job changes of a label printer's kept choices; what it leaves out
// (nullopt) stays as kept.
struct PrinterChoiceChanges
{
    std::optional<QPointF> offset; // this job's only
    std::optional<SettingChange> darkness, speed, media;
    std::optional<int> dpi;
};

// A label printer's delivery given the choices kept for its printer, changed as
// `changes` says: the settings and resolution given are kept from now on, an
// offset given is the job's only; without a resolution, the kept one, else
// Delivery's 203 dpi. Returns the resolution kept before, if any.
std::optional<int> withKeptChoices(Delivery &delivery, const PrinterChoiceChanges &changes);
