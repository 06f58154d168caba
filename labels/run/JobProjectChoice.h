#pragma once

#include "JobDesign.h"
#include "LabelModel.h"
#include "ReportModel.h"

#include <QString>

#include <optional>

class StockCatalogue;

// What a job window's runs are made with, as its design menu chose it: the
// model's own report project or a saved design's, and the model its job deals
// with, by that project's labels a page.
class JobProjectChoice
{
public:
    explicit JobProjectChoice(const LabelModel &model);
    JobProjectChoice(const JobProjectChoice &) = delete;
    JobProjectChoice &operator=(const JobProjectChoice &) = delete;

    JobDesign &design() { return m_design; }
    const JobDesign &design() const { return m_design; }
    // The model as the job deals it page by page.
    const LabelModel &jobModel() const { return m_jobModel; }

    // The chosen design's project; none for the model's own, or when the design
    // cannot be used: it is given up for the model's own, and `refused` says why.
    std::optional<ProjectModel> usableDesign(const StockCatalogue &catalogue, QString &refused);

    struct ForRun
    {
        bool pagesChanged = false; // the job deals by another number a page
        QString refused;           // why a chosen design was given up
    };
    // The choice read again before a run: afterwards design() is the one it runs.
    ForRun forRun(const StockCatalogue &catalogue);

private:
    const LabelModel &m_model;
    LabelModel m_jobModel;
    JobDesign m_design;
};
