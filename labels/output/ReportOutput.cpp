/*
 * Delivers a report's rendered pages, either through the driver of a chosen printer or by handing
 * a completed delivery to the label run, which picks the writer. A Status object opens the status
 * window when it is built and closes it when it is destroyed. It shows one line per page and turns
 * a press of Cancel into a stop. ReportSink fills in what a delivery leaves out before the run
 * sees it, then tells the user how many labels went where.
 */
#include "ReportOutput.h"

#include "AppError.h"
#include "LabelRenderer.h"
#include "LabelRun.h"
#include "PagePainter.h"
#include "ReportDialogs.h"
#include "SpooledPrint.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

namespace {

// Runs the status window around one delivery.
class Status
{
public:
    // The window opens in the constructor and closes in the destructor, so it also closes when
    // painting throws and the stack unwinds.
    Status(const ReportSettings &settings, const QString &format)
        : m_dialogs(ReportDialogs::current())
        , m_format(format)
    {
        m_dialogs.statusBegin(settings);
    }
    ~Status() { m_dialogs.statusEnd(); }

    // Once statusLine reports Cancel, cancelled stays true, so every later page also returns
    // false.
    bool page(int page)
    {
        if (!m_dialogs.statusLine(ReportSettings::statusLine(m_format, page)))
            cancelled = true;
        return !cancelled;
    }

    bool cancelled = false;

private:
    ReportDialogs &m_dialogs;
    QString m_format;
};

} // namespace

void printReport(QPrinter &printer, const LabelRenderer &pages, const ReportSettings &settings,
                 const Delivery &options)
{
    printer.setDocName(settings.PrinterTitle);
    printer.setCopyCount(options.copies);
    printer.setCollateCopies(options.collate);
    printer.setDuplex(options.duplex == Delivery::Duplex::LongSide    ? QPrinter::DuplexLongSide
                      : options.duplex == Delivery::Duplex::ShortSide ? QPrinter::DuplexShortSide
                                                                           : QPrinter::DuplexNone);
    // Full page with zero margins puts the painter's origin at the paper's corner, so the report's
    // millimetres land where the design put them.
    printer.setFullPage(true);
    const PageSetup &page = pages.report().page;
    printer.setPageSize(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter));
    // A landscape page always wins; otherwise the settings' orientation applies only when it is
    // set, and the printer's own is kept when it is not.
    if (page.landscape)
        printer.setPageOrientation(QPageLayout::Landscape);
    else if (settings.PortraitOrientation)
        printer.setPageOrientation(*settings.PortraitOrientation ? QPageLayout::Portrait
                                                                 : QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF());

    SpooledPrint job(printer);
    Status status(settings, settings.PrinterStatusFormat);
    // Cancel takes the document away while it is still open.
    const auto onPage = [&](int p) {
        if (status.page(p))
            return true;
        job.abort();
        return false;
    };
    // An empty page list means the firstPage..lastPage range; a non-empty one prints exactly those
    // pages in that order.
    if (options.pages.isEmpty())
        PagePainter::paint(printer, pages, options.firstPage, options.lastPage, onPage, options.printerOffset);
    else
        PagePainter::paint(printer, pages, options.pages, onPage, options.printerOffset);
    // A cancelled job was already aborted in onPage, so it must not also be finished.
    if (!status.cancelled)
        job.finish();
}

ReportSink::ReportSink(const ReportSettings &settings)
    : m_settings(settings)
{
}

Delivery ReportSink::completed(const Delivery &given) const
{
    Delivery delivery = given;
    if (delivery.isFile()) {
        // An absolute path lets the message name the full file. A ZPL file typed as "out" becomes
        // "<current dir>/out.zpl", while "labels.v2" keeps its name because "v2" counts as a
        // suffix.
        delivery.fileName = QFileInfo(given.fileName).absoluteFilePath();
        if (QFileInfo(delivery.fileName).suffix().isEmpty())
            delivery.fileName +=
                delivery.kind == Delivery::Kind::ZplFile ? QStringLiteral(".zpl") : QStringLiteral(".pdf");
    }
    if (delivery.kind == Delivery::Kind::LabelPrinter) {
        // With no name and no default printer, the AppError is raised before anything is rendered.
        if (delivery.printerName.isEmpty())
            delivery.printerName = QPrinterInfo::defaultPrinterName();
        if (delivery.printerName.isEmpty())
            throw AppError(QStringLiteral("No printer is available."));
        delivery.title = m_settings.PrinterTitle;
    }
    return delivery;
}

void ReportSink::deliver(const LabelRenderer &pages, const Delivery &given)
{
    const Delivery delivery = completed(given);
    const bool sent = delivery.kind == Delivery::Kind::LabelPrinter;
    // The run hands its pages here (previews, driver printing) or writes them
    // itself: what it writes, a file or a raw job, shows the status window from
    // its first page.
    std::optional<Status> status;
    const RunResult done = LabelRun::deliver(
        pages, delivery,
        [&](int page) {
            if (!status)
                status.emplace(m_settings, sent ? m_settings.PrinterStatusFormat : m_settings.FilerStatusFormat);
            return status->page(page);
        },
        this);
    // Closing the status window before the information message keeps the two windows from
    // stacking.
    status.reset();
    // A run that delivered no page says nothing.
    if (done.pages == 0)
        return;
    // A label printer's roll is counted in labels.
    ReportDialogs::current().delivered(
        sent ? QStringLiteral("%1 sent to the printer \"%2\".").arg(done.counted(1), delivery.printerName)
             : QStringLiteral("%1 written to \"%2\".")
                   .arg(done.counted(pages.report().labelsPerPage()), QDir::toNativeSeparators(delivery.fileName)));
}

void ReportSink::preview(const LabelRenderer &pages)
{
    // The callback captures pages and this by reference; it is safe only because the preview is
    // modal and returns before either goes away.
    ReportDialogs::current().preview(pages, m_settings, [&](const Delivery &to) { deliver(pages, to); }, m_stopped);
}

void ReportSink::thermalPreview(const ZplWriter &labels, int pageCount)
{
    ReportDialogs::current().thermalPreview(labels, pageCount, m_settings);
}

void ReportSink::print(const LabelRenderer &pages, const Delivery &delivery)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!delivery.printerName.isEmpty())
        printer.setPrinterName(delivery.printerName);
    // An invalid printer and an empty printer list both end in the same AppError.
    if (!printer.isValid() || QPrinterInfo::availablePrinterNames().isEmpty())
        throw AppError(QStringLiteral("No printer is available."));
    printReport(printer, pages, m_settings, delivery);
}

void deliverReport(const LabelRenderer &pages, const ReportSettings &settings, const Delivery &delivery)
{
    ReportSink(settings).deliver(pages, delivery);
}
