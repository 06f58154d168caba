#include "AppError.h"
#include "ComPort.h"
#include "PseudoTerminal.h"
#include "SetupDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QSerialPortInfo>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <memory>
#include <numeric>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using tarvel::SetupDialog;

namespace {

// A port on a fresh pseudo-terminal that reads each burst the way the window does:
// every burst as one chunk, one character per byte as they came.
struct Line
{
    std::unique_ptr<PseudoTerminal> pty = std::make_unique<PseudoTerminal>();
    ComPort port;
    QStringList chunks;
    QList<int> counts;
    QList<bool> lamp;

    Line()
    {
        QObject::connect(&port, &ComPort::received, &port, [this](const QByteArray &bytes) {
            counts.append(int(bytes.size()));
            chunks.append(QString::fromLatin1(bytes));
        });
        QObject::connect(&port, &ComPort::rxLampChanged, &port, [this](bool lit) { lamp.append(lit); });
        port.settings.port = pty->slaveDevice();
    }
};

// Whether bytes written to the balance's side have reached the line, where a
// port opened now would find them.
bool waitingOnTheLine(const QString &device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    const bool ready = ::poll(&p, 1, 2000) == 1;
    ::close(fd);
    return ready;
}

QString latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace

class TestSerial : public QObject
{
    Q_OBJECT

private slots:
    void deviceForPort_data();
    void deviceForPort();
    void openAndClose();
    void opensAfterAKill_data();
    void opensAfterAKill();
    void openFails_data();
    void openFails();
    void chunks_data();
    void chunks();
    void bytes_data();
    void bytes();
    void splitOverTwoBursts();
    void lineEndHandsOver_data();
    void lineEndHandsOver();
    void slowLineIsOneBurst_data();
    void slowLineIsOneBurst();
    void burstWithoutQuietEndsAfterASecond();
    void lampUntilNothingWaits();
    void floodLargerThanQueue();
    void deviceVanishes();
    void scaleSim_data();
    void scaleSim();
    void setupDialogShowsAndReadsSettings();
    void setupDialogOffersTheMakersSettings_data();
    void setupDialogOffersTheMakersSettings();
};

void TestSerial::deviceForPort_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM1") << "COM1" << "/dev/ttyS0";
    QTest::newRow("COM10") << "COM10" << "/dev/ttyS9";
    QTest::newRow("lower case") << "com3" << "/dev/ttyS2";
    QTest::newRow("usb adapter") << "/dev/ttyUSB0" << "/dev/ttyUSB0";
    QTest::newRow("bluetooth") << "/dev/rfcomm0" << "/dev/rfcomm0";
    QTest::newRow("pty") << "/dev/pts/7" << "/dev/pts/7";
    QTest::newRow("COM0 is no COM port") << "COM0" << "COM0";
    QTest::newRow("COM without number") << "COMX" << "COMX";
    QTest::newRow("COM in a path") << "/dev/COM1" << "/dev/COM1";
}

void TestSerial::deviceForPort()
{
    QFETCH(QString, port);
    QFETCH(QString, device);
    QCOMPARE(::deviceForPort(port), device);
}

void TestSerial::openAndClose()
{
    Line line;
    // The notification has run by the time open() returns, and finds the port connected.
    bool connectedInAfterOpen = false;
    connect(&line.port, &ComPort::afterOpen, &line.port, [&] { connectedInAfterOpen = line.port.connected(); });
    QSignalSpy opened(&line.port, &ComPort::afterOpen);
    QSignalSpy closed(&line.port, &ComPort::afterClose);

    // A pseudo-terminal refuses DTR and RTS; the open still succeeds.
    line.port.open();
    QCOMPARE(opened.count(), 1);
    QVERIFY(connectedInAfterOpen);
    QVERIFY(line.port.connected());
    line.port.open(); // already open: nothing happens
    QCOMPARE(opened.count(), 1);

    line.port.close();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!line.port.connected());
    line.port.close();
    QCOMPARE(closed.count(), 1);

    // What the balance sent while the port was closed is not read at the next open.
    QVERIFY(line.pty->write("+0099.99\r\n"));
    QVERIFY(waitingOnTheLine(line.pty->slaveDevice()));
    line.port.open();
    QCOMPARE(opened.count(), 2);
    QVERIFY(line.pty->write("+0001.00\r\n"));
    QTRY_COMPARE(line.chunks, QStringList {"+0001.00\r\n"});

    // Let the port go with its owner while open: no afterClose then.
    auto owned = std::make_unique<ComPort>();
    int ownedClosed = 0;
    connect(owned.get(), &ComPort::afterClose, this, [&] { ++ownedClosed; });
    PseudoTerminal other;
    owned->settings.port = other.slaveDevice();
    owned->open();
    owned.reset();
    QCOMPARE(ownedClosed, 0);
}

