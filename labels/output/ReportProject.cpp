#include "ReportProject.h"

#include "AssembledJob.h"
#include "Dialogs.h"
#include "LabelRun.h"
#include "ReportDialogs.h"
#include "ReportOutput.h"
#include "ReportSystem.h"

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

void ReportProject::Execute(const LabelJobDescription &description, const LabelJob &job)
{
    const AssembledJob assembled(description, job, m_project);
    LabelRun run(assembled.report(), assembled.job());
    const ReportSettings settings = m_engine ? m_engine->settings : ReportSettings();

    ReportSink sink(settings);
    // The job's warnings, its rows' and its medium's, in one box.
    const auto start = [&](const Delivery &to) {
        if (const QStringList warnings = run.warnings() + run.start(to); !warnings.isEmpty())
            Dialogs::current().message(warnings.join(QStringLiteral("\n\n")));
        sink.setStopped(run.stopped());
    };
    const std::optional<Delivery> delivery =
        ReportDialogs::current().outputOptions(settings, run.labelCount(), [&](const Delivery &test) {
            start(test);
            const OwnerBlocked blocked(parent());
            sink.deliver(run.pages(), test);
        });
    if (!delivery)
        return;
    LabelRun::requireOutputApart(*delivery, description.readFiles());
    LabelRun::requireStartOnPage(assembled.report(), assembled.stock(), delivery->firstPlace);
    if (const QString warning = run.rollOrderWarning(*delivery);
        !warning.isEmpty()
        && !Dialogs::current().confirm(warning + QStringLiteral(" Print them on the roll anyway?"), Dialogs::Preselect::No))
        return;
    start(*delivery);
    // Previews leave the window as it is.
    std::optional<OwnerBlocked> blocked;
    if (!delivery->isPreview())
        blocked.emplace(parent());
    sink.deliver(run.pages(), *delivery);
}
