// A balance for trying the capture without one: sends readings on a new
// pseudo-terminal (or a serial device) at an interval.
#include "AppError.h"
#include "BalanceLine.h"
#include "PseudoTerminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// Prints the message on standard error under the program's name and gives status 1, which main
// returns for every bad option or device.
int fail(const QString &message)
{
    std::fprintf(stderr, "scale-sim: %s\n", qPrintable(message));
    return 1;
}

// 'E' and 'O' give even and odd parity; any other letter, 'N' included, gives none.
QSerialPort::Parity parityOf(char parity)
{
    return parity == 'E' ? QSerialPort::EvenParity : parity == 'O' ? QSerialPort::OddParity : QSerialPort::NoParity;
}

// What a receiver reads of bytes sent at another speed: the line as the balance
// drives it (idle high; a start bit, eight data bits from the lowest, a stop bit),
// sampled in the middle of each of the receiver's own bit times. `ratio` is the
// receiver's bit time in the sender's: 2 for a 4800-baud balance read at 2400.
QByteArray misread(const QByteArray &bytes, double ratio)
{
    // One entry per sender bit time, ten per byte: start (low), data bits from the lowest, stop
    // (high).
    QList<bool> bits;
    for (const char c : bytes) {
        bits << false;
        for (int i = 0; i < 8; ++i)
            bits << bool((uchar(c) >> i) & 1);
        bits << true;
    }
    const double end = double(bits.size());
    // Past the last bit the line idles high, so a byte started near the end reads trailing ones.
    const auto level = [&](double at) { return at >= end || bits.at(qsizetype(at)); };
    QByteArray read;
    double t = 0;
    while (t < end) {
        // While the line is high, step on a sixteenth of a receiver bit, as a receiver hunting for
        // a start edge; any low level is taken as a start bit.
        if (level(t)) {
            t += ratio / 16;
            continue;
        }
        uchar c = 0;
        for (int i = 0; i < 8; ++i)
            c |= uchar(level(t + ratio * (1.5 + i)) ? 1 << i : 0);
        read.append(char(c));
        // Jump to the middle of the receiver's stop bit before hunting again; the stop bit's level
        // is not sampled.
        t += ratio * 9.5;
    }
    return read;
}

} // namespace

