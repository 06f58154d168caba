/*
 * Turns a loaded LabelJob and a report into delivered labels. The constructor checks page-by-page
 * dealing against the report's places and lays the rows out from place 1. start() lays them out
 * again when a page-by-page job must be dealt from another first place, judges every barcode
 * against the delivery's medium, and throws for unprintable ones unless the delivery is a preview.
 * deliver() then writes a PDF or ZPL file, sends ZPL to a label printer, or hands pages to a
 * window's sink, and counts pages and labels. The static require… functions refuse an output that
 * is also an input, or a start place beyond the first sheet.
 */
#include "LabelRun.h"

#include "AppError.h"
#include "LabelJob.h"
#include "LabelPrinter.h"
#include "LabelStock.h"
#include "PdfWriter.h"
#include "PrinterChoices.h"
#include "SameFile.h"
#include "Units.h"
#include "ZplWriter.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace {

// The pages a delivery takes, in their order.
QList<int> deliveredPages(const Delivery &delivery, int pageCount)
{
    // An explicit page list wins and firstPage/lastPage are ignored. Otherwise the range is
    // clamped: with 5 pages, first 2 and last at its default, the result is 2..5, and first 0
    // starts at 1.
    if (!delivery.pages.isEmpty())
        return delivery.pages;
    QList<int> pages;
    for (int page = std::max(1, delivery.firstPage); page <= std::min(pageCount, delivery.lastPage); ++page)
        pages.append(page);
    return pages;
}

// "The barcodes of 1 label (line 4)", "... of 3 labels (lines 4, 7 and 9)", the
// first ten by name.
QString namedLabels(const QList<LabelRenderer::FineBarcode> &labels)
{
    // Line numbers are used only when every label has one; otherwise all labels are named by row +
    // 1.
    const bool lines = std::all_of(labels.cbegin(), labels.cend(), [](const auto &l) { return l.sourceLine > 0; });
    QStringList names;
    for (const auto &label : labels.first(std::min<qsizetype>(labels.size(), 10)))
        names << QString::number(lines ? label.sourceLine : label.row + 1);
    QString list = names.join(QStringLiteral(", "));
    // For example, 12 labels give "1, …, 10 and 2 more", and 3 labels give "4, 7 and 9".
    if (labels.size() > names.size())
        list += QStringLiteral(" and %1 more").arg(labels.size() - names.size());
    else if (names.size() > 1)
        list = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.constLast();
    const QString noun = lines ? QStringLiteral("line") : QStringLiteral("label");
    return QStringLiteral("The barcodes of %1 label%2 (%3%4 %5)")
        .arg(labels.size()).arg(labels.size() == 1 ? "" : "s", noun, names.size() == 1 ? "" : "s", list);
}

// labels must not be empty; start() calls this only for non-empty lists.
PrintedModule finest(const QList<LabelRenderer::FineBarcode> &labels)
{
    return std::min_element(labels.cbegin(), labels.cend(), [](const auto &a, const auto &b) {
               return a.module.mm < b.module.mm;
           })->module;
}

} // namespace

StartBeyondPage::StartBeyondPage(int start, const QString &page)
    : AppError(QStringLiteral("Label %1 is beyond the first sheet: %2; nothing was printed.").arg(start).arg(page))
    , start(start)
    , page(page)
{
}

QString counted(int count, const char *noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(noun)).arg(count == 1 ? "" : "s");
}

QString RunResult::counted(int labelsPerPage) const
{
    // At one label a page, the page count would repeat the label count, so it is left out.
    if (labelsPerPage == 1)
        return ::counted(labels, "label");
    return ::counted(labels, "label") + QStringLiteral(" on ") + ::counted(pages, "page");
}

LabelRun::LabelRun(const Report &report, const LabelJob &job)
    : m_report(report)
    , m_job(job)
{
    // The dealing must match the pages the labels are printed on (a report
    // without places, a new project, prints none to mismatch).
    if (job.currentOrder() == LabelJob::Order::PageByPage && m_report.labelsPerPage() > 0
        && m_report.labelsPerPage() != job.model().labelsPerPage)
        throw AppError(QStringLiteral("The report \"%1\" holds %2 labels a page; the page-by-page "
                                      "order of the %3 model deals %4.")
                           .arg(m_report.name).arg(m_report.labelsPerPage()).arg(job.model().name)
                           .arg(job.model().labelsPerPage));
    m_warnings = job.warnings();
    // Laid out once from place 1 so that the pages and the warnings exist before start().
    layOut(1);
}

