#pragma once

#include "ReportModel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ReportSystem;

// The report project component of a job window ("RvPrjetqinicio", "RvProject1",
// "RvPrjLenziMatricial"). Create it as a child of the window that also owns the
// dataset connection(s) its project names:
//
//   auto *p = new ReportProject(this);
//   p->setObjectName("RvPrjetqinicio");
//   p->setProjectFile("relatorios\\relatorio_etiq_inicio.rav");
//   p->setEngine(RvSystem1);            // or leave none: built-in run engine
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
    Q_PROPERTY(QString ProjectFile READ projectFile WRITE setProjectFile)
public:
    explicit ReportProject(QObject *parent = nullptr);

    const QString &projectFile() const { return m_projectFile; }
    void setProjectFile(const QString &file) { m_projectFile = file; }
    ReportSystem *engine() const { return m_engine; }
    void setEngine(ReportSystem *engine) { m_engine = engine; }

    // Called before pages are made with the label the output dialog starts at on
    // the first sheet, so a job dealt over pages deals its rows again from there.
    void setReorderForStart(std::function<void(int firstPlace)> reorder) { m_reorder = std::move(reorder); }

    bool isOpen() const { return m_project.has_value(); }
    // The file's full path against the current directory now.
    QString fullPath() const;

    // A report run: output dialog, pages, preview / printer / file (ReportDialogs).
    // Returns when the output is finished or abandoned; a cancelled dialog is a
    // normal return. Errors raise AppError. The table's current record is untouched.
    void Execute();

private:
    void open();

    QString m_projectFile;
    ReportSystem *m_engine = nullptr;
    std::function<void(int firstPlace)> m_reorder;
    std::optional<ProjectModel> m_project;
};