// Checks every option before it opens any device. It then builds a reading generator and the
// timers for the chosen sending mode, and runs the event loop until report quits it after --count
// readings.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("scale-sim"));

    QStringList keys;
    // Automatic gets an empty line from render, so it is left out of the choices.
    for (const BalanceFormatInfo &f : BalanceFormats::all()) {
        if (f.format != BalanceFormat::Automatic)
            keys << QString::fromLatin1(f.key);
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Acts as a balance: sends weight readings laid out as the chosen maker documents them\n"
        "(default \"+0012.34\" CR LF) on a new pseudo-terminal whose path it prints first, or on\n"
        "the serial DEVICE given. Set the capture's port to that path and open it."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DEVICE"), QStringLiteral("Serial device to send on, at the format's settings, instead of a new pseudo-terminal."), QStringLiteral("[DEVICE]"));
    const QCommandLineOption format({QStringLiteral("f"), QStringLiteral("format")}, QStringLiteral("Output format: %1 (default classic).").arg(keys.join(QStringLiteral(", "))), QStringLiteral("NAME"), QStringLiteral("classic"));
    const QCommandLineOption interval({QStringLiteral("i"), QStringLiteral("interval")}, QStringLiteral("Milliseconds between readings (default 1000)."), QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption weight({QStringLiteral("w"), QStringLiteral("weight")}, QStringLiteral("Weight, or comma-separated weights sent in turn (default 12.34)."), QStringLiteral("list"), QStringLiteral("12.34"));
    const QCommandLineOption random({QStringLiteral("r"), QStringLiteral("random")}, QStringLiteral("Random weights between LOW and HIGH instead."), QStringLiteral("LOW:HIGH"));
    const QCommandLineOption decimals({QStringLiteral("d"), QStringLiteral("decimals")}, QStringLiteral("Decimals of each weight (default 2)."), QStringLiteral("N"), QStringLiteral("2"));
    const QCommandLineOption unit({QStringLiteral("U"), QStringLiteral("unit")}, QStringLiteral("Unit sent with each weight (default g)."), QStringLiteral("UNIT"), QStringLiteral("g"));
    const QCommandLineOption unstable({QStringLiteral("u"), QStringLiteral("unstable")}, QStringLiteral("Unstable readings before each stable one (default 0)."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption overload({QStringLiteral("o"), QStringLiteral("overload")}, QStringLiteral("Send overload readings (formats that have one)."));
    const QCommandLineOption answer({QStringLiteral("a"), QStringLiteral("answer")}, QStringLiteral("Send a stable reading only when asked (the format's request)."));
    const QCommandLineOption printKey({QStringLiteral("k"), QStringLiteral("print-key")}, QStringLiteral("Send one stable reading for each line on standard input, as a balance's print key."));
    const QCommandLineOption stream({QStringLiteral("s"), QStringLiteral("stream")}, QStringLiteral("Continuous stream: readings back to back at line speed, ignoring --interval."));
    const QCommandLineOption onStable({QStringLiteral("t"), QStringLiteral("on-stable")}, QStringLiteral("Send-on-stable: the pan takes the next weight every --interval, and the balance sends one stable reading when it settles on a weight other than the last it sent, never for an empty pan (0)."));
    const QCommandLineOption bytewise({QStringLiteral("p"), QStringLiteral("paced")}, QStringLiteral("Send each byte on its own at the line's character time (see --baud), as a real line does."));
    const QCommandLineOption baud({QStringLiteral("b"), QStringLiteral("baud")}, QStringLiteral("Line speed for --stream and DEVICE (default: the format's documented one, else 2400)."), QStringLiteral("rate"));
    const QCommandLineOption count({QStringLiteral("n"), QStringLiteral("count")}, QStringLiteral("Stop after N readings (default 0: never)."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")}, QStringLiteral("Print only the device path."));
    // The habits of a bag on the pan, for a balance that keeps sending.
    const QCommandLineOption pan(QStringLiteral("pan"), QStringLiteral("The weight on the pan comes from standard input, one number a line (0: the pan emptied), instead of --weight."));
    const QCommandLineOption drift(QStringLiteral("drift"), QStringLiteral("A bag left on drifts: its last digit rises one step every N readings."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption touch(QStringLiteral("touch"), QStringLiteral("A touch on the bench every N readings: three unstable readings 25 steps heavier, then the weight again."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption wobble(QStringLiteral("wobble"), QStringLiteral("A bag wobbles every N readings: one reading 3 steps heavier, one 3 steps lighter."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption switchBaud(QStringLiteral("switch-baud"), QStringLiteral("After MS ms the balance sends at BAUD while the line stays at --baud: what arrives is what a receiver at --baud reads of it."), QStringLiteral("MS:BAUD"));
    parser.addOptions({format, interval, weight, random, decimals, unit, unstable, overload, answer, printKey, stream, onStable, bytewise, baud, count, quiet, pan, drift, touch, wobble, switchBaud});
    parser.process(app);

    const auto chosen = BalanceFormats::byKey(parser.value(format));
    if (!chosen || *chosen == BalanceFormat::Automatic)
        return fail(QStringLiteral("--format takes one of: %1").arg(keys.join(QStringLiteral(", "))));
    const BalanceFormatInfo &info = BalanceFormats::info(*chosen);
    bool ok = true;
    QList<double> weights;
    // Empty pieces are skipped, so "12.34,,5" gives two weights. A piece that is not a number
    // stops the program.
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
        if (range.size() == 2) {
            low = range[0].toDouble(&okLow);
            high = range[1].toDouble(&okHigh);
        }
        // HIGH may equal LOW, which gives a constant weight.
        if (!okLow || !okHigh || high < low)
            return fail(QStringLiteral("--random takes LOW:HIGH, e.g. 0.5:30"));
    }
    // --weight has a default, so this is reached when the given list has no non-empty piece and
    // --random is not set.
    if (weights.isEmpty() && !randomWeights)
        return fail(QStringLiteral("no weight given"));
    const int every = parser.value(interval).toInt(&ok);
    if (!ok || every < 1)
        return fail(QStringLiteral("--interval takes a number of milliseconds"));
    const int limit = parser.value(count).toInt(&ok);
    if (!ok || limit < 0)
        return fail(QStringLiteral("--count takes a number"));
    const int places = parser.value(decimals).toInt(&ok);
    if (!ok || places < 0 || places > 6)
        return fail(QStringLiteral("--decimals takes 0 to 6"));
    const int moving = parser.value(unstable).toInt(&ok);
    if (!ok || moving < 0)
        return fail(QStringLiteral("--unstable takes a number"));
    if (parser.isSet(answer) && info.stableRequest.isEmpty())
        return fail(QStringLiteral("the %1 format has no request to answer").arg(info.name));
    // The family's documented settings, or else 2400 baud, 8 data bits, no parity, 1 stop bit and
    // no flow control. --baud replaces only the rate.
    LineSettings line = info.factory.value_or(LineSettings{2400, 8, 'N', 1, false});
    if (parser.isSet(baud)) {
        line.baudRate = parser.value(baud).toInt(&ok);
        if (!ok || line.baudRate < 1)
            return fail(QStringLiteral("--baud takes a rate, e.g. 9600"));
    }
    const bool print = !parser.isSet(quiet);
    const int driftEvery = parser.value(drift).toInt(&ok);
    if (!ok || driftEvery < 0)
        return fail(QStringLiteral("--drift takes a number"));
    const int touchEvery = parser.value(touch).toInt(&ok);
    // A touch takes the last three readings of each cycle, so a cycle needs at least one plain
    // reading.
    if (!ok || (touchEvery != 0 && touchEvery < 4))
        return fail(QStringLiteral("--touch takes a number of 4 or more"));
    const int wobbleEvery = parser.value(wobble).toInt(&ok);
    // A wobble takes the last two readings of each cycle, so a cycle needs at least one plain
    // reading.
    if (!ok || (wobbleEvery != 0 && wobbleEvery < 3))
        return fail(QStringLiteral("--wobble takes a number of 3 or more"));
    // -1 means the balance never changes speed.
    qint64 switchAtMs = -1;
    int switchedBaud = 0;
    if (parser.isSet(switchBaud)) {
        const QStringList parts = parser.value(switchBaud).split(u':');
        bool okAt = false, okBaud = false;
        if (parts.size() == 2) {
            switchAtMs = parts[0].toLongLong(&okAt);
            switchedBaud = parts[1].toInt(&okBaud);
        }
        if (!okAt || !okBaud || switchAtMs < 0 || switchedBaud < 1)
            return fail(QStringLiteral("--switch-baud takes MS:BAUD, e.g. 3000:4800"));
    }

    std::unique_ptr<PseudoTerminal> pty;
    QSerialPort serial;
    // With no DEVICE, a new pseudo-terminal is opened and its slave path is printed before any
    // reading.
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
        serial.setBaudRate(line.baudRate);
        serial.setDataBits(QSerialPort::DataBits(line.dataBits));
        serial.setParity(parityOf(line.parity));
        // Any stop-bit count other than 2 opens with one stop bit.
        serial.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        serial.setFlowControl(line.hardwareFlow ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
        if (!serial.open(QIODevice::ReadWrite))
            return fail(QStringLiteral("%1: %2").arg(device, serial.errorString()));
        std::printf("%s\n", qPrintable(device));
    }
    // Standard output may be a pipe with block buffering, so the path is flushed for the reader at
    // once.
    std::fflush(stdout);

    // The readings in turn: for each weight, the unstable ones that lead to it, then it.
    BalanceLine::Sample sample;
    sample.decimals = places;
    sample.unit = parser.value(unit);
    // Stable readings sent so far; it picks the next weight from the list in turn.
    qint64 weighed = 0;
    // Unstable readings already sent toward the current weight; a new weight is chosen only when
    // this is 0.
    int steps = 0;
    // With --pan: what is on the pan now, and the readings sent of it, for its habits.
    double onPanNow = 0;
    qint64 sentOfIt = 0;
    const double lastDigit = std::pow(10.0, -places);
    // stableOnly (answers, print key) skips settling. With --unstable 2 at 2 decimals and weight
    // 12.34, the lines go 12.36 and 12.35 unstable, then 12.34 stable, and then the next weight.
    // --overload replaces the kind but keeps the creep.
    const auto nextLine = [&](bool stableOnly) {
        if (steps == 0)
            sample.value = parser.isSet(pan) ? onPanNow
                : randomWeights              ? low + QRandomGenerator::global()->generateDouble() * (high - low)
                                             : weights.at(weighed % weights.size());
        const bool settling = !stableOnly && steps < moving;
        BalanceLine::Sample s = sample;
        if (parser.isSet(overload))
            s.kind = BalanceLine::Sample::Kind::Overload;
        else if (settling)
            s.kind = BalanceLine::Sample::Kind::Unstable;
        // A settling weight creeps towards its value.
        if (settling)
            s.value += (moving - steps) * std::pow(10.0, -places);
        if (settling) {
            ++steps;
        } else {
            steps = 0;
            ++weighed;
        }
        // A bag's habits; an empty pan has none.
        if (!settling && s.value != 0 && s.kind == BalanceLine::Sample::Kind::Stable) {
            const qint64 n = sentOfIt++;
            // --drift 5 at 2 decimals: readings 0 to 4 at the weight, 5 to 9 0.01 heavier, and so
            // on.
            if (driftEvery > 0)
                s.value += double(n / driftEvery) * lastDigit;
            // --touch 10: readings 7, 8 and 9 of every ten go out unstable and 25 steps heavier,
            // on top of any drift.
            if (touchEvery > 0 && n % touchEvery >= touchEvery - 3) {
                s.kind = BalanceLine::Sample::Kind::Unstable;
                s.value += 25 * lastDigit;
            }
            // --wobble 5: reading 3 of each five is 3 steps heavier and reading 4 is 3 lighter.
            // This adds to any touch on the same reading.
            if (wobbleEvery > 0 && n % wobbleEvery >= wobbleEvery - 2)
                s.value += (n % wobbleEvery == wobbleEvery - 2 ? 3 : -3) * lastDigit;
        }
        return BalanceLine::render(*chosen, s);
    };

    qint64 sent = 0;
    QElapsedTimer clock;
    // From the switch time on, the bytes become what a receiver at --baud reads when they are sent
    // at the switched rate (3000:4800 on a 2400 line gives ratio 2). With --paced, each byte is
    // converted alone.
    const auto send = [&](const QByteArray &sending) {
        const QByteArray bytes = switchAtMs >= 0 && clock.elapsed() >= switchAtMs
            ? misread(sending, double(switchedBaud) / double(line.baudRate))
            : sending;
        // On a pseudo-terminal, false when the line is closed or its buffer is full. On a device,
        // false unless QSerialPort accepts every byte.
        return pty ? pty->write(bytes) : serial.write(bytes) == bytes.size();
    };
    // Echoes the reading without its CR LF and counts it toward --count. With limit 0 the count
    // never matches, since sent is at least 1 here.
    const auto report = [&](const QByteArray &bytes, bool delivered) {
        if (print) {
            std::printf("%s%s\n", bytes.trimmed().constData(), delivered ? "" : "  (not delivered: nobody reading)");
            std::fflush(stdout);
        }
        if (++sent == limit)
            // Let the last reading reach the reader before the line goes away.
            QTimer::singleShot(500, &app, &QCoreApplication::quit);
    };
    // Probes the family with the plain stable sample; an empty line means it has nothing to send.
    if (BalanceLine::render(*chosen, sample).isEmpty())
        return fail(QStringLiteral("the %1 format has no such reading").arg(info.name));

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    // pending is the streamed reading's bytes still to go, and current is that whole reading for
    // report. asked gathers request bytes in --answer mode.
    QByteArray pending, current, asked;
    bool delivered = true;
    // Characters the stream has sent since the clock started.
    qint64 bytesDue = 0;
    const double charMs = line.characterMs();

    // Outside --stream, --paced queues each reading and lets its bytes out one
    // character time apart.
    QList<QByteArray> outbox;
    qsizetype outAt = 0;
    bool outDelivered = true;
    double nextByteMs = 0;
    QTimer pacer;
    pacer.setTimerType(Qt::PreciseTimer);
    // Sends at most one byte per charMs. nextByteMs moves on from the later of its old value and
    // now, so a late tick sends one byte and does not burst to catch up. A reading is reported
    // after its last byte, as delivered only if every byte was.
    QObject::connect(&pacer, &QTimer::timeout, &app, [&] {
        while (!outbox.isEmpty() && clock.elapsed() >= nextByteMs) {
            const QByteArray &out = outbox.constFirst();
            outDelivered = send(out.mid(outAt, 1)) && outDelivered;
            nextByteMs = qMax(nextByteMs, double(clock.elapsed())) + charMs;
            if (++outAt < out.size())
                continue;
            report(out, outDelivered);
            outbox.removeFirst();
            outAt = 0;
            outDelivered = true;
        }
    });
    // Without --paced the line goes out whole and is reported at once; with it, the pacer sends it
    // later.
    const auto emitLine = [&](const QByteArray &bytes) {
        if (!parser.isSet(bytewise)) {
            report(bytes, send(bytes));
            return;
        }
        outbox.append(bytes);
    };
    double lastSettled = 0;
    bool settledOnce = false;
    // Once --count readings are reported nothing more is made; the quit comes 500 ms later.
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        if (limit > 0 && sent >= limit)
            return;
        if (parser.isSet(answer)) {
            // A request may arrive split across ticks, so bytes gather in asked until the format's
            // request appears. Everything up to its end is dropped, and one stable reading answers
            // it; a second request waits for the next tick.
            asked += pty ? pty->read() : serial.readAll();
            const qsizetype at = asked.indexOf(info.stableRequest);
            if (at < 0)
                return;
            asked.remove(0, at + info.stableRequest.size());
            emitLine(nextLine(true));
        } else if (parser.isSet(onStable)) {
            // The next weight on the pan; the balance speaks only when it settles on another.
            const double onPan = randomWeights ? low + QRandomGenerator::global()->generateDouble() * (high - low)
                                               : weights.at(weighed++ % weights.size());
            const bool empty = QByteArray::number(std::fabs(onPan), 'f', places).toDouble() == 0;
            if (empty || (settledOnce && onPan == lastSettled))
                return;
            lastSettled = onPan;
            settledOnce = true;
            BalanceLine::Sample s = sample;
            s.value = onPan;
            emitLine(BalanceLine::render(*chosen, s));
        } else if (parser.isSet(stream)) {
            // Readings back to back at line speed: byte by byte, or each whole as soon as the line could carry it.
            const qint64 due = qint64(clock.elapsed() / charMs);
            if (!parser.isSet(bytewise)) {
                // A whole reading leaves whenever the bytes sent fall behind that count, so the
                // stream keeps line speed on average.
                while (bytesDue < due && (limit == 0 || sent < limit)) {
                    const QByteArray bytes = nextLine(false);
                    bytesDue += bytes.size();
                    report(bytes, send(bytes));
                }
                return;
            }
            // One byte per character time, each counted; a reading is reported after its last
            // byte.
            while (bytesDue < due && (limit == 0 || sent < limit)) {
                if (pending.isEmpty()) {
                    current = pending = nextLine(false);
                    delivered = true;
                }
                delivered = send(pending.left(1)) && delivered;
                pending.remove(0, 1);
                ++bytesDue;
                if (pending.isEmpty())
                    report(current, delivered);
            }
        } else {
            emitLine(nextLine(false));
        }
    });
    // Each line typed (or written by a bench) presses the print key, or with --pan
    // puts its weight on the pan.
    QSocketNotifier pressed(STDIN_FILENO, QSocketNotifier::Read);
    // Standard input is watched only for --print-key or --pan.
    pressed.setEnabled(parser.isSet(printKey) || parser.isSet(pan));
    QByteArray typedLine;
    QObject::connect(&pressed, &QSocketNotifier::activated, &app, [&] {
        char typed[64];
        const ssize_t got = ::read(STDIN_FILENO, typed, sizeof typed);
        // End of input or a read error turns the notifier off, so no further lines are taken; the
        // timers keep running.
        if (got <= 0) {
            pressed.setEnabled(false);
            return;
        }
        // Bytes gather across reads, and each LF ends a line. --print-key wins when both it and
        // --pan are set.
        for (ssize_t i = 0; i < got; ++i) {
            if (typed[i] != '\n') {
                typedLine.append(typed[i]);
                continue;
            }
            if (parser.isSet(printKey)) {
                emitLine(nextLine(true));
            } else {
                bool number = false;
                const double put = typedLine.trimmed().toDouble(&number);
                // A line that is not a number leaves the pan as it was. A number replaces the
                // weight on the pan and restarts its habits.
                if (number) {
                    onPanNow = put;
                    sentOfIt = 0;
                }
            }
            typedLine.clear();
        }
    });
    clock.start();
    // The pacer runs with --paced outside --stream; --stream paces its own bytes.
    if (parser.isSet(bytewise) && !parser.isSet(stream))
        pacer.start(2);
    // With --print-key the timer never starts, and readings come from typed lines alone. --answer
    // and --stream poll every 2 ms; the other modes send once per --interval.
    if (!parser.isSet(printKey))
        timer.start(parser.isSet(answer) || parser.isSet(stream) ? 2 : every);
    return app.exec();
}
