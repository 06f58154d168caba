// The main window: plot code, balance reading and the register grid.
#include "ComMainForm.h"

#include "ComPort.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "FieldMapWindow.h"
#include "FormStyle.h"
#include "RegisterExport.h"
#include "SetupDialog.h"
#include "SetupMemory.h"
#include "TarvelSettings.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>

namespace tarvel {

TForm1::TForm1(const QString &memoryFolder, QWidget *parent)
    : TForm1(StorageFolders::probe(memoryFolder), parent)
{
}

// Members start in their declared order, and the session takes the registers, clock and port, so
// those must stay declared before it.
TForm1::TForm1(const StorageFolders &folders, QWidget *parent)
    : QMainWindow(parent)
    , m_registers(folders)
    , Port(new ComPort(this))
    , m_session(m_registers, m_clock, *Port, &Dialogs::current)
{
    // The controls must exist before FormCreate fills the labels and selects a grid row.
    createControls();
    FormCreate();
}

TForm1::~TForm1()
{
    // The grid and the map go after the registers they show.
    DBGrid1->setModel(nullptr);
    delete FieldMap;
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window is centred on its screen's free area only at the first show, so a later show
    // keeps it where the user moved it.
    if (m_placed)
        return;
    m_placed = true;
    if (const QScreen *s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::FormCreate()
{
    loadStation(m_session.station());
    usePerson(m_session.station().person());
    useChecks();
    // Starting the registers and what depends on them runs as one guarded block. Selecting
    // rowCount() - 1 puts the cursor on the last row, and on an empty table selectRow ignores the
    // -1.
    guarded([&] {
        m_registers.start();
        m_session.registersStarted();
        setRegisterCounter();
        setLastUpdateLabel();
        selectRow(m_registers.table.rowCount() - 1);
    });
    showJournalCheck();
    loadRememberedLayout();
    if (const QString notice = m_registers.startNotice(); !notice.isEmpty())
        Dialogs::current().information(notice);
}

void TForm1::FormCloseQuery(bool &canClose)
{
    // This starts as a refusal and turns true only once save has returned. If save does not return
    // normally, canClose stays false and closeEvent ignores the close.
    canClose = false;
    guarded([&] {
        m_registers.save();
        canClose = true;
    });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TForm1::Sair1Click()
{
    close();
}

void TForm1::Edit2Enter()
{
    setBaseColor(Edit2, focusedFieldColor());
    Label10->hide();
}

void TForm1::Edit2Exit()
{
    setBaseColor(Edit2, QColor(255, 0, 0));
    Label10->show();
}

bool TForm1::Edit2KeyPress(QKeyEvent *event)
{
    return m_session.keyTyped(event->text());
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Edit2's events come here through the filter that createControls installs on it.
    if (watched == Edit2) {
        switch (event->type()) {
        case QEvent::FocusIn:
            Edit2Enter();
            break;
        case QEvent::FocusOut: {
            // Another window or a menu taking the keyboard is no move to another control.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Edit2Exit();
            break;
        }
        case QEvent::KeyPress:
            // Returning true keeps the key from reaching the line edit.
            if (Edit2KeyPress(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Enter is the insert button's unless a button has the focus; Esc is always the delete button's.
void TForm1::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused but disabled button falls through to the insert button.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled())
            button->click();
        else
            BitBtn1Click();
        event->accept();
        return;
    case Qt::Key_Escape:
        BitBtn2Click();
        event->accept();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void TForm1::resetField()
{
    Edit2->clear();
    Edit2->setFocus();
}

void TForm1::setRegisterCounter()
{
    RegisterCounter->setText(m_registers.memory.counterText());
    RegisterCounter->adjustSize();
}

void TForm1::setLastUpdateLabel()
{
    LastUpdate->setText(m_registers.memory.lastUpdateLabel());
    LastUpdate->adjustSize();
}

void TForm1::selectRow(int row)
{
    // Rows out of range, among them -1 from an empty table, leave the grid's cursor where it was.
    if (row >= 0 && row < m_registers.table.rowCount())
        DBGrid1->setCurrentIndex(m_registers.table.index(row, 0));
}

int TForm1::currentRow() const
{
    // This is -1 when there are no registers, and removeRegister then receives that -1 from the
    // delete button.
    if (m_registers.table.rowCount() == 0)
        return -1;
    const QModelIndex current = DBGrid1->currentIndex();
    // The table's cursor is always on a row while it has one.
    return current.isValid() ? current.row() : 0;
}

void TForm1::BitBtn1Click()
{
    // The session answers through its shown signal, which createControls connects to showOutcome.
    m_session.enter(Edit2->text());
}

void TForm1::showOutcome(const WeighingOutcome &outcome)
{
    selectRow(outcome.row);
    if (outcome.status == WeighingOutcome::Status::Show)
        StatusBar1->showMessage(outcome.statusText);
    else if (outcome.status == WeighingOutcome::Status::Clear)
        StatusBar1->clearMessage();
    // The reading and the counters update before any box opens, so they are current while the box
    // waits for the user.
    showReading();
    if (outcome.countsChanged) {
        setRegisterCounter();
        setLayoutCounter();
        setLastUpdateLabel();
    }
    guarded([&] {
        if (!outcome.error.isEmpty())
            showErrorBox(outcome.error);
        if (!outcome.message.isEmpty())
            Dialogs::current().message(outcome.message);
        if (!outcome.information.isEmpty())
            Dialogs::current().information(outcome.information);
    });
    // The field is cleared and focused only after the boxes have closed, ready for the next scan.
    if (outcome.clearField)
        resetField();
    if (outcome.portClosed)
        showPortClosed();
}

void TForm1::BitBtn2Click()
{
    m_session.removeRegister(currentRow());
}

void TForm1::LimparMemria1Click()
{
    m_session.clearRegisters();
    Edit2->setFocus();
}

void TForm1::Exportardados1Click()
{
    guarded([&] {
        const QString file = RegisterExport::chosenFile(*SaveDialog1);
        // An empty name means the dialog was cancelled: nothing is exported and no success box
        // shows.
        if (file.isEmpty())
            return;
        m_registers.exportMemory(file);
        RegisterExport::tellSaved(file, QStringLiteral("SAVE WITH SUCCESS !"));
    });
}

void TForm1::Button_OpenClick()
{
    guarded([&] {
        Port->open();
        m_session.portOpened(Port->settings.line(), Port->settings.port);
        Edit2->clear();
        Edit2->setFocus();
        // These lines are reached only when open and the session's notice have returned normally;
        // showPortClosed reverses these three.
        Button_Open->setEnabled(false);
        Button1->setEnabled(true);
        Button_Settings->setEnabled(false);
    });
}

void TForm1::ComPortOpen()
{
    // This sets captions only; which buttons are enabled is set by the open and close handlers.
    Button_Open->setText(QStringLiteral("--COM Open--"));
    Button1->setText(QStringLiteral("Close"));
}

void TForm1::Button1Click()
{
    m_session.closePort();
}

void TForm1::ComPortClose()
{
    Button_Open->setText(QStringLiteral("Open"));
    Button1->setText(QStringLiteral("--COM Closed--"));
}

void TForm1::showPortClosed()
{
    Button_Open->setEnabled(true);
    Button1->setEnabled(false);
    Button_Settings->setEnabled(true);
}

// OK hands all six settings to the port, for its next open; Cancel none.
void TForm1::Button_SettingsClick()
{
    guarded([&] {
        SetupDialog dialog(Port->settings, this);
        dialog.setBalance(m_session.weighing().choice());
        dialog.setLines(m_session.weighing().lastLines());
        dialog.setSaveLinesTo(m_session.weighing().saveLinesTo());
        if (dialog.exec() != QDialog::Accepted)
            return;
        Port->settings = dialog.value();
        m_session.setSaveLinesTo(dialog.saveLinesTo());
        m_session.chooseBalance(dialog.balance());
        // The setup is kept past this run only when keepSetupIn has given a store.
        if (m_setupStore)
            SetupMemory::save(*m_setupStore, Port->settings, m_session.weighing().choice());
    });
}

// The adapter was pulled or the balance went away: closed as the close command
// would, and no register can take the last reading of a balance no longer there.
void TForm1::ComPortDeviceGone(const QString &reason)
{
    Port->close();
    m_session.portClosed(Port->settings.port);
    // Half a scan typed before the box is no code: the next scan starts clean.
    resetField();
    showErrorBox(QStringLiteral("The com port %1 stopped answering (%2)").arg(Port->settings.port, reason));
}

void TForm1::showReading()
{
    const Weighing &weighing = m_session.weighing();
    const BalanceReading &reading = weighing.reading();
    // A long reading ("-1234.567 kg") shrinks rather than scroll out of sight.
    QFont font = Edit1->font();
    // Each reading starts again from the design size, so a shorter reading grows back.
    font.setPixelSize(weightPixels);
    // The line edit keeps a few pixels of margin inside its contents.
    const int room = Edit1->contentsRect().width() - 8;
    // The size drops in steps of 2 px and never below 12. A reading 300 px wide at 48 px, with 255
    // px of room and scaling with the size, stops at 40 px, where it is 250 px wide.
    while (font.pixelSize() > 12 && QFontMetrics(font).horizontalAdvance(reading.shown) > room)
        font.setPixelSize(font.pixelSize() - 2);
    Edit1->setFont(font);
    Edit1->setText(reading.shown);
    // By Weighing::Look: plain, spent, moving, faulty.
    const QColor colours[] = {Qt::white, QColor(128, 128, 128), QColor(255, 200, 0), QColor(255, 64, 64)};
    setEnabledTextColor(Edit1, QPalette::Text, colours[int(weighing.look())]);
    Edit1->setToolTip(reading.state == BalanceReading::State::Unstable ? QStringLiteral("Not stable yet") : QString());
    WeightWords->setText(weighing.readingWords());
}

void TForm1::keepSetupIn(std::unique_ptr<QSettings> store)
{
    // The current choice goes in as the starting value and load reads over it from the store. The
    // session takes the result before the store is kept for later saves.
    BalanceChoice choice = m_session.weighing().choice();
    SetupMemory::load(*store, Port->settings, choice);
    m_session.chooseBalance(choice);
    m_setupStore = std::move(store);
}

} // namespace tarvel