// The terminal keeps what the last program set when it was killed; the port sets
// every setting it relies on, so the line reads as on a fresh one: every byte as
// sent, and a request goes out as it is.
void TestSerial::opensAfterAKill_data()
{
    QTest::addColumn<QString>("left"); // how the terminal was left: "kill" a run of scale-sim, or flags set
    QTest::newRow("a run of scale-sim killed") << "kill";
    QTest::newRow("canonical, echo, CR read as LF") << "canonical";
    QTest::newRow("CR dropped, bit 8 stripped, upper case lowered") << "strip";
    QTest::newRow("parity marked, any byte restarts output") << "marks";
    QTest::newRow("line end added to output") << "output";
    QTest::newRow("hung up at speed 0") << "hangup";
}

void TestSerial::opensAfterAKill()
{
    QFETCH(QString, left);
    Line line;
    const QByteArray device = QFile::encodeName(line.pty->slaveDevice());
    if (left == u"kill") {
        QProcess sim;
        sim.start(QStringLiteral(SCALE_SIM), {"-f", "sartorius16", "-i", "100", "-q", line.pty->slaveDevice()});
        QVERIFY(sim.waitForReadyRead(5000));
        sim.kill();
        QVERIFY(sim.waitForFinished());
    } else {
        const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        termios tio{};
        QCOMPARE(tcgetattr(fd, &tio), 0);
        if (left == u"canonical") {
            tio.c_lflag |= ICANON | ECHO | ECHOE | ISIG | IEXTEN;
            tio.c_iflag |= ICRNL;
        } else if (left == u"strip") {
            tio.c_iflag |= IGNCR | ISTRIP | IUCLC;
        } else if (left == u"marks") {
            tio.c_iflag |= PARMRK | INPCK | IXANY | IXON;
        } else if (left == u"output") {
            tio.c_oflag |= OPOST | ONLCR | OCRNL;
        } else {
            cfsetspeed(&tio, B0);
        }
        QCOMPARE(tcsetattr(fd, TCSANOW, &tio), 0);
        ::close(fd);
    }
    line.port.open();
    QByteArray every;
    for (int b = 1; b <= 255; ++b)
        every.append(char(b));
    every += "ST,+00150.00  g\r\n";
    QVERIFY(line.pty->write(every));
    QTRY_COMPARE(line.chunks.join(QString()), latin1(every));
    line.port.send("S\r\n");
    QByteArray request;
    QTRY_COMPARE(request += line.pty->read(), QByteArray("S\r\n"));
}

void TestSerial::openFails_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("holdIt");
    QTest::addColumn<QString>("message");
    // The text's words, then the port (with the device a COM name stands for) and the system's reason.
    QTest::newRow("missing device") << "/dev/no-such-tty" << false
                                    << "Unable to open com port (Error: 2) /dev/no-such-tty: No such file or directory";
    QTest::newRow("missing COM port") << "COM199" << false
                                      << "Unable to open com port (Error: 2) COM199 (/dev/ttyS198): No such file or directory";
    QTest::newRow("in use by another") << QString() << true << "Unable to open com port (Error: 16) %1: Device or resource busy";
}

