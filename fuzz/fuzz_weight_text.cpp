// Weight text: any burst the balance sends over the line (here a pseudo-terminal)
// reaches the capture window as one chunk, NUL bytes dropped, and the weight
// display shows exactly its characters 2 to 8, byte for byte.
#include "ComMainForm.h"
#include "ComPort.h"
#include "PseudoTerminal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static PseudoTerminal *balance;
static TForm1 *window;
static QLineEdit *display;
static int chunks;

static void fail(const char *what)
{
    std::fprintf(stderr, "weight text: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString folder = QStringLiteral("%1/fuzz_weight_text_%2").arg(base).arg(getpid());
    QDir().mkpath(folder);
    balance = new PseudoTerminal;
    window = new TForm1(folder);
    auto *port = window->findChild<ComPort *>(QStringLiteral("ComPort"));
    display = window->findChild<QLineEdit *>(QStringLiteral("Edit1"));
    port->settings.port = balance->slaveDevice();
    window->findChild<QAbstractButton *>(QStringLiteral("Button_Open"))->click();
    if (!port->connected())
        fail("the port did not open");
    QObject::connect(port, &ComPort::rxChar, [] { ++chunks; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 1024)
        return 0;
    const QByteArray burst(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray arrives = burst;
    arrives.removeIf([](char c) { return c == '\0'; });

    chunks = 0;
    display->setText(QStringLiteral("|........|"));
    if (!balance->write(burst))
        fail("the line did not take the burst");
    QElapsedTimer clock;
    clock.start();
    qint64 quietSince = -1;
    while (clock.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (chunks > 0 && quietSince < 0)
            quietSince = clock.elapsed();
        if (quietSince >= 0 && clock.elapsed() - quietSince > 40)
            break;
        if (arrives.isEmpty() && clock.elapsed() > 300)
            break;
    }

    if (arrives.isEmpty()) {
        if (chunks != 0)
            fail("NUL bytes alone made a chunk");
        return 0;
    }
    if (chunks != 1)
        fail(chunks ? "one burst came as several chunks" : "the burst never came");
    if (display->text() != QString::fromLatin1(arrives.mid(1, 7)))
        fail("the display does not show characters 2 to 8 of the chunk");
    return 0;
}
