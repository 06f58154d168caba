#include "LabelPrinter.h"

#include "RawPrinter.h"
#include "ZplWriter.h"

#include <algorithm>

int sendToLabelPrinter(const LabelPrinterJob &job, const PageSource &pages, const QList<int> &pageNumbers,
                       const PageCallback &onPage)
{
    ZplWriter zpl(pages, job.dpi, job.copies, job.offset);
    zpl.setPrinterSettings(job.settings);
    zpl.setTestLabel(job.testLabel);
    RawPrintJob queue(job.queue, job.title);
    int sent = 0;
    for (const int page : pageNumbers) {
        if (page < 1 || page > pages.pageCount())
            continue;
        if (!zpl.write(queue, page, page, onPage))
            return 0; // the unfinished job is cancelled
        ++sent;
        if (job.testLabel)
            break;
        // Each write starts a job of its own to the writer: the settings go with
        // the first label only.
        zpl.setPrinterSettings({});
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
