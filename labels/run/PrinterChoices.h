#pragma once

#include "Delivery.h"

// What the output dialog chose for a printer (its offset, darkness, speed and
// media, and a label printer's resolution) is kept for that printer, so the next
// job to it starts there, as far as the delivery's `kept` says. Nothing is kept
// without a printer's name.
void keepPrinterChoices(const Delivery &delivery);
