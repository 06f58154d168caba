#pragma once

#include "PageDescription.h"
#include "ZplWriter.h"

#include <QList>
#include <QPointF>
#include <QString>

// A job for a ZPL label printer, from the output dialog or mirant-batch alike.
struct LabelPrinterJob
{
    QString queue;
    QString title;   // the job's name in the queue
    int dpi = 203;
    int copies = 1;  // of each label
    QPointF offset;  // mm right and down: the printer's own drift made good
    ZplPrinterSettings settings; // darkness, speed, media; unset ones the printer keeps
    bool testLabel = false; // only the first label sent, framed, to try stock and settings
};

// The labels of `pageNumbers` (1-based, sent in this order; numbers outside the
// pages skipped) as ZPL in one raw job to the queue, its driver untouched, every
// field moved by the job's offset. onPage runs before each page; false takes the
// job back whole, so the printer gets nothing. Returns the pages sent, 0 when
// taken back; AppError when the queue refuses the job.
int sendToLabelPrinter(const LabelPrinterJob &job, const PageSource &pages, const QList<int> &pageNumbers,
                       const PageCallback &onPage = {});
// Pages firstPage..lastPage (clamped to the pages there are).
int sendToLabelPrinter(const LabelPrinterJob &job, const PageSource &pages, int firstPage, int lastPage,
                       const PageCallback &onPage = {});
