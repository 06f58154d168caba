#pragma once

#include "LabelDesign.h"
#include "LabelJob.h"
#include "LabelJobDescription.h"
#include "LabelModel.h"
#include "LayoutMappings.h"
#include "ReportModel.h"
#include "StockCatalogue.h"
#include "TrialLayout.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// A description's project and label job put together in one place for both
// programs: the report project read, or the design made into one, and the rows
// imported and ordered, ready for the label run.
class AssembledJob
{
public:
    // mirant-batch's: a job of its own, imported by load(). The project, checked:
    // AppError when it cannot be read or designed, an item lies over a label's
    // hole, or its labels hold nothing. A stock is looked up in `catalogue`, the
    // standard one when none is given.
    explicit AssembledJob(const LabelJobDescription &description, std::optional<StockCatalogue> catalogue = {});
    // A job window's: the job it imported and ordered as it was loaded, and the
    // model's own project kept open in `kept` from the first run that finds its
    // file; a design is read at every run, and the model's own is read again
    // after it. AppError when the project cannot be read or designed.
    AssembledJob(const LabelJobDescription &description, const LabelJob &loaded, std::optional<ProjectModel> &kept);
    AssembledJob(const AssembledJob &) = delete;
    AssembledJob &operator=(const AssembledJob &) = delete;

    const Report &report() const { return m_project.reportToRun(); }
    // The stock of a stock's or a design's job; none for a model's.
    const LabelStock *stock() const { return m_stock; }
    const LabelJob &job() const { return *m_job; }

    // Imports the description's input into a job of its own and orders it
    // (loadInto). AppError too when a design prints columns the rows lack.
    QStringList load(const LabelJobDescription &description);

    // A layout read already, with the proposal a person saw in the mapping dialog.
    struct ShownLayout
    {
        const TrialLayout &layout;
        const LayoutProposal &proposal;
    };
    // Page by page's progress: the maximum once, then a step per record.
    struct OrderGauge
    {
        std::function<void(int maximum)> maximum;
        std::function<void()> step;
    };
    // The one way both programs fill a job: the description's input imported
    // into `job` (a six-field CSV, or a trial layout with the columns given over
    // those remembered or usual), then ordered as the description says. Columns
    // a person gave (rememberColumns) are remembered for the layout's columns.
    // What the job should hear of a layout's columns is returned: taken from
    // another trial where no dialog showed it, or not kept. AppError, the job
    // unchanged, when the input is refused.
    static QStringList loadInto(LabelJob &job, const LabelJobDescription &description, const ShownLayout *shown = nullptr,
                                const OrderGauge &gauge = {});

private:
    // The stock's or design's project over `model`'s connection, or none for a model's own.
    std::optional<ProjectModel> designed(const LabelJobDescription &description);
    const LabelModel &jobModel(const LabelJobDescription &description) const;
    // A design file prints only columns its job's rows have: AppError naming the
    // design and the columns it lacks.
    void requireDesignColumns(const LabelJobDescription &description) const;

    std::optional<StockCatalogue> m_catalogue;
    std::optional<LabelDesign> m_design; // a design file's
    const LabelStock *m_stock = nullptr;
    // A stock's job reads the six-field CSV as the strips model does, and deals
    // page by page by the stock's own labels a page.
    std::optional<LabelModel> m_stockModel;
    ProjectModel m_project;
    std::unique_ptr<LabelJob> m_ownJob;
    const LabelJob *m_job = nullptr;
};
