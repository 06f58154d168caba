// The port's Windows half: GetLastError, COM names as the system takes them.
#include "ComPort.h"
#include "PortSystem.h"

#include <qt_windows.h>

QString deviceForPort(const QString &port)
{
    // QSerialPort puts the device namespace in front of a COM name itself.
    return port;
}

namespace PortSystem {

int lastError()
{
    return int(GetLastError());
}

void clearError()
{
    SetLastError(ERROR_SUCCESS);
}

int openErrorCode(const QString &device, QSerialPort::SerialPortError kind, int errorAfterOpen)
{
    // COM10 and above only open in the device namespace.
    const QString path = device.startsWith(QLatin1String("\\\\.\\")) ? device : QStringLiteral("\\\\.\\") + device;
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                                      0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return int(GetLastError());
    CloseHandle(handle);
    // The device opens, so something beyond the open refused it: another program's
    // lock, or the driver turning down the settings.
    if (kind == QSerialPort::PermissionError)
        return ERROR_ACCESS_DENIED;
    return errorAfterOpen != 0 ? errorAfterOpen : ERROR_GEN_FAILURE;
}

QString goneReason(QSerialPort &serial)
{
    return serial.errorString();
}

} // namespace PortSystem
