#pragma once

#include "Delivery.h"
#include "ReportSystem.h"

class LabelRenderer;
class QPrinter;

// Delivering pages, shared by a run and its preview. Both show the status window
// and stop quietly when its Cancel is pressed. Printing moves everything by the
// delivery's printer offset; files are never moved.
// To the printer named, through its driver, or as ZPL in a raw job to a label printer.
void printReport(const LabelRenderer &pages, const ReportSettings &settings,
                 const Delivery &delivery);
// A file or printer delivery by the functions above.
void deliverReport(const LabelRenderer &pages, const ReportSettings &settings, const Delivery &delivery);
// Through the driver of a printer already chosen (tests hand it a PDF-writing one).
void printReport(QPrinter &printer, const LabelRenderer &pages, const ReportSettings &settings,
                 const Delivery &delivery);
// A PDF, or ZPL with a label printer's copies of each label; a name without an
// extension gets the format's (".pdf", ".zpl"). A message then says how many
// labels on how many pages went where.
void fileReport(const LabelRenderer &pages, const ReportSettings &settings,
                const Delivery &delivery);
