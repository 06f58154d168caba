#include "ComPort.h"

#include "AppError.h"
#include "PortSystem.h"

#include <QElapsedTimer>
#include <QTimer>

#include <utility>

namespace {

// The driver's receive queue: past this the balance waits in the kernel's buffer.
constexpr qsizetype queueSize = 1024;

// CR, LF, or the ETX that closes an indicator's STX frame: every format's line end.
bool endsLine(char c)
{
    return c == '\r' || c == '\n' || c == 0x03;
}

} // namespace

class ComPort::Private
{
public:
    QSerialPort *serial = nullptr;
    QTimer burst;
    // Since the first byte of the burst under way, and since the last byte on the line.
    QElapsedTimer burstStart;
    QElapsedTimer lastByte;
    qint64 quietBefore = 0;
    QByteArray waiting;
    // The bytes of `waiting` up to its last line end: handed over on the next turn of the loop.
    qsizetype lineEnds = 0;
    bool open = false;
    // The device went away: ignore it until the window closes and reopens the port.
    bool lost = false;
    bool lampLit = false;
};

LineSettings PortSettings::line() const
{
    char parityCode = 'N';
    switch (parity) {
    case QSerialPort::EvenParity: parityCode = 'E'; break;
    case QSerialPort::OddParity: parityCode = 'O'; break;
    case QSerialPort::MarkParity: parityCode = 'M'; break;
    case QSerialPort::SpaceParity: parityCode = 'S'; break;
    default: break;
    }
    // One and a half stop bits counted as two: a burst may end later, never sooner.
    return {baudRate, int(dataBits), parityCode, stopBits == QSerialPort::OneStop ? 1 : 2,
            flowControl == QSerialPort::HardwareControl};
}

ComPort::ComPort(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    d->serial = new QSerialPort(this);
    d->burst.setSingleShot(true);
    // A coarse timer may fire up to 5 % early.
    d->burst.setTimerType(Qt::PreciseTimer);

    connect(&d->burst, &QTimer::timeout, this, [this] {
        if (!d->open || d->lost)
            return;
        const qint64 quietBefore = d->quietBefore;
        pull();
        if (d->waiting.isEmpty())
            return;
        // Whole lines go now; the start of the next one goes on gathering, straight after them.
        const qsizetype handed = d->lineEnds > 0 ? d->lineEnds : d->waiting.size();
        const QByteArray bytes = d->waiting.left(handed);
        d->waiting.remove(0, handed);
        d->lineEnds = 0;
        if (!d->waiting.isEmpty()) {
            d->quietBefore = 0;
            d->burstStart.start();
            armBurst();
        }
        // Room in the queue again: what the port kept back is the next burst.
        pull();
        if (d->waiting.isEmpty())
            setLamp(false);
        emit received(bytes, quietBefore);
    });
    connect(d->serial, &QSerialPort::readyRead, this, [this] { pull(); });
    connect(d->serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (!d->open || d->lost)
            return;
        switch (error) {
        case QSerialPort::ReadError:
        case QSerialPort::ResourceError:
        case QSerialPort::DeviceNotFoundError:
        case QSerialPort::PermissionError:
            loseDevice(PortSystem::goneReason(*d->serial));
            break;
        default:
            break;
        }
    });
}

ComPort::~ComPort()
{
    // Going with the window: no notifications to a half-destroyed receiver.
    d->serial->disconnect(this);
    d->burst.stop();
    if (d->serial->isOpen())
        d->serial->close();
    delete d;
}

