#include "AssembledJob.h"

#include "AppError.h"
#include "DesignFile.h"
#include "DesignHoles.h"
#include "LayoutMappings.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

QString LabelJobDescription::projectPath() const
{
    // "\" and "/" both separate folders: a model's project file is written as
    // the job windows have always named it.
    const auto full = [](QString file) {
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return QDir::cleanPath(QDir::current().absoluteFilePath(file));
    };
    if (!designFile.isEmpty())
        return QFileInfo(designFile).absoluteFilePath();
    if (!projectFile.isEmpty())
        return full(projectFile);
    if (model && stock.isEmpty())
        return programFolder() + QStringLiteral("relatorios/") + model->projectFileName();
    return {};
}

AssembledJob::AssembledJob(const LabelJobDescription &description, std::optional<StockCatalogue> catalogue)
    : m_catalogue(std::move(catalogue))
{
    std::optional<ProjectModel> design = designed(description);
    const bool isDesigned = design.has_value();
    m_project = isDesigned ? std::move(*design) : loadProjectFile(description.projectPath());
    // A job without labels is a failure, not an empty file or a blank page.
    if (report().labelItems.isEmpty() || report().labelsPerPage() == 0)
        throw AppError(QStringLiteral("The %1 \"%2\" has no label on it; nothing was %3.")
                           .arg(isDesigned ? "label design" : "report project",
                                QDir::toNativeSeparators(description.projectPath()),
                                description.delivery.kind == Delivery::Kind::LabelPrinter ? "sent" : "written"));
    m_ownJob = std::make_unique<LabelJob>(jobModel(description));
    m_job = m_ownJob.get();
}

AssembledJob::AssembledJob(const LabelJobDescription &description, const LabelJob &loaded,
                           std::optional<ProjectModel> &kept)
    : m_job(&loaded)
{
    if (std::optional<ProjectModel> design = designed(description)) {
        kept.reset();
        m_project = std::move(*design);
        return;
    }
    if (!kept)
        kept = loadProjectFile(description.projectPath());
    m_project = *kept;
}

std::optional<ProjectModel> AssembledJob::designed(const LabelJobDescription &description)
{
    if (description.stock.isEmpty() && description.designFile.isEmpty())
        return std::nullopt;
    if (!m_catalogue)
        m_catalogue = StockCatalogue::standard();
    LabelDesign design;
    if (!description.designFile.isEmpty()) {
        design = loadDesignFile(description.projectPath());
        m_stock = &m_catalogue->require(design.stock);
    } else {
        m_stock = &m_catalogue->require(description.stock);
        design = defaultDesign(*m_stock);
    }
    requireClearOfHoles(design, *m_stock);
    if (!description.model)
        m_stockModel = LabelModel{.name = m_stock->name(), .tableName = QStringLiteral("cdsDesign"), .projectFile = {},
                                  .connectionName = QStringLiteral("RvDataSetConnDesign"),
                                  .labelsPerPage = m_stock->labelsPerPage()};
    return designedProject(design, *m_catalogue, jobModel(description).connectionName);
}

const LabelModel &AssembledJob::jobModel(const LabelJobDescription &description) const
{
    return m_stockModel ? *m_stockModel : *description.model;
}

QStringList AssembledJob::load(const LabelJobDescription &description)
{
    QStringList notes;
    const QString input = QFileInfo(description.input).absoluteFilePath();
    if (description.layout) {
        const TrialLayout layout = LayoutReader::read(input);
        const LayoutProposal proposal = LayoutMappings::proposed(layout, input);
        const ColumnMapping mapping = description.columns.over(proposal.mapping);
        m_ownJob->importLayout(layout, mapping, input);
        if (proposal.fromOtherTrial)
            notes << proposal.note;
        // Labels can still be made where the mapping cannot be kept.
        try {
            if (description.rememberColumns)
                LayoutMappings::remember(LayoutMappings::trialOf(layout, input, mapping), layout.columns(), mapping);
        } catch (const AppError &e) {
            notes << e.message();
        }
    } else {
        m_ownJob->import(input);
    }
    m_ownJob->order(description.order);
    return notes;
}
