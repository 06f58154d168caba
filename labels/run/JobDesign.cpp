/*
 * Keeps, per label model, the design file a job window prints with, stored in MirantSettings under
 * "JobDesigns/" plus the model's name. The constructor reads the saved path, choose() updates both
 * the member and the stored value, and project() turns a chosen file into a checked ProjectModel
 * over the model's connection.
 */
#include "JobDesign.h"

#include "AppError.h"
#include "DesignHoles.h"
#include "DesignFile.h"
#include "LabelDesign.h"
#include "MirantSettings.h"

#include <QDir>
#include <QFileInfo>

// m_model is declared before m_file, so it is already bound when key() is called in m_file's
// initializer.
JobDesign::JobDesign(const LabelModel &model)
    : m_model(model)
    , m_file(MirantSettings().value(key()).toString())
{
}

QString JobDesign::key() const
{
    return QStringLiteral("JobDesigns/") + m_model.name;
}

QString JobDesign::name() const
{
    return QFileInfo(m_file).completeBaseName();
}

void JobDesign::choose(const QString &file)
{
    // The path is stored absolute so that a later change of current directory still finds it; an
    // empty choice removes the key instead of storing an empty value.
    m_file = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
    MirantSettings settings;
    if (m_file.isEmpty())
        settings.remove(key());
    else
        settings.setValue(key(), m_file);
}

std::optional<ProjectModel> JobDesign::project(const StockCatalogue &catalogue) const
{
    if (isModelsOwn())
        return std::nullopt;
    // The checks run in this order: load, build over the model's connection, hole check against
    // the design's own stock, then the empty-labels check.
    const LabelDesign design = loadDesignFile(m_file);
    ProjectModel project = designedProject(design, catalogue, m_model.connectionName);
    requireClearOfHoles(design, catalogue.require(design.stock));
    // A design with nothing on its labels would print blank ones.
    if (project.reportToRun().labelItems.isEmpty())
        throw AppError(QStringLiteral("The label design \"%1\" has nothing on its labels.")
                           .arg(QDir::toNativeSeparators(m_file)));
    return project;
}
