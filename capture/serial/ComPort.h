#pragma once

#include "BalanceFormat.h"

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
// drops NUL bytes, gathers a burst and reports it once the line has been quiet for
// three characters' time (never less than 150 ms), or a second after its first byte
// when the balance never pauses: a slow line's reading arrives whole.
class ComPort : public QObject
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
    void close();
    bool connected() const;

    // Bytes received and not yet read.
    qint64 inputCount() const;
    // Up to n waiting bytes, as the balance sent them.
    QByteArray readBytes(qint64 n);
    // How long the line was quiet before the first byte of the burst reported last
    // (since the open, for the first one).
    qint64 quietBeforeBurst() const;

    // Sends to the balance (a request); throws AppError when the port takes it not.
    void write(const QByteArray &bytes);

    // Whether the receive lamp is lit now (rxLampChanged reports each change).
    bool rxLampLit() const;

signals:
    void afterOpen();
    void afterClose();
    // At the end of a burst; count = bytes waiting then.
    void rxChar(int count);
    // The receive lamp: lit from an arrival until a read leaves nothing waiting.
    void rxLampChanged(bool lit);
    // The device went away while open (adapter pulled, balance gone), with the
    // system's reason. The port reads nothing more until it is closed and opened.
    void deviceGone(const QString &reason);

private:
    void pull();
    void loseDevice(const QString &reason);
    void shutDown();
    void setLamp(bool lit);

    class Private;
    Private *d;
};
