#pragma once

#include "Delivery.h"
#include "PageSink.h"
#include "ReportSystem.h"

class LabelRenderer;
class QPrinter;

// A window's page sink: the preview and the label printer's preview through the
// report dialogs, driver printing with the status window. Its deliver() hands any
// delivery to the run, which picks the writer: a file, a raw job and driver
// printing show the status window and stop quietly when its Cancel is pressed; a
// message then says how many labels went where. Printing moves everything by the
// delivery's printer offset; files are never moved.
class ReportSink final : public PageSink
{
public:
    explicit ReportSink(const ReportSettings &settings);

    // A file name typed without an extension gets its format's (".pdf", ".zpl");
    // a label printer without a name is the default printer.
    void deliver(const LabelRenderer &pages, const Delivery &delivery);
    // Why the printability rule stops the pages (LabelRun::stopped): the preview
    // then shows them marked, and offers no Print or Save.
    void setStopped(const QString &why) { m_stopped = why; }

    void preview(const LabelRenderer &pages) override;
    void thermalPreview(const ZplWriter &labels, int pageCount) override;
    void print(const LabelRenderer &pages, const Delivery &delivery) override;

private:
    // A file's name whole, with its format's extension; a label printer's queue
    // named, and the job titled.
    Delivery completed(const Delivery &given) const;

    ReportSettings m_settings;
    QString m_stopped;
};

// Any delivery of pages, as a window's sink delivers it.
void deliverReport(const LabelRenderer &pages, const ReportSettings &settings, const Delivery &delivery);
// The same, for a printer's or a file's delivery.
inline void printReport(const LabelRenderer &pages, const ReportSettings &settings, const Delivery &delivery)
{
    deliverReport(pages, settings, delivery);
}
inline void fileReport(const LabelRenderer &pages, const ReportSettings &settings, const Delivery &delivery)
{
    deliverReport(pages, settings, delivery);
}
// Through the driver of a printer already chosen (tests hand it a PDF-writing one).
void printReport(QPrinter &printer, const LabelRenderer &pages, const ReportSettings &settings,
                 const Delivery &delivery);