void TestSerial::openFails()
{
    QFETCH(QString, port);
    QFETCH(bool, holdIt);
    QFETCH(QString, message);

    Line holder;
    if (holdIt)
        holder.port.open();
    ComPort comPort;
    comPort.settings.port = port.isEmpty() ? holder.pty->slaveDevice() : port;
    QSignalSpy opened(&comPort, &ComPort::afterOpen);
    try {
        comPort.open();
        QFAIL("open succeeded");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), message.arg(comPort.settings.port));
    }
    QCOMPARE(opened.count(), 0);
    QVERIFY(!comPort.connected());
    QCOMPARE(comPort.inputCount(), 0);

    // The port is usable once the other lets go.
    if (holdIt) {
        holder.port.close();
        comPort.open();
        QVERIFY(comPort.connected());
    }
}

void TestSerial::chunks_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QString>("chunk");
    QTest::newRow("10 characters") << QByteArrayList {"+0012.34\r\n"} << "+0012.34\r\n";
    QTest::newRow("5 characters") << QByteArrayList {"+0012"} << "+0012";
    QTest::newRow("1 character") << QByteArrayList {"+"} << "+";
    // At 2400 baud a reading trickles in; what arrives within 150 ms, or up to its line end, is one chunk.
    QTest::newRow("10 in pieces") << QByteArrayList {"+00", "12.", "34\r\n"} << "+0012.34\r\n";
}

void TestSerial::chunks()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QString, chunk);

    Line line;
    line.port.open();
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    qint64 sent = 0;
    // Each piece arrives on its own before the next is sent.
    for (const QByteArray &piece : pieces) {
        QVERIFY(line.pty->write(piece));
        sent += piece.size();
        QVERIFY(QTest::qWaitFor([&] { return line.port.inputCount() + line.chunks.join(QString()).size() == sent; }));
    }
    QTRY_COMPARE(line.chunks.size(), 1);
    if (!chunk.endsWith(u'\n'))
        QVERIFY2(sinceFirst.elapsed() >= 140, "the burst was reported before its 150 ms");
    QCOMPARE(line.chunks.first(), chunk);
    QCOMPARE(line.counts.first(), chunk.size());
    QCOMPARE(line.port.inputCount(), 0);
    // One notification per burst: the next one reports only what came after.
    QVERIFY(line.pty->write("#"));
    QTRY_COMPARE(line.chunks, (QStringList{chunk, "#"}));
}

void TestSerial::bytes_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("chunk");

    QByteArray high;
    QString highText;
    for (int b = 128; b <= 255; ++b) {
        high.append(char(b));
        highText.append(QChar(b));
    }
    QTest::newRow("bytes 128 to 255") << high << highText;

    QByteArray all;
    for (int b = 0; b <= 255; ++b)
        all.append(char(b));
    // Control bytes a terminal would act on (^C, ^Q, ^S, CR, DEL) pass as they are.
    QTest::newRow("every byte, NUL dropped") << all << latin1(all.mid(1));
    QTest::newRow("NULs between") << QByteArray("\0+00\0\0" "12.34\0", 12) << "+0012.34";
}

void TestSerial::bytes()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, chunk);

    Line line;
    line.port.open();
    QVERIFY(line.pty->write(sent));
    // Handed over in pieces where they end a line, byte for byte.
    QTRY_COMPARE(line.chunks.join(QString()), chunk);
    QCOMPARE(std::accumulate(line.counts.cbegin(), line.counts.cend(), 0), chunk.size());
}

void TestSerial::splitOverTwoBursts()
{
    Line line;
    line.port.open();
    QVERIFY(line.pty->write("+001"));
    QTRY_COMPARE(line.chunks.size(), 1);
    QVERIFY(line.pty->write("2.34\r\n"));
    QTRY_COMPARE(line.chunks.size(), 2);
    QCOMPARE(line.chunks, QStringList({"+001", "2.34\r\n"}));

    // NULs alone are no arrival: no notification, no lamp; the next byte is a burst of its own.
    line.lamp.clear();
    QVERIFY(line.pty->write(QByteArray(8, '\0')));
    QVERIFY(line.pty->write("#"));
    QTRY_COMPARE(line.chunks.size(), 3);
    QCOMPARE(line.chunks.last(), QStringLiteral("#"));
    QCOMPARE(line.lamp, (QList<bool>{true, false}));
}

