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
    m_pages.emplace(m_report, checkedConnection(m_report, connection));
    if (const QString warning = m_pages->nonAsciiWarning(); !warning.isEmpty())
        m_warnings.append(warning);
}

QStringList LabelRun::start(const Delivery &delivery)
{
    if (m_job)
        m_job->startAt(delivery.firstPlace);
    m_pages->setFirstPlace(delivery.firstPlace);
    return {};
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
                                      delivery.printerOffset},
                                     pages, pageNumbers, onPage);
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
