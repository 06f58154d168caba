#include "ComMainForm.h"

#include "AppError.h"
#include "CodePage.h"
#include "ComPort.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "FormStyle.h"
#include "RegisterExport.h"
#include "SetupDialog.h"
#include "SetupMemory.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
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

#include <utility>

namespace {

constexpr int closeWaitMs = 200;
// A balance asked for a stable reading answers once it settles; past this it is not coming.
constexpr int answerWaitMs = 3000;

} // namespace

TForm1::TForm1(const QString &memoryFolder, QWidget *parent)
    : TForm1(StorageFolders::probe(memoryFolder), parent)
{
}

TForm1::TForm1(const StorageFolders &folders, QWidget *parent)
    : QMainWindow(parent)
    , m_folders(folders)
    , m_registers(folders.read)
{
    if (folders.redirected())
        m_registers.memory.writeInto(folders.write);
    if (!folders.writable())
        m_registers.keepNothing(folders.unwritableMessage());
    createControls();
    m_answerWait = new QTimer(this);
    m_answerWait->setSingleShot(true);
    m_answerWait->setInterval(answerWaitMs);
    connect(m_answerWait, &QTimer::timeout, this, [this] {
        const QString code = std::exchange(m_askedFor, QString());
        StatusBar1->clearMessage();
        guarded([&] {
            Dialogs::current().message(QStringLiteral("The balance did not answer within %1 seconds, "
                                                      "so nothing was recorded for plot %2.")
                                           .arg(answerWaitMs / 1000)
                                           .arg(code));
        });
        resetField();
    });
    FormCreate();
}

TForm1::~TForm1()
{
    // The grid goes after the table it shows.
    DBGrid1->setModel(nullptr);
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
    guarded([&] {
        m_registers.start();
        setRegisterCounter();
        setLastUpdateLabel();
        selectRow(m_registers.table.rowCount() - 1);
    });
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
        if (!inLayout(Edit2->text()))
            return;
        if (!m_askedFor.isEmpty()) {
            Dialogs::current().message(QStringLiteral("The balance has not answered yet for plot %1, "
                                                      "so nothing else was recorded.").arg(m_askedFor));
            return;
        }
        const BalanceFormatInfo &format = BalanceFormats::info(m_reader.effectiveFormat());
        if (m_choice.askOnEnter && !format.stableRequest.isEmpty() && ComPort->connected()) {
            askBalance(Edit2->text());
            return;
        }
        if (const QString refusal = weightRefusal(); !refusal.isEmpty()) {
            Dialogs::current().message(refusal);
            return;
        }
        record(Edit2->text(), m_reading.weightText);
    });
    // Whatever became of it, the next scan starts in an empty field.
    resetField();
}

void TForm1::record(const QString &code, const QString &weightText)
{
    const Registers::Insertion result = m_registers.insert(code, weightText);
    switch (result.refusal) {
    case Registers::Refusal::Duplicate:
        selectRow(result.row);
        Dialogs::current().message(QStringLiteral("This plot has already been added!"));
        break;
    case Registers::Refusal::TooShort:
        Dialogs::current().message(
            QStringLiteral("You must insert a CODE of at least %1 DIGITS for the plot or OPEN the communication port!")
                .arg(Registers::minimumCodeLength));
        break;
    case Registers::Refusal::NotInCodePage:
        Dialogs::current().message(QStringLiteral("The code \"%1\" holds characters the register file cannot keep "
                                                  "(%2). Use letters, digits and signs of Western European text.")
                                       .arg(code, CodePage::lacking(code)));
        break;
    case Registers::Refusal::Unkept:
        Dialogs::current().message(m_registers.unkeptReason());
        break;
    case Registers::Refusal::None:
        selectRow(result.row);
        setRegisterCounter();
        setLayoutCounter();
        setLastUpdateLabel();
        break;
    }
}

void TForm1::askBalance(const QString &code)
{
    const Registers::Insertion refused = m_registers.check(code);
    if (refused.refusal != Registers::Refusal::None) {
        // The same messages as without asking.
        record(code, QString());
        return;
    }
    ComPort->write(BalanceFormats::info(m_reader.effectiveFormat()).stableRequest);
    m_askedFor = CodePage::fit(code);
    m_answerWait->start();
    StatusBar1->showMessage(QStringLiteral("Asking the balance for plot %1 ...").arg(m_askedFor));
}

void TForm1::answerArrived(const BalanceReading &reading)
{
    if (m_askedFor.isEmpty() || reading.state != BalanceReading::State::Stable)
        return;
    const QString code = m_askedFor;
    m_askedFor.clear();
    m_answerWait->stop();
    StatusBar1->clearMessage();
    guarded([&] { record(code, reading.weightText); });
}

QString TForm1::weightRefusal() const
{
    const BalanceFormat format = m_reader.effectiveFormat();
    if (format == BalanceFormat::Classic)
        return {};
    switch (m_reading.state) {
    case BalanceReading::State::Stable:
        return {};
    case BalanceReading::State::Unstable:
        if (!m_choice.stableOnly || !BalanceFormats::info(format).reportsStability)
            return {};
        return QStringLiteral("The weight is not stable yet, so nothing was recorded. "
                              "Wait until the balance settles and press Enter again.");
    case BalanceReading::State::Overload:
        return QStringLiteral("The balance is overloaded, so nothing was recorded.");
    case BalanceReading::State::None:
        break;
    }
    return QStringLiteral("There is no weight from the balance, so nothing was recorded. "
                          "Open the port and check the balance format in the settings.");
}

