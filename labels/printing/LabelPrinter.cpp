#include "LabelPrinter.h"

#include "RawPrinter.h"
#include "ZplWriter.h"

#include <algorithm>

int sendToLabelPrinter(const LabelPrinterJob &job, const PageSource &pages, const QList<int> &pageNumbers,
                       const PageCallback &onPage)
{
    const ZplWriter zpl(pages, job.dpi, job.copies, job.offset);
    RawPrintJob queue(job.queue, job.title);
    int sent = 0;
    for (const int page : pageNumbers) {
        if (page < 1 || page > pages.pageCount())
            continue;
        if (!zpl.write(queue, page, page, onPage))
            return 0; // the unfinished job is cancelled
        ++sent;
    }
    queue.finish();
    return sent;
}

int sendToLabelPrinter(const LabelPrinterJob &job, const PageSource &pages, int firstPage, int lastPage,
                       const PageCallback &onPage)
{
    QList<int> pageNumbers;
    for (int page = std::max(1, firstPage); page <= std::min(pages.pageCount(), lastPage); ++page)
        pageNumbers.append(page);
    return sendToLabelPrinter(job, pages, pageNumbers, onPage);
}
