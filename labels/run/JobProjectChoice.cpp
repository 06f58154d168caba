/*
 * Holds a job window's design choice together with a copy of the model whose labelsPerPage follows
 * the project each run uses. usableDesign builds the chosen design's project, or on AppError falls
 * back to the model's own and clears the saved choice; forRun calls it and brings the copy's
 * labels a page into line.
 */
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
        // Clearing the choice also removes it from the settings, so the next job starts with the
        // model's own project.
        m_design.choose({});
        return std::nullopt;
    }
}

JobProjectChoice::ForRun JobProjectChoice::forRun(const StockCatalogue &catalogue)
{
    ForRun run;
    const std::optional<ProjectModel> project = usableDesign(catalogue, run.refused);
    const int perPage = project ? project->reportToRun().labelsPerPage() : m_model.labelsPerPage;
    // For example, a model with 11 labels a page and a design with 12 gives pagesChanged true; a
    // later run on the same design gives false.
    run.pagesChanged = std::exchange(m_jobModel.labelsPerPage, perPage) != perPage;
    return run;
}
