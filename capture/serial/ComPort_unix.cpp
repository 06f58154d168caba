// The port's Unix half: errno, device paths under /dev, COMn as /dev/ttyS(n-1).
#include "ComPort.h"
#include "PortSystem.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString devicePath(const QString &name)
{
    return name.startsWith(u'/') ? name : QStringLiteral("/dev/") + name;
}

} // namespace

QString deviceForPort(const QString &port)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"), QRegularExpression::CaseInsensitiveOption);
    const auto match = com.match(port);
    if (match.hasMatch()) {
        bool ok = false;
        const int n = match.captured(1).toInt(&ok);
        if (ok)
            return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return port;
}

namespace PortSystem {

int lastError()
{
    return errno;
}

void clearError()
{
    errno = 0;
}

int openErrorCode(const QString &device, QSerialPort::SerialPortError kind, int errorAfterOpen)
{
    const int fd = ::open(QFile::encodeName(devicePath(device)).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno;
    ::close(fd);
    // The device opens, so something beyond the open refused it: another program's
    // lock, or the driver turning down the settings.
    if (kind == QSerialPort::PermissionError)
        return EBUSY;
    return errorAfterOpen != 0 ? errorAfterOpen : EIO;
}

QString goneReason(QSerialPort &serial)
{
    const QByteArray path = QFile::encodeName(devicePath(serial.portName()));
    if (::access(path.constData(), F_OK) != 0)
        return qt_error_string(errno);
    char byte;
    errno = 0;
    if (::read(int(serial.handle()), &byte, 1) < 0 && errno != EAGAIN)
        return qt_error_string(errno);
    return serial.errorString();
}

} // namespace PortSystem
