/*
 * Puts together the report project and the label job a run needs from a LabelJobDescription. The
 * project comes either from designed(), which turns a catalogue stock or a design file into a
 * project over the job's connection, or from the report project file that projectPath() resolves.
 * The first constructor owns an empty LabelJob that load() must fill; the second borrows a job a
 * window has already loaded and reuses a project cached in `kept`. loadInto is the shared
 * import-and-order step, and requireDesignColumns checks a design file's fields against the
 * imported table's columns.
 */
#include "AssembledJob.h"

#include "AppError.h"
#include "DesignFile.h"
#include "DesignHoles.h"
#include "LayoutMappings.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

// The order of precedence is: design file, then project file, then the model's own project, and
// the model's own only when no stock is named; a stock's default design gives an empty path.
QString LabelJobDescription::projectPath() const
{
    // "\" and "/" both separate folders: a model's project file is written as
    // the job windows have always named it.
    const auto full = [](QString file) {
        // For example, with /work as the current directory, "relatorios\a.rav" becomes
        // "/work/relatorios/a.rav"; cleanPath also removes "." and ".." segments.
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return QDir::cleanPath(QDir::current().absoluteFilePath(file));
    };
    // A design file is made absolute as it stands, without the backslash replacement used for
    // projectFile.
    if (!designFile.isEmpty())
        return QFileInfo(designFile).absoluteFilePath();
    if (!projectFile.isEmpty())
        return full(projectFile);
    if (model && stock.isEmpty())
        return programFolder() + QStringLiteral("relatorios/") + model->projectFileName();
    return {};
}

QStringList LabelJobDescription::readFiles() const
{
    // The input always comes first; the project is added only when projectPath() names one.
    QStringList files{QFileInfo(input).absoluteFilePath()};
    if (const QString project = projectPath(); !project.isEmpty())
        files << project;
    return files;
}

AssembledJob::AssembledJob(const LabelJobDescription &description, std::optional<StockCatalogue> catalogue)
    : m_catalogue(std::move(catalogue))
{
    // designed() must run before jobModel() is used, because designed() may set m_stockModel,
    // which jobModel() prefers over the description's model.
    std::optional<ProjectModel> design = designed(description);
    const bool isDesigned = design.has_value();
    m_project = isDesigned ? std::move(*design) : loadProjectFile(description.projectPath());
    // A job without labels is a failure, not an empty file or a blank page.
    if (report().labelItems.isEmpty() || report().labelsPerPage() == 0)
        throw AppError(QStringLiteral("The %1 \"%2\" has no label on it; nothing was %3.")
                           .arg(isDesigned ? "label design" : "report project",
                                QDir::toNativeSeparators(description.projectPath()),
                                description.delivery.kind == Delivery::Kind::LabelPrinter ? "sent" : "written"));
    // The job is built on the stock model or the description's model and stays empty until load()
    // imports into it.
    m_ownJob = std::make_unique<LabelJob>(jobModel(description));
    // m_job points at the owned job so that job() works the same way for both constructors.
    m_job = m_ownJob.get();
}

AssembledJob::AssembledJob(const LabelJobDescription &description, const LabelJob &loaded,
                           std::optional<ProjectModel> &kept)
    : m_job(&loaded)
{
    // A design is read again at every construction. Clearing kept forces the model's own project
    // to be read fresh on the next run that has no design.
    if (std::optional<ProjectModel> design = designed(description)) {
        kept.reset();
        m_project = std::move(*design);
        // The borrowed job already holds rows, so the columns are checked at once; the first
        // constructor checks them in load() instead.
        requireDesignColumns(description);
        return;
    }
    // The model's own project is read from file only once and then copied into m_project on each
    // run.
    if (!kept)
        kept = loadProjectFile(description.projectPath());
    m_project = *kept;
}