void TestSerial::lineEndHandsOver_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("first"); // the first chunk
    QTest::newRow("CR LF") << QByteArray("+0012.34\r\n") << "+0012.34\r\n";
    QTest::newRow("CR") << QByteArray("+0012.34\r") << "+0012.34\r";
    QTest::newRow("LF") << QByteArray("+0012.34\n") << "+0012.34\n";
    QTest::newRow("an indicator's STX ... ETX") << QByteArray("\x02+0012.34G\x03") << "\x02+0012.34G\x03";
    QTest::newRow("the next line begun in the same read") << QByteArray("ST,+00001.00  g\r\nST,+0") << "ST,+00001.00  g\r\n";
}

// A balance that never pauses: each line goes over at its line end, not after the
// quiet or the longest burst, and the next line's start waits for its own.
void TestSerial::lineEndHandsOver()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, first);
    Line line;
    line.port.open();
    QVERIFY(line.pty->write(sent));
    QByteArray all = sent;
    QTimer balance;
    connect(&balance, &QTimer::timeout, [&] {
        all += "#";
        line.pty->write("#");
    });
    balance.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(!line.chunks.isEmpty(), 5000);
    balance.stop();
    QCOMPARE(line.chunks.first(), first);
    QTRY_COMPARE(line.chunks.join(QString()), latin1(all));
}

void TestSerial::slowLineIsOneBurst_data()
{
    QTest::addColumn<int>("baud");
    for (const int baud : {110, 300, 1200})
        QTest::addRow("%d baud", baud) << baud;
}

// Each byte at the line's own character time: the burst waits for the line's quiet,
// or its line end, never cutting the reading.
void TestSerial::slowLineIsOneBurst()
{
    QFETCH(int, baud);
    Line line;
    line.port.settings.baudRate = baud;
    line.port.open();
    const QByteArray reading("+0012.34\r\n");
    qsizetype at = 0;
    QTimer balance;
    balance.setTimerType(Qt::PreciseTimer);
    connect(&balance, &QTimer::timeout, [&] {
        if (at < reading.size())
            line.pty->write(reading.mid(at++, 1));
    });
    balance.start(int(line.port.settings.line().characterMs()));
    QTRY_COMPARE_WITH_TIMEOUT(line.chunks.join(QString()), latin1(reading), 5000);
    QVERIFY2(line.chunks.first().startsWith(QStringLiteral("+0012.34\r")), qPrintable(line.chunks.join(u'|')));
}

// A balance that never pauses and sends no line end still gets read: its bytes come
// a second at a time, and a burst that follows a cut says that no quiet came before it.
void TestSerial::burstWithoutQuietEndsAfterASecond()
{
    Line line;
    QList<qint64> quiet;
    connect(&line.port, &ComPort::received, &line.port, [&](const QByteArray &, qint64 quietBefore) { quiet.append(quietBefore); });
    line.port.open();
    QTest::qWait(300);
    QByteArray sent;
    QTimer balance;
    connect(&balance, &QTimer::timeout, [&] {
        sent += "\x02+0012.34";
        line.pty->write("\x02+0012.34");
    });
    balance.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(line.chunks.size() >= 2, 5000);
    balance.stop();
    QTRY_COMPARE(line.chunks.join(QString()), latin1(sent));
    QVERIFY2(quiet.first() >= 250, qPrintable(QString::number(quiet.first())));
    QVERIFY2(quiet.at(1) < 100, qPrintable(QString::number(quiet.at(1))));
}

