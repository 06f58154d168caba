#pragma once

#include "BalanceFormat.h"
#include "BalancePort.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

// The six settings the setup dialog offers, with the balance's defaults.
struct PortSettings
{
    QString port = QStringLiteral("COM1");
    qint32 baudRate = 2400;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;

    // The same settings in the core's plain numbers.
    LineSettings line() const;
};

// On Unix "COMn" is /dev/ttyS(n-1) and any other name a device path used as it
// stands; on Windows every name is used as it stands.
QString deviceForPort(const QString &port);

// The window's serial port: opens with the settings (DTR on, RTS off, exclusive),
// drops NUL bytes, gathers a burst and hands its whole lines over as soon as one
// ends (CR, LF or ETX: a streaming balance's reading shows as its line ends), else
// hands the burst over once the line has been quiet for three characters' time
// (never less than 150 ms), or a second after its first byte when the balance
// never pauses: a slow line's reading arrives whole.
class ComPort : public QObject, public BalancePort
{
    Q_OBJECT

public:
    explicit ComPort(QObject *parent = nullptr);
    ~ComPort() override;

    PortSettings settings;

    // Throws AppError "Unable to open com port (Error: %d)" followed by the port and the
    // system's reason; afterOpen is emitted before it returns.
    void open();
    // afterClose is emitted before it returns (not when the port goes with its window).
    void close() override;
    bool connected() const;

    // Bytes of the burst under way, not handed over yet.
    qint64 inputCount() const override;

    // Sends to the balance (a request); throws AppError when the port takes it not.
    void send(const QByteArray &bytes) override;

    // Whether the receive lamp is lit now (rxLampChanged reports each change).
    bool rxLampLit() const;

signals:
    void afterOpen();
    void afterClose();
    // A burst, as the balance sent it, and how long the line was quiet before its
    // first byte (since the open, for the first one).
    void received(const QByteArray &bytes, qint64 quietBeforeMs);
    // The receive lamp: lit from an arrival until its burst is handed over.
    void rxLampChanged(bool lit);
    // The device went away while open (adapter pulled, balance gone), with the
    // system's reason. The port reads nothing more until it is closed and opened.
    void deviceGone(const QString &reason);

private:
    void pull();
    // The burst's end: at once after a line end, else after the quiet or the longest burst.
    void armBurst();
    void loseDevice(const QString &reason);
    void shutDown();
    void setLamp(bool lit);

    class Private;
    Private *d;
};
