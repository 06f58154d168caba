/*
 * Runs a report project component: it resolves the project file against the current directory,
 * loads it once and keeps it, and finds the named dataset connection among the parent's children.
 * It then builds the pages, asks for output options and hands off to preview, printer or file.
 * OwnerBlocked disables the owning window during printer and file runs and restores its earlier
 * enabled state afterwards.
 */
#include "ReportProject.h"

#include "AppError.h"
#include "DataSetConnection.h"
#include "Dialogs.h"
#include "LabelRenderer.h"
#include "ReportDialogs.h"
#include "ReportOutput.h"
#include "ReportSystem.h"

#include <QDir>
#include <QPointer>
#include <QWidget>

namespace {

// While pages are made the status window keeps events flowing; the owner window's
// commands stay blocked so no second run or load touches the table meanwhile.
class OwnerBlocked
{
public:
    // An owner that is not a QWidget is left alone; the QPointer lets the destructor skip a window
    // that was deleted meanwhile.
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

// Backslashes become slashes, so "relatorios\x.rav" from /home/j resolves to
// /home/j/relatorios/x.rav; cleanPath collapses ".." segments.
QString ReportProject::fullPath() const
{
    QString relative = m_projectFile;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir::current().absoluteFilePath(relative));
}

void ReportProject::open()
{
    // If loading throws, m_project stays empty and the next Execute tries again.
    m_project = loadProjectFile(fullPath());
}

void ReportProject::Execute()
{
    if (!m_project)
        open();
    const Report &report = m_project->reportToRun();
    // Without an engine component the default settings apply.
    const ReportSettings settings = m_engine ? m_engine->settings : ReportSettings();

    const DataSetConnection *rows = nullptr;
    if (!report.connection.isEmpty()) {
        // Like the platform: the connection is one of the owner's components.
        if (parent())
            rows = parent()->findChild<DataSetConnection *>(report.connection);
        if (!rows)
            throw AppError(QStringLiteral("The report \"%1\" takes its rows from the dataset "
                                          "connection \"%2\", which does not exist.")
                               .arg(report.name, report.connection));
    }
    LabelRenderer pages(report, rows);
    // The warning is only shown; the run continues.
    if (const QString warning = pages.nonAsciiWarning(); !warning.isEmpty())
        Dialogs::current().message(warning);

    ReportDialogs &dialogs = ReportDialogs::current();
    const std::optional<OutputOptions> options = dialogs.outputOptions(settings, pages.labelCount());
    // An empty result means the dialog was cancelled, which is a normal return.
    if (!options)
        return;
    // The reorder callback runs before the pages learn the start place, so rows are dealt again
    // from that label first.
    if (m_reorder)
        m_reorder(options->firstPlace);
    pages.setFirstPlace(options->firstPlace);
    switch (options->destination) {
    case ReportSettings::Destination::Preview:
        dialogs.preview(pages, settings);
        break;
    case ReportSettings::Destination::Printer: {
        const OwnerBlocked blocked(parent());
        printReport(pages, settings, *options);
        break;
    }
    case ReportSettings::Destination::File: {
        const OwnerBlocked blocked(parent());
        fileReport(pages, settings, *options);
        break;
    }
    }
}