void LabelRun::requireOutputApart(const Delivery &delivery, const QStringList &inputs)
{
    const QString &out = delivery.fileName;
    // Only file deliveries are checked; "-" and an empty name name no file on disk.
    if (!delivery.isFile() || out.isEmpty() || out == QLatin1String("-"))
        return;
    for (const QString &read : inputs) {
        if (!read.isEmpty() && sameFile(out, read))
            throw AppError(QStringLiteral("The output \"%1\" is the input file \"%2\"; nothing was written.")
                               .arg(QFileInfo(out).absoluteFilePath(), read));
    }
}

void LabelRun::requireStartOnPage(const Report &report, const LabelStock *stock, int firstPlace)
{
    // A report with 0 places counts as 1, so it accepts only place 1. For example, with 11 places,
    // firstPlace 12 throws.
    const int places = std::max(1, report.labelsPerPage());
    if (firstPlace > places)
        throw StartBeyondPage(firstPlace, QStringLiteral("the %1 \"%2\" holds %3 a page")
                                              .arg(stock ? QStringLiteral("stock") : QStringLiteral("report"),
                                                   stock ? stock->name() : report.name, counted(places, "label")));
}

void LabelRun::requireLabels(const QString &input, const Delivery &delivery) const
{
    if (labelCount().labels == 0)
        throw AppError(QStringLiteral("\"%1\" holds no labels; nothing was %2.")
                           .arg(QDir::toNativeSeparators(QFileInfo(input).absoluteFilePath()),
                                delivery.kind == Delivery::Kind::LabelPrinter ? "sent" : "written"));
}

const RowSource *LabelRun::checkedRows(const RowSource &rows) const
{
    if (m_report.connection.isEmpty())
        return nullptr;
    // The model's connection name must equal the report's, or no rows are given at all.
    if (m_job.model().connectionName != m_report.connection)
        throw AppError(QStringLiteral("The report \"%1\" takes its rows from the dataset "
                                      "connection \"%2\", which does not exist.")
                           .arg(m_report.name, m_report.connection));
    return &rows;
}

void LabelRun::layOut(int firstPlace)
{
    // The non-ASCII warning is added only on the first layout, so later layouts do not repeat it.
    const bool first = !m_jobRows;
    // The renderer is dropped first because it was built over the rows about to be replaced. If
    // emplace then throws, m_pages stays empty and start() lays out again.
    m_pages.reset();
    m_jobRows.emplace(m_job.rows(firstPlace));
    m_pages.emplace(m_report, checkedRows(*m_jobRows), firstPlace);
    m_dealtFrom = firstPlace;
    if (const QString warning = m_pages->nonAsciiWarning(); first && !warning.isEmpty())
        m_warnings.append(warning);
}

QString LabelRun::rollOrderWarning(const Delivery &delivery) const
{
    // Only page-by-page jobs with more than one place a page are dealt for sheets; screen previews
    // and non-ZPL output get no warning.
    const bool dealtForSheets = m_job.currentOrder() == LabelJob::Order::PageByPage && m_report.labelsPerPage() > 1;
    if (!dealtForSheets || !delivery.isZpl() || delivery.isPreview())
        return {};
    return QStringLiteral("The labels are in page-by-page order, dealt for cut sheets: a roll prints them in that "
                          "order, not one plot after the next.");
}

BarcodeRemedies LabelRun::remedies(const QList<LabelRenderer::FineBarcode> &unprintable,
                                          const Delivery &delivery) const
{
    BarcodeRemedies remedies;
    // A layout's plot name is the database's: not the user's to shorten.
    remedies.plotCode = !m_job.fromLayout();
    remedies.linear = std::any_of(unprintable.cbegin(), unprintable.cend(), [](const auto &l) { return l.linear; });
    if (delivery.isZpl()) {
        // 0 means no higher resolution helps. Each listed resolution above the delivery's is tried
        // in the list's order, and the first one that leaves no barcode unprintable is offered.
        remedies.resolution = 0;
        for (const int dpi : Units::printerResolutions) {
            if (dpi <= delivery.dpi)
                continue;
            const QList<LabelRenderer::FineBarcode> fine = m_pages->fineBarcodes(Printability(PrintMedium::thermal(dpi)));
            const bool prints = std::none_of(fine.cbegin(), fine.cend(), [](const auto &l) {
                return l.verdict == Printability::Verdict::Unprintable;
            });
            if (prints) {
                remedies.resolution = dpi;
                break;
            }
        }
    }
    return remedies;
}

