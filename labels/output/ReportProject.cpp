#include "ReportProject.h"

#include "AppError.h"
#include "DataSetConnection.h"
#include "Dialogs.h"
#include "LabelRun.h"
#include "ReportDialogs.h"
#include "ReportOutput.h"
#include "ReportSystem.h"
#include "ZplWriter.h"

#include <QDir>
#include <QPointer>
#include <QWidget>

namespace {

// While pages are made the status window keeps events flowing; the owner window's
// commands stay blocked so no second run or load touches the table meanwhile.
class OwnerBlocked
{
public:
    explicit OwnerBlocked(QObject *owner)
        : m_window(qobject_cast<QWidget *>(owner))
    {
        if (m_window) {
            m_wasEnabled = m_window->isEnabled();
            m_window->setEnabled(false);
        }
    }
    ~OwnerBlocked()
    {
        if (m_window)
            m_window->setEnabled(m_wasEnabled);
    }

private:
    QPointer<QWidget> m_window;
    bool m_wasEnabled = true;
};

} // namespace

ReportProject::ReportProject(QObject *parent)
    : QObject(parent)
{
}

QString ReportProject::fullPath() const
{
    QString relative = m_projectFile;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir::current().absoluteFilePath(relative));
}

void ReportProject::open()
{
    m_project = loadProjectFile(fullPath());
}

void ReportProject::Execute()
{
    if (!m_project)
        open();
    const Report &report = m_project->reportToRun();
    const ReportSettings settings = m_engine ? m_engine->settings : ReportSettings();

    // The report names its rows by the connection's component name, one of the
    // owner's children: a window's project and connection are found as siblings.
    const DataSetConnection *rows = parent() && !report.connection.isEmpty()
                                        ? parent()->findChild<DataSetConnection *>(report.connection)
                                        : nullptr;
    LabelRun run(report, rows, m_job);
    if (!run.warnings().isEmpty())
        Dialogs::current().message(run.warnings().join(QStringLiteral("\n\n")));

    ReportDialogs &dialogs = ReportDialogs::current();
    const std::optional<Delivery> delivery = dialogs.outputOptions(settings, run.labelCount());
    if (!delivery)
        return;
    if (delivery->isZpl() && !delivery->thermalPreview && run.dealtForSheets()
        && !Dialogs::current().confirm(QStringLiteral("The labels are in page-by-page order, dealt for cut sheets: "
                                                      "a roll prints them in that order, not one plot after the "
                                                      "next. Print them on the roll anyway?"),
                                       Dialogs::Preselect::No))
        return;
    for (const QString &warning : run.start(*delivery))
        Dialogs::current().message(warning);
    if (delivery->thermalPreview) {
        const ZplWriter labels(run.pages(), delivery->dpi, 1, delivery->printerOffset);
        dialogs.thermalPreview(labels, run.pages().pageCount(), settings);
        return;
    }
    const auto deliver = [&](const Delivery &to) { deliverReport(run.pages(), settings, to); };
    if (delivery->kind == Delivery::Kind::Preview) {
        dialogs.preview(run.pages(), settings, deliver);
        return;
    }
    const OwnerBlocked blocked(parent());
    deliver(*delivery);
}