void ComPort::open()
{
    if (d->open)
        return;

    const QString device = deviceForPort(settings.port);
    QSerialPort *serial = d->serial;
    serial->setPortName(device);
    serial->setBaudRate(settings.baudRate);
    serial->setDataBits(settings.dataBits);
    serial->setParity(settings.parity);
    serial->setStopBits(settings.stopBits);
    serial->setFlowControl(settings.flowControl);
    serial->setReadBufferSize(queueSize);

    // Errors raised until d->open is set belong to the open, not to a running port.
    PortSystem::clearError();
    const bool ok = serial->open(QIODevice::ReadWrite);
    const int errorAfterOpen = PortSystem::lastError();
    if (!ok) {
        const auto kind = serial->error();
        serial->clearError();
        const int code = PortSystem::openErrorCode(device, kind, errorAfterOpen);
        const QString port = device == settings.port ? device : QStringLiteral("%1 (%2)").arg(settings.port, device);
        throw AppError(QStringLiteral("Unable to open com port (Error: %1) %2: %3").arg(code).arg(port, qt_error_string(code)));
    }
    // A pseudo-terminal has no modem lines; a port that cannot set them still reads.
    serial->setDataTerminalReady(true);
    serial->setRequestToSend(false);
    // What the line carried while nobody listened is not part of this session.
    serial->clear(QSerialPort::Input);
    serial->clearError();
    d->waiting.clear();
    d->lineEnds = 0;
    d->lastByte.start();
    d->open = true;
    d->lost = false;
    emit afterOpen();
}

void ComPort::close()
{
    if (!d->open)
        return;
    shutDown();
    emit afterClose();
}

bool ComPort::connected() const
{
    return d->open;
}

qint64 ComPort::inputCount() const
{
    return d->waiting.size();
}

void ComPort::send(const QByteArray &bytes)
{
    if (!d->open || d->lost || d->serial->write(bytes) != bytes.size())
        throw AppError(QStringLiteral("The com port %1 did not take the request: %2").arg(settings.port, d->serial->errorString()));
}

bool ComPort::rxLampLit() const
{
    return d->lampLit;
}

void ComPort::pull()
{
    if (!d->open || d->lost)
        return;
    const qsizetype before = d->waiting.size();
    while (d->waiting.size() < queueSize) {
        QByteArray got = d->serial->read(queueSize - d->waiting.size());
        if (got.isEmpty())
            break;
        got.removeIf([](char c) { return c == '\0'; });
        d->waiting += got;
    }
    if (d->waiting.size() > before) {
        setLamp(true);
        if (!d->burst.isActive()) {
            d->quietBefore = d->lastByte.elapsed();
            d->burstStart.start();
        }
        d->lastByte.start();
        for (qsizetype i = d->waiting.size(); i > before; --i) {
            if (endsLine(d->waiting.at(i - 1))) {
                d->lineEnds = i;
                break;
            }
        }
        armBurst();
    }
}

void ComPort::armBurst()
{
    // A line ended: over on the next turn. Otherwise each byte pushes the end on by
    // the quiet, up to the longest burst.
    if (d->lineEnds > 0) {
        d->burst.start(0);
        return;
    }
    const qint64 left = longestBurstMs - d->burstStart.elapsed();
    d->burst.start(int(qBound(qint64(0), left, qint64(settings.line().burstQuietMs()))));
}

void ComPort::loseDevice(const QString &reason)
{
    d->lost = true;
    d->burst.stop();
    // A gone device's half burst would never be read, and would keep the window
    // from closing the port.
    d->waiting.clear();
    d->lineEnds = 0;
    setLamp(false);
    // Closing inside the port's own notification would pull its notifier from
    // under it; do it on the next turn of the loop. Until then we ignore it.
    QMetaObject::invokeMethod(this, [this, reason] {
        if (!d->lost)
            return;
        if (d->serial->isOpen())
            d->serial->close();
        emit deviceGone(reason);
    }, Qt::QueuedConnection);
}

void ComPort::shutDown()
{
    d->burst.stop();
    if (d->serial->isOpen())
        d->serial->close();
    d->serial->clearError();
    d->waiting.clear();
    d->lineEnds = 0;
    d->open = false;
    d->lost = false;
    setLamp(false);
}

void ComPort::setLamp(bool lit)
{
    if (d->lampLit == lit)
        return;
    d->lampLit = lit;
    emit rxLampChanged(lit);
}
