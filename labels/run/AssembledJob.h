#pragma once

#include "LabelDesign.h"
#include "LabelJob.h"
#include "LabelJobDescription.h"
#include "LabelModel.h"
#include "ReportModel.h"
#include "StockCatalogue.h"

#include <QStringList>

#include <memory>
#include <optional>

// A description's project and label job put together once: the report project
// read, or the stock's design made into one, and the rows imported and ordered,
// ready for the label run.
class AssembledJob
{
public:
    // The project, checked: AppError when it cannot be read or designed, an item
    // lies over a label's hole, or its labels hold nothing. A stock is looked up
    // in `catalogue`, the standard one when none is given.
    explicit AssembledJob(const LabelJobDescription &description, std::optional<StockCatalogue> catalogue = {});
    AssembledJob(const AssembledJob &) = delete;
    AssembledJob &operator=(const AssembledJob &) = delete;

    const Report &report() const { return m_project.reportToRun(); }
    // The stock of a stock's or a design's job; none for a model's.
    const LabelStock *stock() const { return m_stock; }
    const LabelJob &job() const { return *m_job; }

    // Imports the description's input and orders it. What the job should hear
    // of a layout's columns (taken from another trial, not kept) is returned.
    QStringList load(const LabelJobDescription &description);

private:
    std::optional<StockCatalogue> m_catalogue;
    const LabelStock *m_stock = nullptr;
    // A stock's job reads the six-field CSV as the strips model does, and deals
    // page by page by the stock's own labels a page.
    std::optional<LabelModel> m_stockModel;
    ProjectModel m_project;
    std::unique_ptr<LabelJob> m_job;
};
