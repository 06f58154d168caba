// The main window: plot code, balance reading and the register grid.
#pragma once

#include "ProgramFolder.h"
#include "Registers.h"
#include "StorageFolders.h"
#include "TrialPlots.h"
#include "WeighingClock.h"
#include "WeighingSession.h"
#include "WeightExport.h"

#include <QMainWindow>

#include <memory>

class ComLed;
class ComPort;
namespace tarvel { class FieldMapWindow; }
class QAction;
class QFileDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSettings;
class QStatusBar;
class QTableView;
class QValidator;

namespace tarvel {

// The capture main window: plot code, weight from the balance, the register grid
// and the register memory kept in memoria.txt.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(const QString &memoryFolder = programFolder(), QWidget *parent = nullptr);
    explicit TForm1(const StorageFolders &folders, QWidget *parent = nullptr);
    ~TForm1() override;

    Registers &registers() { return m_registers; }
    // The reading in the weight display.
    const BalanceReading &reading() const { return m_session.weighing().reading(); }
    // The port and balance set-up are read from the store now and kept there at
    // every change in the settings dialog; without one they last for the run.
    void keepSetupIn(std::unique_ptr<QSettings> store);
    const TrialPlots *trialPlots() const { return m_session.station().plots(); }

public slots:
    void FormCreate();
    void FormCloseQuery(bool &canClose);
    void Edit2Enter();
    void Edit2Exit();
    // True when the key was taken (a space).
    bool Edit2KeyPress(QKeyEvent *event);
    void BitBtn1Click();
    void BitBtn2Click();
    void LimparMemria1Click();
    void Exportardados1Click();
    void Sair1Click();

    // The trial layout the weighing is checked against (ComMainFormLayout.cpp).
    void LoadLayout1Click();
    void CloseLayout1Click();
    void ExportToWeigh1Click();
    void exportWeights(WeightExport::Format format);
    void TraitName1Click();
    // The trait's range and the distance from the trial's median, remembered per trait.
    void WeightChecks1Click();
    // The person weighing, kept for the next start and written with every journal entry.
    void Person1Click();
    // The journal as CSV, with where it and the memory disagree.
    void ExportHistory1Click();
    // The field map beside this window; it never takes the plot-code field's keys.
    void FieldMap1Click();
    FieldMapWindow *fieldMap() const { return FieldMap; }

    void Button_OpenClick();
    void Button1Click();
    void Button_SettingsClick();
    void ComPortOpen();
    void ComPortClose();
    void ComPortDeviceGone(const QString &reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QColor focusedFieldColor() { return {0, 128, 128}; }
    // The weight display's type size as designed; a longer reading gets a smaller one.
    static constexpr int weightPixels = 48;
    // The status bar as designed; it grows when a note needs more lines.
    static constexpr int statusBarHeight = 22;

    // The controls as the design lays them out (ComMainFormControls.cpp).
    void createControls();
    void resetField();
    void showPortClosed();
    void setRegisterCounter();
    void setLastUpdateLabel();
    void selectRow(int row);
    // The layout remembered for the user, read again at start.
    void loadRememberedLayout();
    // The controls that follow the trial layout in use.
    void showLayout();
    void setLayoutCounter();
    // The remembered trait name; asked for the first time it is needed. Empty when cancelled.
    QString traitName(bool askAgain);
    // The remembered trait's checks, for the weighing.
    void useChecks();
    // The file saved to, empty when the user cancelled the save dialog; the
    // registers journal it with its rows.
    QString saveExport(QFileDialog &dialog, const QByteArray &bytes, qsizetype rows);
    void usePerson(const QString &person);
    void showJournalCheck();
    void fitStatusBar();
    int currentRow() const;
    // What the weighing did, as it says.
    void showOutcome(const WeighingOutcome &outcome);
    // The weighing's reading in the weight display: greyed once it may not be recorded.
    void showReading();

    Registers m_registers;
    SteadyClock m_clock;
    // The balance's serial line.
    ComPort *Port = nullptr;
    WeighingSession m_session;
    std::unique_ptr<QSettings> m_setupStore;
    bool m_placed = false;

    QLineEdit *Edit2 = nullptr;
    // Capitals as the field types them, off while a trial layout gives the exact spelling.
    QValidator *Capitals = nullptr;
    QPushButton *Button_Open = nullptr;
    QPushButton *Button_Settings = nullptr;
    QFrame *Panel1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *WeightWords = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QLabel *Label10 = nullptr;
    // When the memory last changed, and how many registers it holds.
    QLabel *LastUpdate = nullptr;
    QLabel *RegisterCounter = nullptr;
    QLabel *Label8 = nullptr;
    ComLed *ComLed6 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *Arquivo1 = nullptr;
    QAction *AbrirDados1 = nullptr;
    QAction *Exportardados1 = nullptr;
    QAction *LimparMemria1 = nullptr;
    QAction *Sair1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;
    QAction *LoadLayout1 = nullptr;
    QAction *CloseLayout1 = nullptr;
    QAction *ExportToWeigh1 = nullptr;
    QAction *ExportWeightsCsv1 = nullptr;
    QAction *ExportFieldBook1 = nullptr;
    QAction *ExportBreedbase1 = nullptr;
    QAction *TraitName1 = nullptr;
    QAction *WeightChecks1 = nullptr;
    QAction *Person1 = nullptr;
    QAction *ExportHistory1 = nullptr;
    QAction *FieldMap1 = nullptr;
    FieldMapWindow *FieldMap = nullptr;
    QFileDialog *LayoutDialog = nullptr;
    QFileDialog *CsvSaveDialog = nullptr;
    QLabel *LayoutCounter = nullptr;
    QLabel *creditLabel = nullptr;
    QLabel *PersonLabel = nullptr;
    QLabel *JournalState = nullptr;
};

} // namespace tarvel