QStringList LabelRun::start(const Delivery &delivery)
{
    // Kept even when the labels are refused below: the printer was chosen.
    keepPrinterChoices(delivery);
    // A layout that failed is made again rather than read half made.
    const bool dealtElsewhere =
        m_job.currentOrder() == LabelJob::Order::PageByPage && delivery.firstPlace != m_dealtFrom;
    if (!m_pages || dealtElsewhere)
        layOut(delivery.firstPlace);
    else
        m_pages->setFirstPlace(delivery.firstPlace);
    // Judged on what it will be printed on: a label printer's head in whole dots.
    const Printability rule(delivery.isZpl() ? PrintMedium::thermal(delivery.dpi) : PrintMedium::paper());
    QList<LabelRenderer::FineBarcode> unprintable, doubtful;
    for (const auto &label : m_pages->fineBarcodes(rule))
        (label.verdict == Printability::Verdict::Unprintable ? unprintable : doubtful).append(label);
    QStringList warnings;
    m_stopped.clear();
    if (!unprintable.isEmpty()) {
        const QString said = rule.unprintable(namedLabels(unprintable), finest(unprintable), remedies(unprintable, delivery))
                             + u'.';
        // On screen they show as they are; nothing goes to paper, a printer or a file.
        if (!delivery.isPreview())
            throw AppError(said);
        m_stopped = said;
        warnings << said;
    }
    if (!doubtful.isEmpty())
        warnings << rule.doubtful(namedLabels(doubtful), finest(doubtful)) + u'.';
    return warnings;
}

RunResult LabelRun::deliver(const Delivery &delivery, const PageCallback &onPage, PageSink *sink) const
{
    return deliver(*m_pages, delivery, onPage, sink);
}

RunResult LabelRun::deliver(const LabelRenderer &pages, const Delivery &delivery, const PageCallback &onPage,
                            PageSink *sink)
{
    // A sink is demanded only by the kinds that draw through a window, so file and label-printer
    // deliveries may pass null.
    const auto requiredSink = [&] {
        if (!sink)
            throw std::logic_error("previews and driver printing need a window's page sink");
        return sink;
    };
    const QList<int> pageNumbers = deliveredPages(delivery, pages.pageCount());
    int written = 0;
    switch (delivery.kind) {
    case Delivery::Kind::PdfFile: {
        PdfWriter pdf(pages);
        pdf.setCopies(delivery.copies);
        // PDF and ZPL files take firstPage/lastPage directly; delivery.pages is used only for the
        // label printer and for counting.
        written = pdf.write(delivery.fileName, delivery.firstPage, delivery.lastPage, onPage);
        break;
    }
    case Delivery::Kind::ZplFile:
        written = ZplWriter(pages, delivery.dpi, delivery.copies)
                      .write(delivery.fileName, delivery.firstPage, delivery.lastPage, onPage);
        break;
    case Delivery::Kind::ThermalPreview: {
        const ZplWriter labels(pages, delivery.dpi, 1, delivery.printerOffset);
        requiredSink()->thermalPreview(labels, pages.pageCount());
        // Previews and driver printing return an empty result, with nothing counted.
        return {};
    }
    case Delivery::Kind::LabelPrinter:
        written = sendToLabelPrinter({delivery.printerName, delivery.title, delivery.dpi, delivery.copies,
                                      delivery.printerOffset, delivery.printerSettings, delivery.testLabel},
                                     pages, pageNumbers, onPage);
        // A test label counts at most one label, however many pages were sent.
        if (delivery.testLabel)
            return {written, std::min(written, 1)};
        break;
    case Delivery::Kind::Preview:
        requiredSink()->preview(pages);
        return {};
    case Delivery::Kind::Printer:
        requiredSink()->print(pages, delivery);
        return {};
    }
    RunResult result{written, 0};
    // Labels are summed over the delivered page list, and only when at least one page was written.
    if (written > 0) {
        for (const int page : pageNumbers)
            result.labels += pages.labelsOn(page);
    }
    // Every label made that many times; a PDF's pages too.
    const int copies = std::max(1, delivery.copies);
    result.labels *= copies;
    if (delivery.kind == Delivery::Kind::PdfFile)
        result.pages *= copies;
    return result;
}
