#include "JobProjectChoice.h"

#include "AppError.h"

#include <utility>

JobProjectChoice::JobProjectChoice(const LabelModel &model)
    : m_model(model)
    , m_jobModel(model)
    , m_design(model)
{
}

std::optional<ProjectModel> JobProjectChoice::usableDesign(const StockCatalogue &catalogue, QString &refused)
{
    if (m_design.isModelsOwn())
        return std::nullopt;
    try {
        return m_design.project(catalogue);
    } catch (const AppError &e) {
        refused = e.message() + QStringLiteral("\nThe labels are made with the model's own design.");
        m_design.choose({});
        return std::nullopt;
    }
}

JobProjectChoice::ForRun JobProjectChoice::forRun(const StockCatalogue &catalogue)
{
    ForRun run;
    run.project = usableDesign(catalogue, run.refused);
    const int perPage = run.project ? run.project->reportToRun().labelsPerPage() : m_model.labelsPerPage;
    // The model's own is read from its file again once a design has taken its place.
    const bool wasDesigned = std::exchange(m_designInProject, run.project.has_value());
    run.projectChanged = run.project || wasDesigned;
    run.pagesChanged = std::exchange(m_jobModel.labelsPerPage, perPage) != perPage;
    return run;
}