void TestSerial::lampUntilNothingWaits()
{
    PseudoTerminal pty;
    ComPort port;
    port.settings.port = pty.slaveDevice();
    QSignalSpy lamp(&port, &ComPort::rxLampChanged);
    QSignalSpy rx(&port, &ComPort::received);
    port.open();

    QVERIFY(pty.write("+0012"));
    QTRY_COMPARE(lamp.count(), 1);
    QCOMPARE(lamp.at(0).at(0).toBool(), true);
    QVERIFY(port.rxLampLit());

    // Lit while the burst gathers; out once it is handed over whole.
    QTRY_COMPARE(rx.count(), 1);
    QCOMPARE(rx.at(0).at(0).toByteArray(), QByteArray("+0012"));
    QCOMPARE(lamp.count(), 2);
    QCOMPARE(lamp.at(1).at(0).toBool(), false);
    QCOMPARE(port.inputCount(), 0);

    // Closing with bytes waiting drops them and puts the lamp out.
    QVERIFY(pty.write("+1"));
    QTRY_VERIFY(port.rxLampLit());
    port.close();
    QVERIFY(!port.rxLampLit());
    QCOMPARE(port.inputCount(), 0);
}

void TestSerial::floodLargerThanQueue()
{
    Line line;
    line.port.open();
    QByteArray flood;
    for (int i = 0; i < 3000; ++i)
        flood.append(char('A' + i % 26));
    QVERIFY(line.pty->write(flood));
    QTRY_COMPARE(line.chunks.join(QString()).size(), flood.size());
    QCOMPARE(line.chunks.join(QString()), latin1(flood));
    for (int count : line.counts)
        QVERIFY(count <= 1024);
}

void TestSerial::deviceVanishes()
{
    Line line;
    line.port.open();
    QVERIFY(line.pty->write("+0012.34\r\n"));
    QTRY_COMPARE(line.chunks.size(), 1);

    // Half a reading in the burst when the device goes.
    QSignalSpy lamp(&line.port, &ComPort::rxLampChanged);
    QSignalSpy gone(&line.port, &ComPort::deviceGone);
    QVERIFY(line.pty->write("+00"));
    QVERIFY(lamp.wait(2000));
    line.pty->close();

    QVERIFY(gone.wait(5000));
    QCOMPARE(gone.count(), 1);
    const QString reason = gone.first().first().toString();
    QVERIFY2(!reason.isEmpty(), "the system's reason is missing");
    QCOMPARE(line.chunks.size(), 1);
    QVERIFY(!line.port.rxLampLit());
    QCOMPARE(line.port.inputCount(), 0); // nothing left to refuse the close with
    // The window decides: the port stays open, silent, until it is closed.
    QVERIFY(line.port.connected());

    QSignalSpy closed(&line.port, &ComPort::afterClose);
    line.port.close();
    QCOMPARE(closed.count(), 1);

    line.pty = std::make_unique<PseudoTerminal>();
    line.port.settings.port = line.pty->slaveDevice();
    line.port.open();
    QVERIFY(line.pty->write("+0001.50\r\n"));
    QTRY_COMPARE(line.chunks.size(), 2);
    QCOMPARE(line.chunks.last(), QStringLiteral("+0001.50\r\n"));
}

void TestSerial::scaleSim_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("chunks");
    QTest::newRow("default weight") << QStringList {"-i", "250", "-n", "1"} << QStringList {"+0012.34\r\n"};
    QTest::newRow("weights in turn") << QStringList {"-i", "250", "-w", "-1.5,3", "-n", "3"}
                                     << QStringList {"-0001.50\r\n", "+0003.00\r\n", "-0001.50\r\n"};
    QTest::newRow("random in range") << QStringList {"-i", "250", "-r", "2:2.5", "-n", "2"} << QStringList {"random", "random"};
    // Back to back at 2400 baud, 2.5 s of them, so a loaded machine that opens the
    // port late still sees ten.
    QTest::newRow("stream") << QStringList {"-s", "-w", "7", "-n", "60"} << QStringList {"stream"};
    // Each byte at 300 baud's character time, whole lines a second apart.
    QTest::newRow("paced at 300 baud") << QStringList {"-b", "300", "-p", "-i", "1000", "-n", "2"}
                                       << QStringList {"+0012.34\r\n", "+0012.34\r\n"};
    // Send-on-stable: a reading when the pan settles on another weight, never for an empty pan.
    QTest::newRow("send on stable") << QStringList {"-t", "-i", "100", "-w", "0,0,0,0,0,5,5,0,5,7", "-n", "3"}
                                    << QStringList {"+0005.00\r\n", "+0007.00\r\n", "+0005.00\r\n"};
}

