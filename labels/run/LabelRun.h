#pragma once

#include "AppError.h"
#include "Delivery.h"
#include "LabelRenderer.h"
#include "LabelRows.h"
#include "PageSink.h"

#include <QStringList>

#include <optional>

class LabelJob;
class LabelStock;

// "1 label", "2 labels": what a run says it made.
QString counted(int count, const char *noun);

// A first place beyond the page the labels are laid out on.
class StartBeyondPage : public AppError
{
public:
    StartBeyondPage(int start, const QString &page);

    int start;
    QString page; // the stock "Avery L7160" holds 21 labels a page
};

// What a delivery made.
struct RunResult
{
    int pages = 0;  // 0: abandoned
    int labels = 0; // on those pages

    // "12 labels on 2 pages"; a roll's, whose page is one label, "60 labels".
    QString counted(int labelsPerPage) const;
};

// One label run, the same for a job window and mirant-batch: the job checked
// against the report once (the connection and its columns, the places a
// page-by-page dealing needs, every barcode), the rows dealt from the first place
// and laid out, the writer picked in one place.
class LabelRun
{
public:
    // The job's rows, in the order it was given, from the connection its model
    // names. AppError when the report cannot run over them.
    LabelRun(const Report &report, const LabelJob &job);
    LabelRun(const LabelRun &) = delete;
    LabelRun &operator=(const LabelRun &) = delete;

    // The checks a job passes before its labels go anywhere. A file to be written
    // that is one of `inputs` (the plots, the project or design read): AppError,
    // nothing written.
    static void requireOutputApart(const Delivery &delivery, const QStringList &inputs);
    // A first place the page does not hold: StartBeyondPage, naming the stock of
    // a stock's or a design's job, else the report.
    static void requireStartOnPage(const Report &report, const LabelStock *stock, int firstPlace);
    // A job without labels is a failure, not an empty file: AppError naming the
    // input. mirant-batch's only: a window shows an empty table's empty report,
    // and a new, empty project's.
    void requireLabels(const QString &input, const Delivery &delivery) const;

    const Report &report() const { return m_report; }
    LabelCount labelCount() const { return m_pages->labelCount(); }
    // What a job dealt page by page for cut sheets is told before it goes to a
    // roll as ZPL (a label printer's or a file's, not its preview): its labels
    // come in that dealt order, not one plot after the next. Empty otherwise.
    QString rollOrderWarning(const Delivery &delivery) const;
    // What the job should know before anything is chosen, its import's warnings
    // first, one line each.
    const QStringList &warnings() const { return m_warnings; }

    // Keeps the printer's choices the delivery names (keepPrinterChoices), then
    // places the labels from the delivery's first place; a job dealt page by page
    // is laid out anew over rows dealt from there. AppError when a barcode is
    // too fine for the medium, by the one rule (Printability): paper, or a label
    // printer's head at the delivery's dpi; what is printable but doubtful is
    // returned. Previews only warn.
    QStringList start(const Delivery &delivery);
    // Why the last start's labels may only be looked at (a preview of barcodes
    // the rule stops); empty when they may be printed.
    const QString &stopped() const { return m_stopped; }
    // The layout, ready once started: the preview and the driver's pages read it.
    const LabelRenderer &pages() const { return *m_pages; }

    // The one place a delivery's writer is picked: a file written, a raw job sent,
    // or the pages handed to the sink (previews, driver printing), which only a
    // window has. Nothing is counted of what the sink takes.
    RunResult deliver(const Delivery &delivery, const PageCallback &onPage = {}, PageSink *sink = nullptr) const;
    // The same over pages a preview holds.
    static RunResult deliver(const LabelRenderer &pages, const Delivery &delivery, const PageCallback &onPage = {},
                             PageSink *sink = nullptr);

private:
    // The job's rows where the report reads its model's connection; none for a
    // report without one. AppError when it names another.
    const RowSource *checkedRows(const RowSource &rows) const;
    // What would make the job's unprintable barcodes print.
    BarcodeRemedies remedies(const QList<LabelRenderer::FineBarcode> &unprintable, const Delivery &delivery) const;
    // From the job's rows dealt from `firstPlace`.
    void layOut(int firstPlace);

    Report m_report;
    const LabelJob &m_job;
    std::optional<LabelRows> m_jobRows;
    int m_dealtFrom = 1;
    std::optional<LabelRenderer> m_pages;
    QStringList m_warnings;
    QString m_stopped;
};
