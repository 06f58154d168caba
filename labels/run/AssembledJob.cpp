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
    if (!projectFile.isEmpty())
        return QFileInfo(projectFile).absoluteFilePath();
    if (!designFile.isEmpty())
        return QFileInfo(designFile).absoluteFilePath();
    if (model && stock.isEmpty())
        return programFolder() + QStringLiteral("relatorios/") + model->projectFileName();
    return {};
}

AssembledJob::AssembledJob(const LabelJobDescription &description, std::optional<StockCatalogue> catalogue)
    : m_catalogue(std::move(catalogue))
{
    const QString projectPath = description.projectPath();
    const bool designed = !description.stock.isEmpty() || !description.designFile.isEmpty();
    LabelDesign design;
    if (designed) {
        if (!m_catalogue)
            m_catalogue = StockCatalogue::standard();
        if (!description.designFile.isEmpty()) {
            design = loadDesignFile(projectPath);
            m_stock = &m_catalogue->require(design.stock);
        } else {
            m_stock = &m_catalogue->require(description.stock);
            design = defaultDesign(*m_stock);
        }
        requireClearOfHoles(design, *m_stock);
        m_stockModel = LabelModel{.name = m_stock->name(), .tableName = QStringLiteral("cdsDesign"), .projectFile = {},
                                  .connectionName = QStringLiteral("RvDataSetConnDesign"),
                                  .labelsPerPage = m_stock->labelsPerPage()};
    }
    const LabelModel &model = m_stockModel ? *m_stockModel : *description.model;
    m_project = designed ? designedProject(design, *m_catalogue, model.connectionName) : loadProjectFile(projectPath);
    // A job without labels is a failure, not an empty file or a blank page.
    if (report().labelItems.isEmpty() || report().labelsPerPage() == 0)
        throw AppError(QStringLiteral("The %1 \"%2\" has no label on it; nothing was %3.")
                           .arg(designed ? "label design" : "report project", QDir::toNativeSeparators(projectPath),
                                description.delivery.kind == Delivery::Kind::LabelPrinter ? "sent" : "written"));
    m_job = std::make_unique<LabelJob>(model);
}

QStringList AssembledJob::load(const LabelJobDescription &description)
{
    QStringList notes;
    const QString input = QFileInfo(description.input).absoluteFilePath();
    if (description.layout) {
        const TrialLayout layout = LayoutReader::read(input);
        const LayoutProposal proposal = LayoutMappings::proposed(layout, input);
        const ColumnMapping mapping = description.columns.over(proposal.mapping);
        m_job->importLayout(layout, mapping, input);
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
        m_job->import(input);
    }
    m_job->order(description.order);
    return notes;
}
