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

namespace {

// Runs the status window around one delivery.
class Status
{
public:
    Status(const ReportSettings &settings, const QString &format)
        : m_dialogs(ReportDialogs::current())
        , m_format(format)
    {
        m_dialogs.statusBegin(settings);
    }
    ~Status() { m_dialogs.statusEnd(); }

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
void labelPrinterReport(const LabelRenderer &pages, const ReportSettings &settings, Delivery delivery)
{
    if (delivery.printerName.isEmpty())
        delivery.printerName = QPrinterInfo::defaultPrinterName();
    if (delivery.printerName.isEmpty())
        throw AppError(QStringLiteral("No printer is available."));
    delivery.title = settings.PrinterTitle;
    RunResult sent;
    {
        Status status(settings, settings.PrinterStatusFormat);
        sent = LabelRun::deliver(pages, delivery, [&](int p) { return status.page(p); });
    }
    if (sent.pages > 0)
        ReportDialogs::current().delivered(QStringLiteral("%1 sent to the printer \"%2\".")
                                               .arg(sent.counted(1), delivery.printerName)); // a roll: in labels
}


} // namespace

void printReport(const LabelRenderer &pages, const ReportSettings &settings,
                 const Delivery &options)
{
    if (options.kind == Delivery::Kind::LabelPrinter) {
        labelPrinterReport(pages, settings, options);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!options.printerName.isEmpty())
        printer.setPrinterName(options.printerName);
    if (!printer.isValid() || QPrinterInfo::availablePrinterNames().isEmpty())
        throw AppError(QStringLiteral("No printer is available."));
    printReport(printer, pages, settings, options);
}

void printReport(QPrinter &printer, const LabelRenderer &pages, const ReportSettings &settings,
                 const Delivery &options)
{
    printer.setDocName(settings.PrinterTitle);
    printer.setCopyCount(options.copies);
    printer.setCollateCopies(options.collate);
    printer.setDuplex(options.duplex == Delivery::Duplex::LongSide    ? QPrinter::DuplexLongSide
                      : options.duplex == Delivery::Duplex::ShortSide ? QPrinter::DuplexShortSide
                                                                           : QPrinter::DuplexNone);
    printer.setFullPage(true);
    const PageSetup &page = pages.report().page;
    printer.setPageSize(QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter));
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
    if (options.pages.isEmpty())
        PagePainter::paint(printer, pages, options.firstPage, options.lastPage, onPage, options.printerOffset);
    else
        PagePainter::paint(printer, pages, options.pages, onPage, options.printerOffset);
    if (!status.cancelled)
        job.finish();
}

void fileReport(const LabelRenderer &pages, const ReportSettings &settings,
                const Delivery &options)
{
    // A name typed without an extension gets the file type's own.
    Delivery file = options;
    file.fileName = QFileInfo(options.fileName).absoluteFilePath();
    if (QFileInfo(file.fileName).suffix().isEmpty())
        file.fileName += options.kind == Delivery::Kind::ZplFile ? QStringLiteral(".zpl") : QStringLiteral(".pdf");
    RunResult written;
    {
        Status status(settings, settings.FilerStatusFormat);
        written = LabelRun::deliver(pages, file, [&](int p) { return status.page(p); });
    }
    if (written.pages > 0)
        ReportDialogs::current().delivered(QStringLiteral("%1 written to \"%2\".")
                                                 .arg(written.counted(pages.report().labelsPerPage()),
                                                      QDir::toNativeSeparators(file.fileName)));
}

void deliverReport(const LabelRenderer &pages, const ReportSettings &settings, const Delivery &delivery)
{
    if (delivery.isFile())
        fileReport(pages, settings, delivery);
    else
        printReport(pages, settings, delivery);
}