void TestSerial::scaleSim()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, chunks);

    QProcess sim;
    sim.start(QStringLiteral(SCALE_SIM), arguments << QStringLiteral("-q"));
    QVERIFY(sim.waitForReadyRead(5000));
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QVERIFY2(device.startsWith(QLatin1String("/dev/pts/")), qPrintable(device));

    ComPort port;
    port.settings.port = device;
    QStringList got;
    connect(&port, &ComPort::received, &port, [&](const QByteArray &bytes) { got.append(QString::fromLatin1(bytes)); });
    QSignalSpy finished(&sim, &QProcess::finished);
    port.open();
    QVERIFY(finished.wait(10000)); // the event loop runs, so the port reads meanwhile
    QCOMPARE(sim.exitCode(), 0);

    // Every burst ends at a line end: no reading is cut.
    for (const QString &chunk : std::as_const(got))
        QVERIFY2(chunk.endsWith(u'\r') || chunk.endsWith(u'\n'), qPrintable(got.join(u'|')));
    const QString all = got.join(QString());
    if (chunks == QStringList {"stream"}) {
        // The first readings may go out before the port opens.
        const qsizetype readings = all.size() / 10;
        QVERIFY2(readings >= 10, qPrintable(all));
        QCOMPARE(all, QStringLiteral("+0007.00\r\n").repeated(readings));
        return;
    }
    QStringList lines = all.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), chunks.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (chunks[i] != QLatin1String("random")) {
            QCOMPARE(lines[i] + QStringLiteral("\r\n"), chunks[i]);
            continue;
        }
        QCOMPARE(lines[i].size(), 8);
        QVERIFY(lines[i].startsWith(QLatin1String("+000")));
        const double w = lines[i].mid(1, 7).toDouble();
        QVERIFY2(w >= 2 && w <= 2.5, qPrintable(lines[i]));
    }
}

void TestSerial::setupDialogShowsAndReadsSettings()
{
    PortSettings s;
    s.port = QStringLiteral("/dev/ttyUSB3");
    s.baudRate = 9600;
    s.dataBits = QSerialPort::Data7;
    s.stopBits = QSerialPort::TwoStop;
    s.parity = QSerialPort::EvenParity;
    s.flowControl = QSerialPort::HardwareControl;

    SetupDialog dialog(s);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Setup"));
    auto *group = dialog.findChild<QGroupBox *>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral(" Settings "));
    QStringList captions;
    for (auto *label : group->findChildren<QLabel *>())
        captions.append(label->text());
    QCOMPARE(captions, QStringList({"Port", "Baud rate", "Data bits", "Stop bits", "Parity", "Flow control"}));

    QCOMPARE(dialog.portBox()->currentText(), s.port);
    QCOMPARE(dialog.baudRateBox()->currentText(), QStringLiteral("9600"));
    QCOMPARE(dialog.dataBitsBox()->currentText(), QStringLiteral("7"));
    QCOMPARE(dialog.stopBitsBox()->currentText(), QStringLiteral("2"));
    QCOMPARE(dialog.parityBox()->currentText(), QStringLiteral("Even"));
    QCOMPARE(dialog.flowControlBox()->currentText(), QStringLiteral("Hardware"));
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        QVERIFY(dialog.portBox()->findText(info.systemLocation()) >= 0);

    PortSettings back = dialog.value();
    QCOMPARE(back.port, s.port);
    QCOMPARE(back.baudRate, s.baudRate);
    QCOMPARE(back.dataBits, s.dataBits);
    QCOMPARE(back.stopBits, s.stopBits);
    QCOMPARE(back.parity, s.parity);
    QCOMPARE(back.flowControl, s.flowControl);

    // A typed device path, and a rate outside the list kept as it was.
    dialog.portBox()->setEditText(QStringLiteral(" /dev/rfcomm0 "));
    QCOMPARE(dialog.value().port, QStringLiteral("/dev/rfcomm0"));
    dialog.portBox()->setEditText(QString());
    QCOMPARE(dialog.value().port, s.port);
    s.baudRate = 250000;
    QCOMPARE(SetupDialog(s).value().baudRate, 250000);
}

