#pragma once

#include <QSerialPort>
#include <QString>

// What the port needs from the system beyond QSerialPort; each system's half is in
// ComPort_unix.cpp or ComPort_win.cpp.
namespace PortSystem {

// The system's error number right after a failed call, and clearing it before one.
int lastError();
void clearError();

// The number the error box shows for a device QSerialPort could not open: it only
// gives its own error kinds, so the system is asked directly.
int openErrorCode(const QString &device, QSerialPort::SerialPortError kind, int errorAfterOpen);

// Why a port that was open stopped: QSerialPort's own text for a hang-up is the
// system error of whatever call came last, so the device itself is asked.
QString goneReason(QSerialPort &serial);

} // namespace PortSystem
