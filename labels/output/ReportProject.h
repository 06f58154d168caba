#pragma once

#include "ReportModel.h"

#include <QObject>
#include <QString>

#include <optional>

class LabelJob;
class ReportSystem;
struct LabelJobDescription;

// The report project component of a job window ("RvPrjetqinicio", "RvProject1",
// "RvPrjLenziMatricial"): it keeps the model's project open between runs and
// shows a run of the job its window describes:
//
//   auto *p = new ReportProject(this);
//   p->setObjectName("RvPrjetqinicio");
//   p->setEngine(RvSystem1);            // or leave none: built-in run engine
//   ...
//   guarded([&] { p->Execute(description, job); });
//
// The description's project file ("relatorios\\relatorio_etiq_inicio.rav") opens at
// the first Execute that finds it, relative to the current directory at that
// moment ("\" and "/" both separate folders), and stays open: later runs don't
// reread it. A missing file raises AppError
// "The following reporting project does not exist:\r\"<full path>\"" and leaves the
// project closed, so the next run looks again.
class ReportProject : public QObject
{
    Q_OBJECT
public:
    explicit ReportProject(QObject *parent = nullptr);

    ReportSystem *engine() const { return m_engine; }
    void setEngine(ReportSystem *engine) { m_engine = engine; }

    bool isOpen() const { return m_project.has_value(); }

    // A report run of the window's job, imported and ordered as it was loaded:
    // the job assembled from the description (AssembledJob) -> LabelRun -> output
    // dialog -> the delivery it returns -> the run's writer, or this window's page
    // sink (ReportSink) for the preview and the driver's pages.
    // Returns when the output is finished or abandoned; a cancelled dialog is a
    // normal return. Errors raise AppError. The table's current record is untouched.
    void Execute(const LabelJobDescription &description, const LabelJob &job);

private:
    ReportSystem *m_engine = nullptr;
    std::optional<ProjectModel> m_project;
};