void TestSerial::setupDialogOffersTheMakersSettings_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("line"); // baud rate, data bits, stop bits, parity, flow control
    QTest::addColumn<bool>("stableOnly");
    QTest::addColumn<bool>("askOnEnter");
    // Where the maker documents none, what was set stays.
    const QString before = "9600 8 2 Even Software";
    QTest::newRow("classic") << "Characters 2 to 8" << "2400 8 1 None None" << false << false;
    QTest::newRow("A&D") << "A&D standard format" << "2400 7 1 Even None" << true << true;
    QTest::newRow("MT-SICS") << "Mettler Toledo MT-SICS" << "9600 8 1 None None" << true << true;
    QTest::newRow("Sartorius 16") << "Sartorius SBI, 16 characters" << "1200 7 1 Odd Hardware" << true << true;
    QTest::newRow("Sartorius 22") << "Sartorius SBI, 22 characters" << "1200 7 1 Odd Hardware" << true << true;
    QTest::newRow("Ohaus") << "Ohaus" << before << true << true;
    QTest::newRow("Kern") << "Kern" << "4800 8 1 None None" << true << true;
    QTest::newRow("Shimadzu") << "Shimadzu standard format" << before << true << false;
    QTest::newRow("Adam") << "Adam" << "4800 8 1 None None" << false << false;
    QTest::newRow("Automatic") << "Automatic" << before << true << false;
}

void TestSerial::setupDialogOffersTheMakersSettings()
{
    QFETCH(QString, format);
    QFETCH(QString, line);
    QFETCH(bool, stableOnly);
    QFETCH(bool, askOnEnter);
    PortSettings s;
    s.baudRate = 9600;
    s.stopBits = QSerialPort::TwoStop;
    s.parity = QSerialPort::EvenParity;
    s.flowControl = QSerialPort::SoftwareControl;
    SetupDialog dialog(s);
    QComboBox *formats = dialog.formatBox();
    QStringList names;
    for (int i = 0; i < formats->count(); ++i)
        names << formats->itemText(i);
    QCOMPARE(names, (QStringList{"Characters 2 to 8", "A&D standard format", "Mettler Toledo MT-SICS",
                                 "Sartorius SBI, 16 characters", "Sartorius SBI, 22 characters", "Ohaus", "Kern",
                                 "Shimadzu standard format", "Adam", "Automatic"}));
    // The stored choice is shown as it was, settings untouched.
    dialog.setBalance({BalanceFormat::Kern, false, true, 0.25, 30});
    QCOMPARE(dialog.findChild<QSpinBox *>("ZeroBand")->value(), 30);
    QCOMPARE(formats->currentText(), QStringLiteral("Kern"));
    QCOMPARE(dialog.value().baudRate, 9600);

    const int i = formats->findText(format);
    formats->setCurrentIndex(i);
    emit formats->activated(i);
    const QStringList shown{dialog.baudRateBox()->currentText(), dialog.dataBitsBox()->currentText(),
                            dialog.stopBitsBox()->currentText(), dialog.parityBox()->currentText(),
                            dialog.flowControlBox()->currentText()};
    QCOMPARE(shown.join(u' '), line);
    QCOMPARE(dialog.findChild<QCheckBox *>("StableOnly")->isEnabled(), stableOnly);
    QCOMPARE(dialog.findChild<QCheckBox *>("AskOnEnter")->isEnabled(), askOnEnter);
    const BalanceChoice chosen = dialog.balance();
    QCOMPARE(BalanceFormats::info(chosen.format).name, format);
    QVERIFY(!chosen.stableOnly);
    QVERIFY(chosen.askOnEnter);
    // The station's empty pan and zero band stay whatever the format.
    QCOMPARE(chosen.emptyPan, 0.25);
    QCOMPARE(chosen.zeroBand, 30);
}

QTEST_MAIN(TestSerial)
#include "tst_serial.moc"
