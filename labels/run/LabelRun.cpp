#include "LabelRun.h"

#include "AppError.h"
#include "DataSetConnection.h"
#include "LabelJob.h"
#include "LabelPrinter.h"
#include "PdfWriter.h"
#include "ZplWriter.h"

#include <algorithm>

namespace {

const DataSetConnection *checkedConnection(const Report &report, const DataSetConnection *connection)
{
    if (report.connection.isEmpty())
        return nullptr;
    if (!connection || connection->objectName() != report.connection)
        throw AppError(QStringLiteral("The report \"%1\" takes its rows from the dataset "
                                      "connection \"%2\", which does not exist.")
                           .arg(report.name, report.connection));
    return connection;
}

// The pages a delivery takes, in their order.
QList<int> deliveredPages(const Delivery &delivery, int pageCount)
{
    if (!delivery.pages.isEmpty())
        return delivery.pages;
    QList<int> pages;
    for (int page = std::max(1, delivery.firstPage); page <= std::min(pageCount, delivery.lastPage); ++page)
        pages.append(page);
    return pages;
}

// Under 3 dots of a 600 dpi printer: paper printers do not reproduce such modules.
constexpr double unprintableModule = 0.13; // mm

// "1 label (line 4)", "3 labels (lines 4, 7 and 9)", the first ten by name.
QString namedLabels(const QList<LabelRenderer::FineBarcode> &labels)
{
    const bool lines = std::all_of(labels.cbegin(), labels.cend(), [](const auto &l) { return l.sourceLine > 0; });
    QStringList names;
    for (const auto &label : labels.first(std::min<qsizetype>(labels.size(), 10)))
        names << QString::number(lines ? label.sourceLine : label.row + 1);
    QString list = names.join(QStringLiteral(", "));
    if (labels.size() > names.size())
        list += QStringLiteral(" and %1 more").arg(labels.size() - names.size());
    else if (names.size() > 1)
        list = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.constLast();
    const QString noun = lines ? QStringLiteral("line") : QStringLiteral("label");
    return QStringLiteral("%1 label%2 (%3%4 %5)")
        .arg(labels.size()).arg(labels.size() == 1 ? "" : "s", noun, names.size() == 1 ? "" : "s", list);
}

QString finest(const QList<LabelRenderer::FineBarcode> &labels)
{
    double module = LabelRenderer::fineModule;
    for (const auto &label : labels)
        module = std::min(module, label.module);
    return QString::number(module, 'f', 3);
}

} // namespace

LabelRun::LabelRun(const Report &report, const DataSetConnection *connection, LabelJob *job)
    : m_report(report)
    , m_job(job)
{
    // The dealing must match the pages the labels are printed on (a report
    // without places, a new project, prints none to mismatch).
    if (m_job && m_job->currentOrder() == LabelJob::Order::PageByPage && m_report.labelsPerPage() > 0
        && m_report.labelsPerPage() != m_job->model().labelsPerPage)
        throw AppError(QStringLiteral("The report \"%1\" holds %2 labels a page; the page-by-page "
                                      "order of the %3 model deals %4.")
                           .arg(m_report.name).arg(m_report.labelsPerPage()).arg(m_job->model().name)
                           .arg(m_job->model().labelsPerPage));
    if (m_job)
        m_warnings = m_job->warnings();
    m_pages.emplace(m_report, checkedConnection(m_report, connection));
    if (const QString warning = m_pages->nonAsciiWarning(); !warning.isEmpty())
        m_warnings.append(warning);
}

bool LabelRun::dealtForSheets() const
{
    return m_job && m_job->currentOrder() == LabelJob::Order::PageByPage && m_report.labelsPerPage() > 1;
}

QStringList LabelRun::start(const Delivery &delivery)
{
    if (m_job)
        m_job->startAt(delivery.firstPlace);
    m_pages->setFirstPlace(delivery.firstPlace);
    // ZPL is made in whole dots; its writer says itself when a code does not fit.
    if (delivery.isZpl() || m_pages->fineBarcodes().isEmpty())
        return {};
    QList<LabelRenderer::FineBarcode> unprintable, doubtful;
    for (const auto &label : m_pages->fineBarcodes())
        (label.module < unprintableModule ? unprintable : doubtful).append(label);
    const QString remedies = QStringLiteral("a wider stock, a shorter code (the location, trial and plot make it) "
                                            "or a 2-D code (QR or Data Matrix) in the report project");
    QStringList warnings;
    if (!unprintable.isEmpty()) {
        const QString said = QStringLiteral("The barcodes of %1 have modules of %2 mm, finer than %3 mm, which "
                                            "printers on paper do not reproduce; use %4")
                                 .arg(namedLabels(unprintable), finest(unprintable))
                                 .arg(unprintableModule)
                                 .arg(remedies);
        // On screen they show as they are; nothing goes to paper or a file.
        if (delivery.kind != Delivery::Kind::Preview)
            throw AppError(said);
        warnings << said + u'.';
    }
    if (!doubtful.isEmpty())
        warnings << QStringLiteral("The barcodes of %1 have modules of %2 mm, under %3 mm: scanners may not read "
                                   "them once printed. %4 makes them safe.")
                        .arg(namedLabels(doubtful), finest(doubtful))
                        .arg(LabelRenderer::fineModule)
                        .arg(remedies.at(0).toUpper() + remedies.mid(1));
    return warnings;
}

RunResult LabelRun::deliver(const Delivery &delivery, const PageCallback &onPage) const
{
    return deliver(*m_pages, delivery, onPage);
}

RunResult LabelRun::deliver(const LabelRenderer &pages, const Delivery &delivery, const PageCallback &onPage)
{
    const QList<int> pageNumbers = deliveredPages(delivery, pages.pageCount());
    int written = 0;
    switch (delivery.kind) {
    case Delivery::Kind::PdfFile:
        written = PdfWriter(pages).write(delivery.fileName, delivery.firstPage, delivery.lastPage, onPage);
        break;
    case Delivery::Kind::ZplFile:
        written = ZplWriter(pages, delivery.dpi, delivery.copies)
                      .write(delivery.fileName, delivery.firstPage, delivery.lastPage, onPage);
        break;
    case Delivery::Kind::LabelPrinter:
        written = sendToLabelPrinter({delivery.printerName, delivery.title, delivery.dpi, delivery.copies,
                                      delivery.printerOffset, delivery.printerSettings, delivery.testLabel},
                                     pages, pageNumbers, onPage);
        if (delivery.testLabel)
            return {written, std::min(written, 1)};
        break;
    case Delivery::Kind::Preview:
    case Delivery::Kind::Printer:
        throw std::logic_error("previews and driver printing are painted by the windows");
    }
    RunResult result{written, 0};
    if (written > 0) {
        for (const int page : pageNumbers)
            result.labels += pages.labelsOn(page);
    }
    return result;
}
