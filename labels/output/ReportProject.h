#pragma once

#include "ReportModel.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class DataSetConnection;
class LabelJob;
class ReportSystem;

// The report project component of a job window ("RvPrjetqinicio", "RvProject1",
// "RvPrjLenziMatricial"), handed the job whose rows its project reads:
//
//   auto *p = new ReportProject(this);
//   p->setObjectName("RvPrjetqinicio");
//   p->setProjectFile("relatorios\\relatorio_etiq_inicio.rav");
//   p->setEngine(RvSystem1);            // or leave none: built-in run engine
//   p->setJob(&job);
//   ...
//   guarded([&] { p->Execute(); });
//
// The project opens at the first Execute that finds its file, relative to the
// current directory at that moment ("\" and "/" both separate folders), and stays
// open: later runs don't reread it. A missing file raises AppError
// "The following reporting project does not exist:\r\"<full path>\"" and leaves the
// project closed, so the next run looks again.
class ReportProject : public QObject
{
    Q_OBJECT
public:
    explicit ReportProject(QObject *parent = nullptr);

    const QString &projectFile() const { return m_projectFile; }
    void setProjectFile(const QString &file) { m_projectFile = file; }
    ReportSystem *engine() const { return m_engine; }
    void setEngine(ReportSystem *engine) { m_engine = engine; }

    // The job whose rows the project reads, through the connection its model
    // names: a run deals it from the label the output dialog starts at, and
    // checks its order against the pages.
    void setJob(const LabelJob *job) { m_job = job; }
    // Or a connection's rows as they stand, without a job.
    void setConnection(const DataSetConnection *connection) { m_connection = connection; }

    bool isOpen() const { return m_project.has_value(); }
    // Runs a project made elsewhere (a label design's) in place of the file's;
    // none opens the file again at the next run.
    void setProject(std::optional<ProjectModel> project) { m_project = std::move(project); }
    // The file's full path against the current directory now.
    QString fullPath() const;

    // A report run: LabelRun over the job's rows -> output dialog -> delivery ->
    // the run's writer, or this window's page sink (ReportSink) for the preview
    // and the driver's pages; the run keeps the printer's choices.
    // Returns when the output is finished or abandoned; a cancelled dialog is a
    // normal return. Errors raise AppError. The table's current record is untouched.
    void Execute();

private:
    void open();

    QString m_projectFile;
    ReportSystem *m_engine = nullptr;
    const LabelJob *m_job = nullptr;
    const DataSetConnection *m_connection = nullptr;
    std::optional<ProjectModel> m_project;
};
