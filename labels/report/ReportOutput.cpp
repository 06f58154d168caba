/*
 * Delivers rendered label pages to a label printer as ZPL, to a system printer through QPrinter,
 * or to a ZPL or PDF file. Each delivery wraps its page loop in a Status, which opens the status
 * window on construction, closes it on destruction and reports each page to the writers'
 * callbacks. printReport routes label printers to the ZPL path. Its QPrinter overload sets the
 * page from the report's PageSetup and paints through a SpooledPrint, which is aborted on cancel
 * and finished otherwise. fileReport adds a default extension and announces how many pages were
 * written.
 */
#include "ReportOutput.h"

#include "AppError.h"
#include "LabelPrinter.h"
#include "LabelRenderer.h"
#include "PagePainter.h"
#include "PdfWriter.h"
#include "SpooledPrint.h"
#include "ZplWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Runs the status window around one delivery.
class Status
{
public:
    // The dialogs object is fixed at construction. Pairing statusBegin here with statusEnd in the
    // destructor closes the window even when a delivery throws.
    Status(const ReportSettings &settings, const QString &format)
        : m_dialogs(ReportDialogs::current())
        , m_format(format)
    {
        m_dialogs.statusBegin(settings);
    }
    ~Status() { m_dialogs.statusEnd(); }

    // Once a status line is refused, cancelled stays true, so every later call also returns false.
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

// ZPL to a label printer's queue, untouched by its driver. A job cancelled or
// failed midway is taken back whole.
void labelPrinterReport(const LabelRenderer &pages, const ReportSettings &settings,
                        const OutputOptions &options)
{
    // An empty printer name means the system default queue; with no default either, the run fails.
    const QString queue = options.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName()
                                                        : options.printerName;
    if (queue.isEmpty())
        throw AppError(QStringLiteral("No printer is available."));
    const LabelPrinterJob job{queue, settings.PrinterTitle, options.dpi, options.copies, options.printerOffset};
    Status status(settings, settings.PrinterStatusFormat);
    const auto onPage = [&](int p) { return status.page(p); };
    // An explicit page list takes precedence over the first and last page range.
    if (options.pages.isEmpty())
        sendToLabelPrinter(job, pages, options.firstPage, options.lastPage, onPage);
    else
        sendToLabelPrinter(job, pages, options.pages, onPage);
}

} // namespace

void printReport(const LabelRenderer &pages, const ReportSettings &settings,
                 const OutputOptions &options)
{
    // Label printers skip QPrinter entirely, so their ZPL is not touched by a driver.
    if (options.labelPrinter) {
        labelPrinterReport(pages, settings, options);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!options.printerName.isEmpty())
        printer.setPrinterName(options.printerName);
    // Both a valid printer and at least one installed printer name are required.
    if (!printer.isValid() || QPrinterInfo::availablePrinterNames().isEmpty())
        throw AppError(QStringLiteral("No printer is available."));
    printReport(printer, pages, settings, options);
}

void printReport(QPrinter &printer, const LabelRenderer &pages, const ReportSettings &settings,
                 const OutputOptions &options)
{
    printer.setDocName(settings.PrinterTitle);
    printer.setCopyCount(options.copies);
    printer.setCollateCopies(options.collate);
    printer.setDuplex(options.duplex == OutputOptions::Duplex::LongSide    ? QPrinter::DuplexLongSide
                      : options.duplex == OutputOptions::Duplex::ShortSide ? QPrinter::DuplexShortSide
                                                                           : QPrinter::DuplexNone);
    // Full-page mode with zero margins puts the origin at the paper's corner rather than the
    // printable area's.
    printer.setFullPage(true);
    const PageSetup &page = pages.report().page;
    printer.setPageSize(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter));
    // The report's landscape wins. Otherwise the settings' orientation applies if set, and unset
    // leaves the printer's own choice.
    if (page.landscape)
        printer.setPageOrientation(QPageLayout::Landscape);
    else if (settings.PortraitOrientation)
        printer.setPageOrientation(*settings.PortraitOrientation ? QPageLayout::Portrait
                                                                 : QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF());

    // Must follow the printer setup above, because SpooledPrint may read copies, collation and
    // duplex from it and switch its output format.
    SpooledPrint job(printer);
    Status status(settings, settings.PrinterStatusFormat);
    // Cancel takes the document away while it is still open.
    const auto onPage = [&](int p) {
        if (status.page(p))
            return true;
        job.abort();
        return false;
    };
    if (options.pages.isEmpty())
        PagePainter::paint(printer, pages, options.firstPage, options.lastPage, onPage, options.printerOffset);
    else
        PagePainter::paint(printer, pages, options.pages, onPage, options.printerOffset);
    // After a cancel the job was already aborted, so it is not finished.
    if (!status.cancelled)
        job.finish();
}

// Writes the pages to a file, resolving the name against the current directory.
void fileReport(const LabelRenderer &pages, const ReportSettings &settings,
                const OutputOptions &options)
{
    // A name typed without an extension gets the file type's own.
    const bool zpl = options.fileFormat == OutputOptions::FileFormat::Zpl;
    QString path = QFileInfo(options.fileName).absoluteFilePath();
    if (QFileInfo(path).suffix().isEmpty())
        path += zpl ? QStringLiteral(".zpl") : QStringLiteral(".pdf");
    // Set inside the block so the status window closes before the completion message appears.
    int written = 0;
    {
        Status status(settings, settings.FilerStatusFormat);
        const auto onPage = [&](int p) { return status.page(p); };
        written = zpl ? ZplWriter(pages, options.dpi, options.copies).write(path, options.firstPage, options.lastPage, onPage)
                      : PdfWriter(pages).write(path, options.firstPage, options.lastPage, onPage);
    }
    // Nothing is announced when no page was written; 1 gives "1 page", and 3 gives "3 pages".
    if (written > 0)
        ReportDialogs::current().fileWritten(QStringLiteral("%1 page%2 written to \"%3\".")
                                                 .arg(written).arg(written == 1 ? "" : "s")
                                                 .arg(QDir::toNativeSeparators(path)));
}
