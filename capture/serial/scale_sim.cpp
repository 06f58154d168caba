// A balance for trying the capture without one: sends readings on a new
// pseudo-terminal (or a serial device) at an interval.
#include "AppError.h"
#include "PseudoTerminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The speed set on a DEVICE given on the command line, and the rate the --stream pause is worked
// out from.
constexpr int baudRate = 2400;

// Sign as the start character, then the weight: "+0012.34" CR LF.
QByteArray reading(double weight)
{
    // Two decimals of the absolute value, zero-padded to seven characters: -3.5 gives "3.50", then
    // "0003.50", and the reading "-0003.50" CR LF.
    const QByteArray text = QByteArray::number(std::fabs(weight), 'f', 2).rightJustified(7, '0');
    return (weight < 0 ? "-" : "+") + text + "\r\n";
}

// Prints on stderr with the program's prefix and returns 1, so each caller returns it from main as
// the exit code.
int fail(const QString &message)
{
    std::fprintf(stderr, "scale-sim: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("scale-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Acts as a balance: sends weight readings, each a burst such as \"+0012.34\" CR LF,\n"
        "on a new pseudo-terminal whose path it prints first, or on the serial DEVICE given.\n"
        "Set the capture's port to that path and open it."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DEVICE"), QStringLiteral("Serial device to send on (2400 8N1) instead of a new pseudo-terminal."), QStringLiteral("[DEVICE]"));
    const QCommandLineOption interval({QStringLiteral("i"), QStringLiteral("interval")}, QStringLiteral("Milliseconds between readings (default 1000)."), QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption weight({QStringLiteral("w"), QStringLiteral("weight")}, QStringLiteral("Weight, or comma-separated weights sent in turn (default 12.34)."), QStringLiteral("list"), QStringLiteral("12.34"));
    const QCommandLineOption random({QStringLiteral("r"), QStringLiteral("random")}, QStringLiteral("Random weights between LOW and HIGH instead."), QStringLiteral("LOW:HIGH"));
    const QCommandLineOption stream({QStringLiteral("s"), QStringLiteral("stream")}, QStringLiteral("Continuous stream: readings back to back at line speed, ignoring --interval."));
    const QCommandLineOption count({QStringLiteral("n"), QStringLiteral("count")}, QStringLiteral("Stop after N readings (default 0: never)."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")}, QStringLiteral("Print only the device path."));
    parser.addOptions({interval, weight, random, stream, count, quiet});
    parser.process(app);

    bool ok = true;
    QList<double> weights;
    // Empty parts are skipped, so "1,,2" gives two weights; the first part that does not parse
    // ends the program.
    for (const QString &w : parser.value(weight).split(u',', Qt::SkipEmptyParts)) {
        weights.append(w.trimmed().toDouble(&ok));
        if (!ok)
            return fail(QStringLiteral("not a weight: %1").arg(w));
    }
    double low = 0, high = 0;
    const bool randomWeights = parser.isSet(random);
    if (randomWeights) {
        const QStringList range = parser.value(random).split(u':');
        bool okLow = false, okHigh = false;
        // Anything but exactly one colon leaves okLow false and fails below; "30:0.5" parses but
        // fails because high is below low.
        if (range.size() == 2) {
            low = range[0].toDouble(&okLow);
            high = range[1].toDouble(&okHigh);
        }
        if (!okLow || !okHigh || high < low)
            return fail(QStringLiteral("--random takes LOW:HIGH, e.g. 0.5:30"));
    }
    // weights is empty only when --weight held nothing but commas; --random then still supplies
    // the weights.
    if (weights.isEmpty() && !randomWeights)
        return fail(QStringLiteral("no weight given"));
    const int every = parser.value(interval).toInt(&ok);
    if (!ok || every < 1)
        return fail(QStringLiteral("--interval takes a number of milliseconds"));
    const int limit = parser.value(count).toInt(&ok);
    if (!ok || limit < 0)
        return fail(QStringLiteral("--count takes a number"));
    const bool print = !parser.isSet(quiet);

    std::unique_ptr<PseudoTerminal> pty;
    QSerialPort serial;
    // With no DEVICE a new pseudo-terminal is made and its path is printed as the first line of
    // output.
    if (parser.positionalArguments().isEmpty()) {
        try {
            pty = std::make_unique<PseudoTerminal>();
        } catch (const AppError &e) {
            return fail(e.message());
        }
        std::printf("%s\n", qPrintable(pty->slaveDevice()));
    } else {
        const QString device = parser.positionalArguments().constFirst();
        serial.setPortName(device);
        serial.setBaudRate(baudRate);
        if (!serial.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("%1: %2").arg(device, serial.errorString()));
        std::printf("%s\n", qPrintable(device));
    }
    // Flushed so the path reaches a pipe at once instead of waiting in stdout's buffer.
    std::fflush(stdout);

    // For --stream the pause is the line time of one reading at 10 bits a character: "+0012.34" CR
    // LF is 10 bytes, 10 × 10 × 1000 / 2400 ≈ 41.7, rounded up to 42 ms. With --random the sample
    // is the reading for 0, also 10 bytes.
    const QByteArray sample = reading(weights.isEmpty() ? 0 : weights.constFirst());
    // 10 bits a character: what the line itself allows.
    const int pause = parser.isSet(stream) ? int(std::ceil(sample.size() * 10 * 1000.0 / baudRate)) : every;

    qint64 sent = 0;
    QTimer timer;
    timer.setInterval(pause);
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        // Random weights are uniform between low and high; listed weights go in turn, wrapping
        // with sent modulo their count.
        const double w = randomWeights ? low + QRandomGenerator::global()->generateDouble() * (high - low)
                                       : weights.at(sent % weights.size());
        const QByteArray bytes = reading(w);
        // A pseudo-terminal reports delivery itself; a serial device counts as delivered when
        // write takes every byte.
        const bool delivered = pty ? pty->write(bytes) : serial.write(bytes) == bytes.size();
        if (print) {
            std::printf("%s%s\n", bytes.trimmed().constData(), delivered ? "" : "  (not delivered: nobody reading)");
            std::fflush(stdout);
        }
        // sent counts from 1, so a limit of 0 never matches and the readings never stop.
        if (++sent == limit) {
            timer.stop();
            // Let the last reading reach the reader before the line goes away.
            QTimer::singleShot(500, &app, &QCoreApplication::quit);
        }
    });
    timer.start();
    return app.exec();
}