std::optional<ProjectModel> AssembledJob::designed(const LabelJobDescription &description)
{
    if (description.stock.isEmpty() && description.designFile.isEmpty())
        return std::nullopt;
    // The standard catalogue is created only when a stock or design needs it and no catalogue was
    // passed in.
    if (!m_catalogue)
        m_catalogue = StockCatalogue::standard();
    LabelDesign design;
    if (!description.designFile.isEmpty()) {
        design = loadDesignFile(description.projectPath());
        m_stock = &m_catalogue->require(design.stock);
        // m_design is set only for a design file, so requireDesignColumns checks design files and
        // never a stock's default design.
        m_design = design;
    } else {
        m_stock = &m_catalogue->require(description.stock);
        design = defaultDesign(*m_stock);
    }
    // The hole check comes before the project is built, so a design that prints over a hole fails
    // before any job model is made.
    requireClearOfHoles(design, *m_stock);
    // Without a model, the job uses a stock-specific model whose labels a page come from the
    // stock; this is what lets jobModel() work when description.model is null.
    if (!description.model)
        m_stockModel = LabelModel{.name = m_stock->name(), .tableName = QStringLiteral("cdsDesign"), .projectFile = {},
                                  .connectionName = QStringLiteral("RvDataSetConnDesign"),
                                  .labelsPerPage = m_stock->labelsPerPage()};
    return designedProject(design, *m_catalogue, jobModel(description).connectionName);
}

void AssembledJob::requireDesignColumns(const LabelJobDescription &description) const
{
    if (!m_design)
        return;
    QStringList used;
    for (const DesignText &text : m_design->texts)
        used << text.field;
    if (m_design->symbol)
        used << m_design->symbol->field;
    const QList<ConnectionColumn> offered = tableColumns(m_job->table());
    QStringList missing;
    for (const QString &column : used) {
        // An empty field counts as present, names compare case-insensitively, and each missing
        // name is listed once. For example, with fields {"Plot", "plot", "Rep"} and columns
        // {"PLOT"}, only "Rep" is missing.
        const bool has = column.isEmpty() || std::any_of(offered.cbegin(), offered.cend(), [&](const ConnectionColumn &c) {
            return c.name.compare(column, Qt::CaseInsensitive) == 0;
        });
        if (!has && !missing.contains(column))
            missing << column;
    }
    if (missing.isEmpty())
        return;
    for (QString &column : missing)
        column = u'"' + column + u'"';
    const QString input = description.input.isEmpty() ? QStringLiteral("the job's plots")
                                                       : u'"' + QDir::toNativeSeparators(QFileInfo(description.input).absoluteFilePath()) + u'"';
    throw AppError(QStringLiteral("The label design \"%1\" prints the column%2 %3, which %4 does not have; nothing was printed. "
                                  "Choose another field for %5 in the design window, or use an input that has %6.")
                       .arg(QDir::toNativeSeparators(description.projectPath()), missing.size() == 1 ? QString() : QStringLiteral("s"),
                            missing.join(QStringLiteral(", ")), input, missing.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                            missing.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
}

const LabelModel &AssembledJob::jobModel(const LabelJobDescription &description) const
{
    // When there is no stock model, description.model must be non-null.
    return m_stockModel ? *m_stockModel : *description.model;
}

QStringList AssembledJob::load(const LabelJobDescription &description)
{
    // This works only on a job built by the first constructor; after the second, m_ownJob is null.
    const QStringList notes = loadInto(*m_ownJob, description);
    requireDesignColumns(description);
    return notes;
}

QStringList AssembledJob::loadInto(LabelJob &job, const LabelJobDescription &description, const ShownLayout *shown,
                                   const OrderGauge &gauge)
{
    QStringList notes;
    const QString input = QFileInfo(description.input).absoluteFilePath();
    if (description.layout) {
        std::optional<TrialLayout> read;
        // The freshly read layout is kept in `read` so that the `layout` reference below stays
        // valid.
        if (!shown)
            read = LayoutReader::read(input);
        const TrialLayout &layout = shown ? shown->layout : *read;
        const LayoutProposal proposal = shown ? shown->proposal : LayoutMappings::proposed(layout, input);
        // Columns the person gave override the proposal's mapping role by role.
        const ColumnMapping mapping = description.columns.over(proposal.mapping);
        job.importLayout(layout, mapping, input);
        // The borrowed-mapping note is skipped when a dialog already showed the proposal.
        if (proposal.fromOtherTrial && !shown)
            notes << proposal.note;
        // Labels can still be made where the mapping cannot be kept.
        try {
            // A failure to remember the mapping becomes a returned note instead of stopping the
            // import.
            if (description.rememberColumns)
                LayoutMappings::remember(LayoutMappings::trialOf(layout, input, mapping), layout.columns(), mapping);
        } catch (const AppError &e) {
            notes << e.message();
        }
    } else {
        job.import(input);
    }
    // Both import paths end here, so every job is ordered as the description says; the gauge's
    // callbacks are passed through unchanged.
    job.order(description.order, gauge.maximum, gauge.step);
    return notes;
}