void TForm1::BitBtn2Click()
{
    guarded([&] {
        const int row = currentRow();
        const QString plot = m_registers.table.plot(row);
        if (!Dialogs::current().confirm(QStringLiteral("Do you want to delete the plot? ") + plot + QStringLiteral(" ?"))) {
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
    guarded([&] { RegisterExport::run(*SaveDialog1, m_registers.memory.text(), QStringLiteral("SAVE WITH SUCCESS !"),
                                         m_folders.registerFiles() << m_registers.memory.savePath()); });
}

void TForm1::Button_OpenClick()
{
    guarded([&] {
        ComPort->open();
        m_reader.reset();
        Edit2->clear();
        Edit2->setFocus();
        Button_Open->setEnabled(false);
        Button1->setEnabled(true);
        Button_Settings->setEnabled(false);
    });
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
    Button_Open->setEnabled(true);
    Button1->setEnabled(false);
    Button_Settings->setEnabled(true);
}

// OK hands all six settings to the port, for its next open; Cancel none.
void TForm1::Button_SettingsClick()
{
    guarded([&] {
        SetupDialog dialog(ComPort->settings, this);
        dialog.setBalance(m_choice);
        dialog.setLines(m_lastLines);
        dialog.setSaveLinesTo(m_saveLinesTo);
        if (dialog.exec() != QDialog::Accepted)
            return;
        ComPort->settings = dialog.value();
        m_saveLinesTo = dialog.saveLinesTo();
        chooseBalance(dialog.balance());
        if (m_setupStore)
            SetupMemory::save(*m_setupStore, ComPort->settings, m_choice);
    });
}

// The adapter was pulled or the balance went away: closed as the close command
// would, and no register can take the last reading of a balance no longer there.
void TForm1::ComPortDeviceGone(const QString &reason)
{
    ComPort->close();
    showPortClosed();
    showReading(BalanceReading::none(noWeightText()));
    // Half a scan typed before the box is no code: the next scan starts clean.
    resetField();
    showErrorBox(QStringLiteral("The com port %1 stopped answering (%2)").arg(ComPort->settings.port, reason));
}

void TForm1::ComPortRxChar(int)
{
    guarded([&] {
        const bool searching = m_choice.format == BalanceFormat::Automatic && !m_reader.found();
        const QByteArray bytes = ComPort->readBytes(ComPort->inputCount());
        const BalanceReader::Received received = m_reader.feed(bytes);
        if (searching && m_reader.found())
            StatusBar1->showMessage(QStringLiteral("Balance format found: ")
                                    + BalanceFormats::info(m_reader.effectiveFormat()).name);
        if (received.latest) {
            showReading(*received.latest);
            answerArrived(*received.latest);
        }
        keepReceived(bytes, received.lines);
    });
}

void TForm1::keepReceived(QByteArrayView bytes, const QList<BalanceReader::Line> &lines)
{
    constexpr qsizetype kept = 20;
    for (const BalanceReader::Line &line : lines)
        m_lastLines.append(BalanceReader::describe(line));
    if (m_lastLines.size() > kept)
        m_lastLines.remove(0, m_lastLines.size() - kept);
    if (m_saveLinesTo.isEmpty())
        return;
    QFile file(m_saveLinesTo);
    if (!file.open(QIODevice::Append) || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        // Said once: the next burst would only say it again.
        const QString path = std::exchange(m_saveLinesTo, QString());
        throw AppError(QStringLiteral("Cannot save what the balance sends to \"%1\". %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
}

void TForm1::showReading(const BalanceReading &reading)
{
    m_reading = reading;
    // A long reading ("-1234.567 kg") shrinks rather than scroll out of sight.
    QFont font = Edit1->font();
    font.setPixelSize(weightPixels);
    // The line edit keeps a few pixels of margin inside its contents.
    const int room = Edit1->contentsRect().width() - 8;
    while (font.pixelSize() > 12 && QFontMetrics(font).horizontalAdvance(reading.shown) > room)
        font.setPixelSize(font.pixelSize() - 2);
    Edit1->setFont(font);
    Edit1->setText(reading.shown);
    // A moving weight is told apart at a glance; an overload stands out.
    QColor colour = Qt::white;
    if (reading.state == BalanceReading::State::Unstable)
        colour = QColor(255, 200, 0);
    else if (reading.state == BalanceReading::State::Overload)
        colour = QColor(255, 64, 64);
    setEnabledTextColor(Edit1, QPalette::Text, colour);
    Edit1->setToolTip(reading.state == BalanceReading::State::Unstable ? QStringLiteral("Not stable yet") : QString());
}

void TForm1::chooseBalance(const BalanceChoice &choice)
{
    const bool newFormat = choice.format != m_choice.format;
    m_choice = choice;
    if (!newFormat)
        return;
    m_reader.setFormat(choice.format);
    StatusBar1->clearMessage();
    // A reading of the old format says nothing in the new one.
    showReading(BalanceReading::none(noWeightText()));
}

void TForm1::keepSetupIn(std::unique_ptr<QSettings> store)
{
    BalanceChoice choice = m_choice;
    SetupMemory::load(*store, ComPort->settings, choice);
    chooseBalance(choice);
    m_setupStore = std::move(store);
}
