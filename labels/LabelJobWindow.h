// The job window all three label job windows share: file, order, report run.
#pragma once

#include "AssembledJob.h"
#include "Form.h"
#include "JobProjectChoice.h"
#include "LabelJob.h"
#include "LabelJobDescription.h"
#include "LabelModel.h"
#include "LabelTable.h"
#include "RunGate.h"

#include <QRect>
#include <QStringList>

#include <functional>

class Gauge;
class QAction;
class QFileDialog;
class QPushButton;
class RadioGroup;
class ReportProject;
class ReportSystem;
class StatusBar;

namespace mirant {

// A command button of a job window: its caption, place and weight.
struct JobButton
{
    QString text{};
    QRect place{};
    bool bold = true;
};

// What sets one label job window apart from the others, beside its label model.
struct LabelJobSetup
{
    const LabelModel &model;
    QString formName{}, caption{};
    QSize clientSize{};

    QString loadName{};
    JobButton load{}, view{}, close{};
    bool viewEnabledAtCreation = false;

    QString orderName{};   // empty: no choice, always alphabetical
    QRect orderPlace{};
    QRect gaugePlace{};    // empty: no gauge
    QString fileFilter{};  // "Description (*.ext)|*.ext"; empty lists every file

    QString menuLoadText{}; // empty: the menu has only the design entries
    QStringList statusPanels{}; // empty: no status bar
    int statusHeight = 24;

    QString projectName{};  // the project component
    bool ownEngine = false; // an engine component of its own, else the built-in run engine
};

// A label job window: CSV file -> label table -> order -> report run. Each window
// owns its label job, open dialog, report components and, where it has one, the
// order choice and the gauge; the job window units only say how they differ.
class LabelJobWindow : public Form
{
    Q_OBJECT

public:
    LabelJobWindow(Form::ShowWindow showWindow, const LabelJobSetup &setup);
    ~LabelJobWindow() override;

    LabelTable &table() { return m_job.table(); }
    const LabelJobSetup &setup() const { return m_setup; }
    bool isRunning() const { return m_gate.isRunning(); }

    QPushButton *loadButton;
    QPushButton *BitBtn3;           // View
    QPushButton *BitBtn4;           // Close
    RadioGroup *orderChoice = nullptr;
    Gauge *Gauge1 = nullptr;
    StatusBar *StatusBar1 = nullptr;
    QFileDialog *OpenDialog1;
    ReportProject *project;
    ReportSystem *RvSystem1 = nullptr;
    QAction *loadEntry = nullptr;
    QAction *LoadLayout1 = nullptr;   // a trial layout instead of today's file
    QFileDialog *OpenLayoutDialog;
    QAction *fileModelEntry = nullptr;
    QAction *designEntry = nullptr;   // opens the label design window
    // What the labels are made with: the model's own design or a saved one.
    QAction *modelsOwnDesign = nullptr;
    QAction *savedDesign = nullptr;   // the last saved design chosen, by its name
    QAction *openDesign = nullptr;    // chooses a saved design from its file
    QFileDialog *OpenDesignDialog;
    QAction *closeEntry = nullptr;

    // Selects the alphabetical order, where there is a choice.
    void FormCreate();

    // The commands.
    void loadCommand();
    // A layout download (CSV, TSV, XLSX): its columns confirmed in the mapping dialog.
    void LoadLayout1Click();
    void BitBtn3Click();            // View: the report on the table as it stands
    void BitBtn4Click();            // Close
    void fileModelCommand();
    void orderChange(int itemIndex);
    void openDesignClick();
    // An empty file: the model's own design.
    void chooseDesign(const QString &file);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void makeMenu(const LabelJobSetup &setup);
    // A command that starts from a file the user picks; none while a run goes on.
    void withPickedFile(QFileDialog &dialog, const std::function<void(const QString &)> &use);
    // The menu and the title show the design in use; the menu keeps the last
    // saved one a click away.
    void showDesignChoice();
    JobDesign &design() { return m_projectChoice.design(); }
    // A design given up for the model's own is said, and the menu shows it.
    void sayRefused(const QString &refused);
    // The report runs the chosen design, and the job's page-by-page order deals
    // by its stock's labels a page. True when that number changed.
    bool useChosenDesign();
    void runReport();
    // The job as the controls describe it, for the report run.
    LabelJobDescription description() const;
    // Either load: the chosen design's pages, the input imported and ordered as
    // the order choice says (the one way mirant-batch takes too), the report
    // run, View enabled. `shown`: the layout its mapping dialog showed.
    void loadJob(LabelJobDescription loading, const AssembledJob::ShownLayout *shown = nullptr);
    // A job dealt page by page for another design's stock is dealt again.
    void dealForChosenDesign();

    Form::ShowWindow m_showWindow;
    LabelJobSetup m_setup;
    JobProjectChoice m_projectChoice;
    LabelJob m_job;
    // What was loaded last: the file, and a layout's columns.
    LabelJobDescription m_loaded;
    RunGate m_gate;
};

} // namespace mirant
