#pragma once

#include "Delivery.h"
#include "LabelRenderer.h"

#include <QStringList>

#include <optional>

class DataSetConnection;
class LabelJob;

// What a delivery made.
struct RunResult
{
    int pages = 0;  // 0: abandoned
    int labels = 0; // on those pages
};

// One label run, the same for a job window and mirant-batch: the job checked
// against the report once (the connection and its columns, the places a
// page-by-page dealing needs, every barcode), the first place dealt once, the
// layout built once, the writer picked in one place.
class LabelRun
{
public:
    // The rows of `connection`, null when the report's owner offers none. A job,
    // where there is one, is dealt again from the first place when its order needs
    // it. AppError when the report cannot run over these rows.
    LabelRun(const Report &report, const DataSetConnection *connection, LabelJob *job = nullptr);
    LabelRun(const LabelRun &) = delete;
    LabelRun &operator=(const LabelRun &) = delete;

    const Report &report() const { return m_report; }
    LabelCount labelCount() const { return m_pages->labelCount(); }
    // The job is dealt page by page for cut sheets: on a roll its labels come in
    // that dealt order, not one plot after the next.
    bool dealtForSheets() const;
    // What the job should know before anything is chosen, its import's warnings
    // first, one line each.
    const QStringList &warnings() const { return m_warnings; }

    // Deals the labels from the delivery's first place. AppError when a barcode is
    // too fine for the medium; what is printable but doubtful is returned.
    QStringList start(const Delivery &delivery);
    // The layout, ready once started: the preview and the driver's pages read it.
    const LabelRenderer &pages() const { return *m_pages; }

    // Writes the file or sends the raw job of a file or label-printer delivery
    // (the windows paint previews and driver printing themselves).
    RunResult deliver(const Delivery &delivery, const PageCallback &onPage = {}) const;
    // The same writers over pages a preview holds.
    static RunResult deliver(const LabelRenderer &pages, const Delivery &delivery, const PageCallback &onPage = {});

private:
    Report m_report;
    LabelJob *m_job;
    std::optional<LabelRenderer> m_pages;
    QStringList m_warnings;
};
