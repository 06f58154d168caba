// The job window all three label job windows share: file, order, report run.
#include "LabelJobWindow.h"

#include "AssembledJob.h"
#include "ColumnMappingDialog.h"
#include "Controls.h"
#include "DatabasePlots.h"
#include "ErrorBox.h"
#include "LabelDesignWindow.h"
#include "LayoutMappings.h"
#include "Pictures.h"
#include "ReportProject.h"
#include "ReportSystem.h"
#include "Unt_modelo.h"
#include "WindowDialogs.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <utility>
#include <vector>

namespace mirant {

// m_job is built from m_projectChoice.jobModel(), so m_projectChoice must be initialised before
// m_job.
LabelJobWindow::LabelJobWindow(Form::ShowWindow showWindow, const LabelJobSetup &setup)
    : m_showWindow(std::move(showWindow)), m_setup(setup), m_projectChoice(setup.model)
    , m_job(m_projectChoice.jobModel())
{
    setObjectName(setup.formName);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setClientSize(setup.clientSize.width(), setup.clientSize.height());

    // The buttons' texts, places and boldness come from setup.
    loadButton = makeButton(client(), setup.loadName, setup.load.text, setup.load.place, setup.load.bold);
    BitBtn3 = makeButton(client(), QStringLiteral("BitBtn3"), setup.view.text, setup.view.place, setup.view.bold);
    // View may start disabled; loadJob enables it after a load, and orderChange disables it again.
    BitBtn3->setEnabled(setup.viewEnabledAtCreation);
    BitBtn4 = makeButton(client(), QStringLiteral("BitBtn4"), setup.close.text, setup.close.place, setup.close.bold);

    // Each optional part is made only when setup describes it; otherwise its pointer stays unset,
    // and the code below tests orderChoice and StatusBar1 before using them.
    if (!setup.orderName.isEmpty()) {
        orderChoice = new RadioGroup(QStringLiteral("Sorting labels"),
                                     {QStringLiteral("Sort by: Location-Experiment-Plot"),
                                      QStringLiteral("Page by Page sequence")},
                                     client());
        orderChoice->setObjectName(setup.orderName);
        orderChoice->setGeometry(setup.orderPlace);
        connect(orderChoice, &RadioGroup::clicked, this, &LabelJobWindow::orderChange);
    }
    if (!setup.gaugePlace.isEmpty()) {
        Gauge1 = new Gauge(client());
        Gauge1->setObjectName(QStringLiteral("Gauge1"));
        Gauge1->setGeometry(setup.gaugePlace);
        Gauge1->hide();
    }
    if (!setup.statusPanels.isEmpty()) {
        std::vector<std::pair<QString, int>> panels;
        // Every panel is 150 wide; showDesignChoice rewrites the last one's text.
        for (const QString &text : setup.statusPanels)
            panels.emplace_back(text, 150);
        StatusBar1 = new StatusBar(panels, client());
        StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
        // The bar sits along the bottom of the client area: with a client 600 high and a bar 20
        // high, it starts at y = 580.
        StatusBar1->setGeometry(0, setup.clientSize.height() - setup.statusHeight,
                                setup.clientSize.width(), setup.statusHeight);
    }
    // makeMenu connects to loadButton and showDesignChoice reads StatusBar1, so the menu is made
    // after both.
    makeMenu(setup);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // Without a filter, the dialog lists every file.
    if (!setup.fileFilter.isEmpty())
        OpenDialog1->setNameFilters(nameFilters(setup.fileFilter));

    OpenLayoutDialog = new QFileDialog(this);
    OpenLayoutDialog->setObjectName(QStringLiteral("OpenLayoutDialog"));
    OpenLayoutDialog->setFileMode(QFileDialog::ExistingFile);
    OpenLayoutDialog->setNameFilters({QStringLiteral("Trial layouts (*.csv *.tsv *.txt *.xlsx *.xls)"),
                                      QStringLiteral("All files (*)")});

    // Only a window that owns its engine makes one here; the project gets RvSystem1 either way.
    if (setup.ownEngine) {
        RvSystem1 = new ReportSystem(this);
        RvSystem1->setObjectName(QStringLiteral("RvSystem1"));
        RvSystem1->settings = ReportSystem::stripsModelSettings();
    }
    project = new ReportProject(this);
    project->setObjectName(setup.projectName);
    project->setEngine(RvSystem1);

    connect(loadButton, &QPushButton::clicked, this, &LabelJobWindow::loadCommand);
    connect(BitBtn3, &QPushButton::clicked, this, &LabelJobWindow::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &LabelJobWindow::BitBtn4Click);
}

LabelJobWindow::~LabelJobWindow() = default;

void LabelJobWindow::makeMenu(const LabelJobSetup &setup)
{
    QMenuBar *menu = addMenuBar();
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = menu->addMenu(QStringLiteral(".:: File"));
    file->menuAction()->setObjectName(QStringLiteral("File1"));
    // The load, layout and file-model entries, and Close, exist only when setup gives a load text;
    // the design entries are always added.
    if (!setup.menuLoadText.isEmpty()) {
        loadEntry = file->addAction(Pictures::menuIcon(Pictures::Icon::Load), setup.menuLoadText);
        loadEntry->setObjectName(QStringLiteral("LoadCSVFile1"));
        LoadLayout1 = file->addAction(Pictures::menuIcon(Pictures::Icon::Load), QStringLiteral("-> Load trial layout"));
        LoadLayout1->setObjectName(QStringLiteral("LoadLayout1"));
        fileModelEntry = file->addAction(Pictures::menuIcon(Pictures::Icon::FileModel),
                                         QStringLiteral("-> File model"));
        fileModelEntry->setObjectName(QStringLiteral("Filemodel1"));
        // The entry presses the button, so it is blocked whenever the button is.
        connect(loadEntry, &QAction::triggered, loadButton, &QPushButton::click);
        connect(LoadLayout1, &QAction::triggered, this, &LabelJobWindow::LoadLayout1Click);
        connect(fileModelEntry, &QAction::triggered, this, &LabelJobWindow::fileModelCommand);
        // A study's plots, loaded as mirant-batch --brapi loads them.
        connect(new DatabasePlots(*file, *this), &DatabasePlots::pulled, this, [this](const QString &fileName) {
            guarded([&] {
                LabelJobDescription loading;
                loading.input = fileName;
                loading.layout = true;
                loadJob(loading);
            });
        });
    }
    designEntry = file->addAction(QStringLiteral("-> Label design..."));
    designEntry->setObjectName(QStringLiteral("LabelDesign1"));
    connect(designEntry, &QAction::triggered, this, [this] {
        // A new design starts on the model's own stock; a saved one in use is
        // shown, and a design saved there is the one the labels are made with.
        const QString stock = QStringLiteral("mirant ") + m_setup.model.name;
        guarded([&] {
            // The design window is modal and lives on the stack, previewing against this job's
            // table with a fresh standard catalogue.
            LabelDesignWindow window(&m_job.table(), StockCatalogue::standard(), stock, this);
            if (!design().isModelsOwn())
                guarded([&] { window.openFile(design().file()); });
            // While the window is open, each save makes the saved file this job's design.
            connect(&window, &LabelDesignWindow::saved, this, &LabelJobWindow::chooseDesign);
            window.showModal();
        });
    });

    QMenu *designs = file->addMenu(QStringLiteral("-> Design"));
    designs->menuAction()->setObjectName(QStringLiteral("Design1"));
    // The group makes the two entries exclusive: checking one unchecks the other.
    auto *choice = new QActionGroup(designs);
    modelsOwnDesign = designs->addAction(QStringLiteral("Model's own"));
    modelsOwnDesign->setObjectName(QStringLiteral("ModelsOwnDesign1"));
    // showDesignChoice fills in the text and the file; while there is no file, the entry stays
    // hidden.
    savedDesign = designs->addAction(QString());
    savedDesign->setObjectName(QStringLiteral("SavedDesign1"));
    for (QAction *entry : {modelsOwnDesign, savedDesign}) {
        entry->setCheckable(true);
        choice->addAction(entry);
    }
    designs->addSeparator();
    openDesign = designs->addAction(QStringLiteral("Open saved design..."));
    openDesign->setObjectName(QStringLiteral("OpenDesign1"));
    connect(modelsOwnDesign, &QAction::triggered, this, [this] { chooseDesign({}); });
    connect(savedDesign, &QAction::triggered, this, [this] { chooseDesign(savedDesign->data().toString()); });
    connect(openDesign, &QAction::triggered, this, &LabelJobWindow::openDesignClick);
    OpenDesignDialog = LabelDesignWindow::designFileDialog(QStringLiteral("OpenDesignDialog"),
                                                           QFileDialog::AcceptOpen, this);
    // Needs both design entries, and StatusBar1 if any, made before it runs.
    showDesignChoice();

    if (!setup.menuLoadText.isEmpty()) {
        closeEntry = file->addAction(Pictures::menuIcon(Pictures::Icon::Close), QStringLiteral("-> Close"));
        closeEntry->setObjectName(QStringLiteral("Close1"));
        connect(closeEntry, &QAction::triggered, this, &LabelJobWindow::BitBtn4Click);
    }
}

void LabelJobWindow::showDesignChoice()
{
    const JobDesign &chosen = design();
    // The saved entry keeps the last saved design, so after a switch to the model's own design it
    // can be picked again.
    if (!chosen.isModelsOwn()) {
        savedDesign->setText(chosen.name());
        savedDesign->setData(chosen.file());
    }
    savedDesign->setVisible(!savedDesign->data().toString().isEmpty());
    (chosen.isModelsOwn() ? modelsOwnDesign : savedDesign)->setChecked(true);
    setWindowTitle(chosen.isModelsOwn() ? m_setup.caption : m_setup.caption + QStringLiteral(" - ") + chosen.name());
    // The status bar's last panel names what the labels are made with.
    const QString panel = QStringLiteral("Panel%1").arg(m_setup.statusPanels.size() - 1);
    if (auto *shown = StatusBar1 ? StatusBar1->findChild<QLabel *>(panel) : nullptr)
        shown->setText(chosen.isModelsOwn() ? m_setup.statusPanels.constLast()
                                            : QStringLiteral(".:: Labels - design \"%1\"").arg(chosen.name()));
}

void LabelJobWindow::openDesignClick()
{
    // withPickedFile does nothing while a report runs.
    withPickedFile(*OpenDesignDialog, [this](const QString &fileName) {
        LabelDesignWindow::rememberFolder(fileName);
        chooseDesign(fileName);
        // Said now rather than at the next run.
        QString refused;
        // refused is filled in place; empty means the design can be used.
        m_projectChoice.usableDesign(StockCatalogue::standard(), refused);
        sayRefused(refused);
    });
}

void LabelJobWindow::chooseDesign(const QString &file)
{
    // An empty file chooses the model's own design, as the "Model's own" entry does.
    design().choose(file);
    showDesignChoice();
}

void LabelJobWindow::sayRefused(const QString &refused)
{
    if (refused.isEmpty())
        return;
    Dialogs::current().message(refused);
    // Redrawn after the message, so the menu, title and status panel show the design now in force.
    showDesignChoice();
}

bool LabelJobWindow::useChosenDesign()
{
    const JobProjectChoice::ForRun chosen = m_projectChoice.forRun(StockCatalogue::standard());
    sayRefused(chosen.refused);
    // True when the chosen design's pages differ from those the rows were last dealt for.
    return chosen.pagesChanged;
}

void LabelJobWindow::FormCreate()
{
    if (orderChoice)
        orderChoice->setItemIndex(0);
}

void LabelJobWindow::withPickedFile(QFileDialog &dialog, const std::function<void(const QString &)> &use)
{
    // Blocked during a run, like every command that could load or close.
    if (m_gate.isRunning())
        return;
    guarded([&] {
        const QString fileName = Dialogs::current().fileName(dialog);
        if (!fileName.isEmpty())
            use(fileName);
    });
}

void LabelJobWindow::loadCommand()
{
    withPickedFile(*OpenDialog1, [this](const QString &fileName) {
        LabelJobDescription loading;
        loading.input = fileName;
        loadJob(loading);
    });
}

void LabelJobWindow::LoadLayout1Click()
{
    withPickedFile(*OpenLayoutDialog, [this](const QString &fileName) {
        const TrialLayout layout = LayoutReader::read(fileName);
        const LayoutProposal proposal = LayoutMappings::proposed(layout, fileName);
        // The label roles plus the code column are offered for mapping.
        std::vector<LayoutRole> roles(labelRoles.begin(), labelRoles.end());
        roles.push_back(LayoutRole::Code);
        ColumnMappingDialog dialog(layout, fileName, proposal, roles, this);
        if (!Dialogs::current().accepted(dialog))
            return;
        LabelJobDescription loading;
        loading.input = fileName;
        loading.layout = true;
        loading.columns = dialog.mapping();
        loading.rememberColumns = true; // the person's choice in the dialog
        const AssembledJob::ShownLayout shown{layout, proposal};
        loadJob(loading, &shown);
    });
}

void LabelJobWindow::loadJob(LabelJobDescription loading, const AssembledJob::ShownLayout *shown)
{
    // The design is settled before loading, so the rows are dealt for the stock the run will use.
    dealForChosenDesign();
    // Without an order choice, loads are alphabetical.
    loading.order = orderChoice && orderChoice->itemIndex() == 1 ? LabelJob::Order::PageByPage
                                                                 : LabelJob::Order::Alphabetical;
    AssembledJob::OrderGauge gauge;
    if (loading.order == LabelJob::Order::PageByPage) {
        // The gauge is driven only for page-by-page dealing: shown, sized to the total, then
        // stepped once per call.
        gauge.maximum = [this](int maximum) {
            Gauge1->show();
            Gauge1->setMaxValue(maximum);
            Gauge1->setProgress(0);
        };
        gauge.step = [this] { Gauge1->addProgress(1); };
    }
    // The import's own warnings are said with the run's, in one box.
    const QStringList notes = AssembledJob::loadInto(m_job, loading, shown, gauge);
    // Kept for description(), so View runs the same input again.
    m_loaded = loading;
    if (!notes.isEmpty())
        Dialogs::current().message(notes.join(QStringLiteral("\n\n")));
    // A throw from loadInto skips the run and leaves View and m_loaded as they were.
    runReport();
    BitBtn3->setEnabled(true);
}

void LabelJobWindow::dealForChosenDesign()
{
    // Dealt for another stock's pages: dealt again for these.
    if (useChosenDesign() && m_job.currentOrder() == LabelJob::Order::PageByPage)
        m_job.order(LabelJob::Order::PageByPage);
}

void LabelJobWindow::BitBtn3Click()
{
    if (m_gate.isRunning())
        return;
    guarded([&] {
        dealForChosenDesign();
        runReport();
    });
}

void LabelJobWindow::BitBtn4Click()
{
    if (m_gate.isRunning())
        return;
    close();
}

void LabelJobWindow::fileModelCommand()
{
    if (m_gate.isRunning())
        return;
    // Opens the file-model window by its form name, through the callback given at construction.
    guarded([&] { m_showWindow(QStringLiteral("Form3")); });
}

void LabelJobWindow::orderChange(int itemIndex)
{
    guarded([&] {
        // The table stays in the order of the last load: View waits for the next one.
        BitBtn3->setEnabled(false);
        // Choosing the first order hides the gauge, which only page-by-page loads use.
        if (itemIndex == 0 && Gauge1)
            Gauge1->hide();
    });
}

void LabelJobWindow::runReport()
{
    // The commands that could start another run or close the window.
    QList<QWidget *> commands = {loadButton, BitBtn3, BitBtn4};
    if (orderChoice)
        commands << orderChoice;
    if (QMenuBar *menu = findChild<QMenuBar *>())
        commands << menu;
    QList<QWidget *> blocked;
    // When running turns true, each enabled command is disabled and remembered in blocked; when it
    // turns false, only those are enabled again, so View stays off if it was already off before a
    // load.
    m_gate.pass([this] { project->Execute(description(), m_job); }, [&](bool running) {
        if (!running) {
            for (QWidget *command : std::as_const(blocked))
                command->setEnabled(true);
            return;
        }
        for (QWidget *command : std::as_const(commands)) {
            if (command->isEnabled()) {
                command->setEnabled(false);
                blocked << command;
            }
        }
    });
}

LabelJobDescription LabelJobWindow::description() const
{
    // Starts from the last load's description: its input, layout flag and columns.
    LabelJobDescription made = m_loaded;
    made.model = &m_projectChoice.jobModel();
    made.projectFile = m_setup.model.projectFile;
    // The design file is read at run time, so View uses a design chosen after the load.
    made.designFile = m_projectChoice.design().file();
    // The rows are in the order of the last load, whatever the choice shows now.
    made.order = m_job.currentOrder();
    return made;
}

void LabelJobWindow::closeEvent(QCloseEvent *event)
{
    // A close asked for during a run is ignored, not deferred.
    if (m_gate.isRunning()) {
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}

} // namespace mirant
