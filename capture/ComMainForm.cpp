// The main window: plot code, balance reading and the register grid.
#include "ComMainForm.h"

#include "CodePage.h"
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
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

namespace tarvel {


namespace {

constexpr int closeWaitMs = 200;

} // namespace

TForm1::TForm1(const QString &memoryFolder, QWidget *parent)
    : TForm1(StorageFolders::probe(memoryFolder), parent)
{
}

TForm1::TForm1(const StorageFolders &folders, QWidget *parent)
    : QMainWindow(parent)
    , m_folders(folders)
    , m_registers(folders.read)
    , m_weighing(m_registers, [this] { return m_clock.elapsed(); })
{
    m_clock.start();
    if (folders.redirected())
        m_registers.memory.writeInto(folders.write);
    if (!folders.writable())
        m_registers.keepNothing(folders.unwritableMessage());
    createControls();
    m_answerWait = new QTimer(this);
    m_answerWait->setSingleShot(true);
    // Never early, so the weighing's own clock has run out too.
    m_answerWait->setTimerType(Qt::PreciseTimer);
    m_answerWait->setInterval(int(Weighing::answerWaitMs));
    connect(m_answerWait, &QTimer::timeout, this, &TForm1::answerOverdue);
    m_staleCheck = new QTimer(this);
    m_staleCheck->setSingleShot(true);
    m_staleCheck->setTimerType(Qt::PreciseTimer);
    connect(m_staleCheck, &QTimer::timeout, this, &TForm1::showReading);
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
    usePerson(rememberedPerson());
    useChecks();
    guarded([&] {
        m_registers.start();
        setRegisterCounter();
        setLastUpdateLabel();
        selectRow(m_registers.table.rowCount() - 1);
    });
    showJournalCheck();
    loadRememberedLayout();
    const QString savedIn = QDir::toNativeSeparators(m_registers.memory.savePath());
    if (!m_registers.unkeptReason().isEmpty()) {
        Dialogs::current().information(m_registers.unkeptReason());
    } else if (m_registers.memory.redirected()) {
        Dialogs::current().information(QStringLiteral("Cannot write in the program's folder \"%1\". %2. "
                                                      "The registers are kept in \"%3\".")
                                           .arg(QDir::toNativeSeparators(QDir::cleanPath(m_folders.read)),
                                                m_folders.refusal, savedIn));
    } else if (m_registers.memory.recovering()) {
        Dialogs::current().information(QStringLiteral("The registers of this session are kept in \"%1\".").arg(savedIn));
    }
}

void TForm1::FormCloseQuery(bool &canClose)
{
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
    if (event->text() != QLatin1String(" "))
        return false;
    guarded([] { Dialogs::current().message(QStringLiteral("Spaces are not allowed")); });
    // A scanned code with a space is refused whole, so the next scan starts clean.
    resetField();
    return true;
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // A status message keeps the status bar: the credit or layout counter shown again
    // meanwhile (by a register) would be drawn under its text. Asking for the message
    // again hides them, as the status bar does, and shows them once it goes.
    if ((watched == creditLabel || watched == LayoutCounter) && event->type() == QEvent::Show
        && !StatusBar1->currentMessage().isEmpty()) {
        QTimer::singleShot(0, StatusBar1, [bar = StatusBar1] {
            const QString message = bar->currentMessage();
            // The same message again would change nothing.
            bar->clearMessage();
            bar->showMessage(message);
        });
    }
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
    Label7->setText(m_registers.memory.counterText());
    Label7->adjustSize();
}

void TForm1::setLastUpdateLabel()
{
    Label9->setText(m_registers.memory.lastUpdateLabel());
    Label9->adjustSize();
}

void TForm1::selectRow(int row)
{
    if (row >= 0 && row < m_registers.table.rowCount())
        DBGrid1->setCurrentIndex(m_registers.table.index(row, 0));
}

int TForm1::currentRow() const
{
    if (m_registers.table.rowCount() == 0)
        return -1;
    const QModelIndex current = DBGrid1->currentIndex();
    // The table's cursor is always on a row while it has one.
    return current.isValid() ? current.row() : 0;
}

void TForm1::BitBtn1Click()
{
    guarded([&] {
        const QString code = Edit2->text();
        if (!inLayout(code))
            return;
        const Weighing::Decision decision = m_weighing.enter(code);
        if (decision.kind != Weighing::Decision::Kind::Ask) {
            carryOut(code, decision);
            return;
        }
        // Started first: a request the port refuses is given up like an unanswered one.
        m_answerWait->start();
        StatusBar1->showMessage(QStringLiteral("Asking the balance for plot %1 ...").arg(CodePage::fit(code)));
        showReading();
        ComPort->write(decision.request);
    });
    // Whatever became of it, the next scan starts in an empty field.
    resetField();
}

void TForm1::carryOut(const QString &code, const Weighing::Decision &decision)
{
    switch (decision.kind) {
    case Weighing::Decision::Kind::Record:
        record(code, decision.text);
        break;
    case Weighing::Decision::Kind::Confirm:
        // No preselected: a scan typed into the question must not take the weight.
        if (Dialogs::current().confirm(decision.text, Dialogs::Preselect::No))
            record(code, decision.weight, decision.note);
        else
            showReading();
        break;
    case Weighing::Decision::Kind::Refuse:
        selectRow(decision.row);
        showReading();
        Dialogs::current().message(decision.text);
        break;
    case Weighing::Decision::Kind::Ask:
        break;
    }
}

void TForm1::record(const QString &code, const QString &weightText, const QString &note)
{
    ReadingEvidence evidence = m_weighing.evidence();
    evidence.confirmed = note;
    const Registers::Insertion result = m_registers.insert(code, weightText, evidence);
    selectRow(result.row);
    if (result.refusal != Registers::Refusal::None) {
        Dialogs::current().message(m_registers.why(result, code));
        return;
    }
    m_weighing.recorded(code);
    showReading();
    setRegisterCounter();
    setLayoutCounter();
    setLastUpdateLabel();
}

void TForm1::answerOverdue()
{
    const QString overdue = m_weighing.giveUpAsking();
    if (overdue.isEmpty())
        return;
    StatusBar1->clearMessage();
    showReading();
    guarded([&] { Dialogs::current().message(overdue); });
    resetField();
}

void TForm1::BitBtn2Click()
{
    guarded([&] {
        const int row = currentRow();
        // The whole code: long plot names share their first characters.
        const QString plot = row >= 0 ? m_registers.table.row(row).fullPlot : QString();
        // No preselected: Enter after Esc on a typo must not delete the last register.
        if (!Dialogs::current().confirm(QStringLiteral("Do you want to delete the plot? ") + plot + QStringLiteral(" ?"),
                                        Dialogs::Preselect::No)) {
            resetField();
            return;
        }
        if (plot.isEmpty()) {
            Dialogs::current().message(QStringLiteral("No plot selected to delete"));
            resetField();
            return;
        }
        const int removed = m_registers.remove(row);
        Dialogs::current().information(QString::number(removed) + QStringLiteral(" Plot deleted, code -> ") + plot);
        setRegisterCounter();
        setLayoutCounter();
        setLastUpdateLabel();
        resetField();
    });
}

void TForm1::LimparMemria1Click()
{
    guarded([&] {
        if (!Dialogs::current().confirm(QStringLiteral("Do you want to clear the data memory ? "))) {
            Edit2->setFocus();
            return;
        }
        m_registers.clear();
        setLayoutCounter();
        resetField();
        Label7->setText(QStringLiteral("N\u00FAmero de registros -> 0"));
        Label7->adjustSize();
    });
}

void TForm1::Exportardados1Click()
{
    guarded([&] {
        const QString file = RegisterExport::run(*SaveDialog1, m_registers.memory.text(), QStringLiteral("SAVE WITH SUCCESS !"),
                                                 m_folders.registerFiles() << m_registers.memory.savePath()
                                                                           << m_registers.journal.path());
        if (!file.isEmpty())
            m_registers.journal.exported(file, m_registers.memory.registerCount());
    });
}

void TForm1::Button_OpenClick()
{
    guarded([&] {
        ComPort->open();
        m_weighing.portOpened(ComPort->settings.line());
        showReading();
        Edit2->clear();
        Edit2->setFocus();
        Button_Open->setEnabled(false);
        Button1->setEnabled(true);
        Button_Settings->setEnabled(false);
    });
    if (ComPort->connected())
        guarded([&] { m_registers.journal.event(Journal::portOpenEvent, ComPort->settings.port); });
}

void TForm1::ComPortOpen()
{
    Button_Open->setText(QStringLiteral("--COM Open--"));
    Button1->setText(QStringLiteral("Close"));
}

// The balance may still be sending: wait a little, and refuse while bytes keep arriving.
void TForm1::Button1Click()
{
    if (m_closePending)
        return;
    m_closePending = true;
    QTimer::singleShot(closeWaitMs, this, [this] {
        m_closePending = false;
        guarded([&] {
            if (ComPort->inputCount() > 0) {
                Dialogs::current().message(QStringLiteral("TURN OFF THE SCALE BEFORE CLOSE COM1"));
                return;
            }
            ComPort->close();
            showPortClosed();
        });
    });
}

void TForm1::ComPortClose()
{
    Button_Open->setText(QStringLiteral("Open"));
    Button1->setText(QStringLiteral("--COM Closed--"));
}

void TForm1::showPortClosed()
{
    m_weighing.portClosed();
    guarded([&] { m_registers.journal.event(Journal::portCloseEvent, ComPort->settings.port); });
    showReading();
    Button_Open->setEnabled(true);
    Button1->setEnabled(false);
    Button_Settings->setEnabled(true);
}

// OK hands all six settings to the port, for its next open; Cancel none.
void TForm1::Button_SettingsClick()
{
    guarded([&] {
        SetupDialog dialog(ComPort->settings, this);
        dialog.setBalance(m_weighing.choice());
        dialog.setLines(m_weighing.lastLines());
        dialog.setSaveLinesTo(m_weighing.saveLinesTo());
        if (dialog.exec() != QDialog::Accepted)
            return;
        ComPort->settings = dialog.value();
        m_weighing.setSaveLinesTo(dialog.saveLinesTo());
        chooseBalance(dialog.balance());
        if (m_setupStore)
            SetupMemory::save(*m_setupStore, ComPort->settings, m_weighing.choice());
    });
}

// The adapter was pulled or the balance went away: closed as the close command
// would, and no register can take the last reading of a balance no longer there.
void TForm1::ComPortDeviceGone(const QString &reason)
{
    ComPort->close();
    showPortClosed();
    // Half a scan typed before the box is no code: the next scan starts clean.
    resetField();
    showErrorBox(QStringLiteral("The com port %1 stopped answering (%2)").arg(ComPort->settings.port, reason));
}

void TForm1::ComPortRxChar(int)
{
    received(ComPort->readBytes(ComPort->inputCount()), ComPort->quietBeforeBurst());
}

void TForm1::received(QByteArrayView bytes, qint64 quietBeforeMs)
{
    guarded([&] {
        const Weighing::Arrival arrival = m_weighing.receive(bytes, quietBeforeMs);
        if (arrival.formatFound) {
            const QString name = BalanceFormats::info(m_weighing.format()).name;
            StatusBar1->showMessage(QStringLiteral("Balance format found: ") + name);
            // A journal that cannot be written says so, and the reading is still shown.
            guarded([&] { m_registers.journal.event(Journal::formatEvent, QStringLiteral("found: ") + name); });
        }
        if (arrival.reading)
            showReading();
        if (!arrival.answer)
            return;
        m_answerWait->stop();
        StatusBar1->clearMessage();
        carryOut(arrival.answeredFor, *arrival.answer);
    });
}

void TForm1::showReading()
{
    using State = BalanceReading::State;
    const BalanceReading &reading = m_weighing.reading();
    // A long reading ("-1234.567 kg") shrinks rather than scroll out of sight.
    QFont font = Edit1->font();
    font.setPixelSize(weightPixels);
    // The line edit keeps a few pixels of margin inside its contents.
    const int room = Edit1->contentsRect().width() - 8;
    while (font.pixelSize() > 12 && QFontMetrics(font).horizontalAdvance(reading.shown) > room)
        font.setPixelSize(font.pixelSize() - 2);
    Edit1->setFont(font);
    Edit1->setText(reading.shown);
    // A moving weight is told apart at a glance, a weight out of range or unreadable
    // stands out, and one already recorded (or from a balance gone quiet) is greyed.
    QColor colour = Qt::white;
    if (reading.state != State::None && !m_weighing.current())
        colour = QColor(128, 128, 128);
    else if (reading.state == State::Unstable)
        colour = QColor(255, 200, 0);
    else if (reading.state == State::Overload || reading.state == State::Underload || reading.state == State::Unreadable)
        colour = QColor(255, 64, 64);
    setEnabledTextColor(Edit1, QPalette::Text, colour);
    Edit1->setToolTip(reading.state == State::Unstable ? QStringLiteral("Not stable yet") : QString());
    WeightWords->setText(m_weighing.readingWords());
    // Looked at again when a stream that stops makes the reading old.
    if (const qint64 staleIn = m_weighing.msUntilStale(); staleIn >= 0)
        m_staleCheck->start(int(staleIn) + 1);
    else
        m_staleCheck->stop();
}

void TForm1::chooseBalance(const BalanceChoice &choice)
{
    if (!m_weighing.choose(choice))
        return;
    guarded([&] { m_registers.journal.event(Journal::formatEvent, BalanceFormats::info(choice.format).name); });
    StatusBar1->clearMessage();
    showReading();
}

void TForm1::keepSetupIn(std::unique_ptr<QSettings> store)
{
    BalanceChoice choice = m_weighing.choice();
    SetupMemory::load(*store, ComPort->settings, choice);
    chooseBalance(choice);
    m_setupStore = std::move(store);
}

} // namespace tarvel
