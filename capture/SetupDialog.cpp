// The serial setup dialog: the port's settings and the balance's format.
#include "SetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvel {

namespace {

// Creates an empty list with the object name given.
QComboBox *list(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Selects the entry holding value, adding it when the list lacks it.
void select(QComboBox *box, const QString &text, const QVariant &value)
{
    // Looks the item up by its data, not its text, so the label passed in is used only when a new
    // entry must be added.
    int i = box->findData(value);
    if (i < 0) {
        box->addItem(text, value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

} // namespace

SetupDialog::SetupDialog(const PortSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("SetupDialog"));
    setWindowTitle(QStringLiteral("Setup"));
    setModal(true);

    auto *group = new QGroupBox(QStringLiteral(" Settings "), this);
    // Each list is a child of the group box, which the form layout below arranges.
    m_port = list(group, "Port");
    m_baudRate = list(group, "BaudRate");
    m_dataBits = list(group, "DataBits");
    m_stopBits = list(group, "StopBits");
    m_parity = list(group, "Parity");
    m_flowControl = list(group, "FlowControl");

    // Ports are looked up each time the dialog opens, so a newly plugged adapter shows.
    m_port->setEditable(true);
    // NoInsert keeps a typed path out of the list. value() reads it from currentText instead.
    m_port->setInsertPolicy(QComboBox::NoInsert);
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        m_port->addItem(info.systemLocation(), info.systemLocation());
    // A remembered port that the system no longer reports is added and selected, so it is not lost
    // when OK is pressed.
    select(m_port, settings.port, settings.port);

    // Standard baud rates. A stored rate outside this list, such as 250000, is appended by select
    // with its number as the label.
    for (int rate : {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200})
        m_baudRate->addItem(QString::number(rate), rate);
    select(m_baudRate, QString::number(settings.baudRate), settings.baudRate);

    // Data bits 5 to 8, stored as the integer value of the QSerialPort::DataBits enum.
    for (int bits = 5; bits <= 8; ++bits)
        m_dataBits->addItem(QString::number(bits), bits);
    select(m_dataBits, QString::number(int(settings.dataBits)), int(settings.dataBits));

    // One and a half stop bits exist only on Windows drivers.
    m_stopBits->addItem(QStringLiteral("1"), int(QSerialPort::OneStop));
    m_stopBits->addItem(QStringLiteral("2"), int(QSerialPort::TwoStop));
    // Only one and two stop bits are listed. A stored value matching neither is appended under the
    // label "1.5".
    select(m_stopBits, QStringLiteral("1.5"), int(settings.stopBits));

    m_parity->addItem(QStringLiteral("None"), int(QSerialPort::NoParity));
    m_parity->addItem(QStringLiteral("Odd"), int(QSerialPort::OddParity));
    m_parity->addItem(QStringLiteral("Even"), int(QSerialPort::EvenParity));
    m_parity->addItem(QStringLiteral("Mark"), int(QSerialPort::MarkParity));
    m_parity->addItem(QStringLiteral("Space"), int(QSerialPort::SpaceParity));
    select(m_parity, QStringLiteral("None"), int(settings.parity));

    m_flowControl->addItem(QStringLiteral("None"), int(QSerialPort::NoFlowControl));
    m_flowControl->addItem(QStringLiteral("Hardware"), int(QSerialPort::HardwareControl));
    m_flowControl->addItem(QStringLiteral("Software"), int(QSerialPort::SoftwareControl));
    select(m_flowControl, QStringLiteral("None"), int(settings.flowControl));

    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Port"), m_port);
    form->addRow(QStringLiteral("Baud rate"), m_baudRate);
    form->addRow(QStringLiteral("Data bits"), m_dataBits);
    form->addRow(QStringLiteral("Stop bits"), m_stopBits);
    form->addRow(QStringLiteral("Parity"), m_parity);
    form->addRow(QStringLiteral("Flow control"), m_flowControl);
    // Keeps the editable port list wide enough for about 16 characters of a typed path.
    m_port->setMinimumContentsLength(16);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    // The dialog's only results come from accept or reject. The caller reads value(), balance()
    // and saveLinesTo() afterwards.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *balance = new QGroupBox(QStringLiteral(" Balance "), this);
    m_format = list(balance, "BalanceFormat");
    // Each format's enum value is kept as item data, so setBalance and balance() find and read
    // formats by value, not by position.
    for (const BalanceFormatInfo &f : BalanceFormats::all())
        m_format->addItem(f.name, int(f.format));
    m_stableOnly = new QCheckBox(QStringLiteral("Record only stable weights"), balance);
    m_stableOnly->setObjectName(QStringLiteral("StableOnly"));
    m_askOnEnter = new QCheckBox(QStringLiteral("Ask the balance on Enter"), balance);
    m_askOnEnter->setObjectName(QStringLiteral("AskOnEnter"));
    m_emptyPan = new QDoubleSpinBox(balance);
    m_emptyPan->setObjectName(QStringLiteral("EmptyPan"));
    // The empty-pan limit may be negative, in the balance's own unit, with three decimals.
    m_emptyPan->setRange(-99999, 99999);
    m_emptyPan->setDecimals(3);
    m_emptyPan->setToolTip(QStringLiteral("A reading at or under this value, in the balance's unit, is an empty pan: "
                                          "no plot takes it."));
    m_zeroBand = new QSpinBox(balance);
    m_zeroBand->setObjectName(QStringLiteral("ZeroBand"));
    // The zero band counts steps of the last shown digit, from 0 to 1000.
    m_zeroBand->setRange(0, 1000);
    m_zeroBand->setSuffix(QStringLiteral(" last-digit steps"));
    m_zeroBand->setToolTip(QStringLiteral("On a balance that sends all the time, the next plot takes a weight only after the "
                                          "pan has shown a reading at or under the empty-pan limit plus this many steps of "
                                          "the balance's last digit (10 steps: 0.10 kg on a balance showing 0.01 kg)."));
    auto *balanceForm = new QFormLayout(balance);
    balanceForm->addRow(QStringLiteral("Balance format"), m_format);
    balanceForm->addRow(QStringLiteral("Empty pan at or under"), m_emptyPan);
    balanceForm->addRow(QStringLiteral("Pan emptied within"), m_zeroBand);
    balanceForm->addRow(m_stableOnly);
    balanceForm->addRow(m_askOnEnter);
    // A default BalanceChoice fills the controls and sets which options are enabled until the
    // caller passes the stored choice.
    setBalance(BalanceChoice());
    // Only a choice by the user offers the maker's settings; showing the stored one changes nothing.
    connect(m_format, &QComboBox::activated, this, [this] {
        offerFactorySettings();
        enableOptions();
    });

    // What the balance sends, so a technician sees why it is not read and can send the file on.
    auto *received = new QGroupBox(QStringLiteral(" Balance lines "), this);
    m_lines = new QPlainTextEdit(received);
    m_lines->setObjectName(QStringLiteral("BalanceLines"));
    m_lines->setReadOnly(true);
    m_lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_lines->setPlaceholderText(QStringLiteral("Nothing received yet: open the port, then look here again."));
    // The fixed minimum keeps room for raw lines, since wrapping is off and long lines scroll
    // sideways.
    m_lines->setMinimumSize(420, 120);
    m_saveLinesTo = new QLineEdit(received);
    m_saveLinesTo->setObjectName(QStringLiteral("SaveLinesTo"));
    m_saveLinesTo->setPlaceholderText(QStringLiteral("File to keep what arrives in (empty: none)"));
    auto *receivedLayout = new QVBoxLayout(received);
    receivedLayout->addWidget(m_lines);
    receivedLayout->addWidget(new QLabel(QStringLiteral("Save what arrives to"), received));
    receivedLayout->addWidget(m_saveLinesTo);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(balance);
    layout->addWidget(received);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size hint and stops the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

PortSettings SetupDialog::value() const
{
    // Starts from the settings the dialog was given, so any field the dialog does not show keeps
    // its value.
    PortSettings s = m_settings;
    const QString port = m_port->currentText().trimmed();
    // A blank or whitespace-only port text keeps the previous port rather than clearing it.
    if (!port.isEmpty())
        s.port = port;
    s.baudRate = m_baudRate->currentData().toInt();
    s.dataBits = QSerialPort::DataBits(m_dataBits->currentData().toInt());
    s.stopBits = QSerialPort::StopBits(m_stopBits->currentData().toInt());
    s.parity = QSerialPort::Parity(m_parity->currentData().toInt());
    s.flowControl = QSerialPort::FlowControl(m_flowControl->currentData().toInt());
    return s;
}

void SetupDialog::setBalance(const BalanceChoice &choice)
{
    // Selects the format by its enum value. Options are then re-enabled for the format that ended
    // up selected.
    m_format->setCurrentIndex(m_format->findData(int(choice.format)));
    m_stableOnly->setChecked(choice.stableOnly);
    m_askOnEnter->setChecked(choice.askOnEnter);
    m_emptyPan->setValue(choice.emptyPan);
    m_zeroBand->setValue(choice.zeroBand);
    enableOptions();
}

BalanceChoice SetupDialog::balance() const
{
    return {BalanceFormat(m_format->currentData().toInt()), m_stableOnly->isChecked(), m_askOnEnter->isChecked(),
            m_emptyPan->value(), m_zeroBand->value()};
}

void SetupDialog::offerFactorySettings()
{
    // Formats without factory settings leave the serial lists as they are.
    const auto &factory = BalanceFormats::info(balance().format).factory;
    if (!factory)
        return;
    // Only 'E' and 'O' map to a parity; any other letter means no parity. For example, 'E' selects
    // Even.
    const QSerialPort::Parity parity = factory->parity == 'E' ? QSerialPort::EvenParity
        : factory->parity == 'O'                               ? QSerialPort::OddParity
                                                               : QSerialPort::NoParity;
    // Baud rate and data bits may be new values, which select appends with their number as the
    // label.
    select(m_baudRate, QString::number(factory->baudRate), factory->baudRate);
    select(m_dataBits, QString::number(factory->dataBits), factory->dataBits);
    // Stop bits become TwoStop only for 2, otherwise OneStop. Both entries already exist, so the
    // label passed is not used.
    select(m_stopBits, QString::number(factory->stopBits), factory->stopBits == 2 ? int(QSerialPort::TwoStop)
                                                                               : int(QSerialPort::OneStop));
    // Every mapped parity is already in the list, so the one-letter label is only a fallback that
    // is never added.
    select(m_parity, QString(QChar(factory->parity)), int(parity));
    // Both flow-control values are listed already, so the empty label is never added.
    select(m_flowControl, QString(), int(factory->hardwareFlow ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl));
}

// Each option only where the format can honour it.
void SetupDialog::enableOptions()
{
    const BalanceFormatInfo &f = BalanceFormats::info(balance().format);
    // The stable-only box is enabled only when the format reports stability. Enter asks the
    // balance only when the format has a request to send.
    m_stableOnly->setEnabled(f.reportsStability);
    m_askOnEnter->setEnabled(!f.stableRequest.isEmpty());
}

void SetupDialog::setLines(const QStringList &lines)
{
    // Replaces the whole text each time; it does not append, so the view shows just the lines
    // passed.
    m_lines->setPlainText(lines.join(u'\n'));
}

void SetupDialog::setSaveLinesTo(const QString &path)
{
    m_saveLinesTo->setText(path);
}

QString SetupDialog::saveLinesTo() const
{
    // Trimmed, so a path of only spaces counts as no file.
    return m_saveLinesTo->text().trimmed();
}

} // namespace tarvel
