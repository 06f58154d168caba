// Soak of the serial road: a balance on a pseudo-terminal sends a reading every
// INTERVAL ms for SECONDS while registers are inserted now and then; prints the
// memory at start and end and how the readings came through.
//   soak_serial [SECONDS=600] [INTERVAL_MS=20] [INSERT_EVERY_MS=1000]
// Each reading is "+" + its sequence number in 7 digits + CR LF, so the weight
// display shows which reading began each chunk.
#include "ComMainForm.h"
#include "ComPort.h"
#include "PseudoTerminal.h"
#include "StdoutDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

using tarvel::TForm1;

namespace {

long rssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 600;
    const int intervalMs = argc > 2 ? atoi(argv[2]) : 20;
    const int insertMs = argc > 3 ? atoi(argv[3]) : 1000;

    StdoutDialogs dialogs; // a box would stop a real operator; here it is counted
    QTemporaryDir folder;
    PseudoTerminal balance;
    TForm1 window(folder.path());
    window.show();
    auto *port = window.findChild<ComPort *>(QStringLiteral("ComPort"));
    auto *display = window.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *code = window.findChild<QLineEdit *>(QStringLiteral("Edit2"));
    auto *insert = window.findChild<QAbstractButton *>(QStringLiteral("BitBtn1"));
    port->settings.port = balance.slaveDevice();
    window.findChild<QAbstractButton *>(QStringLiteral("Button_Open"))->click();
    if (!port->connected()) {
        std::fprintf(stderr, "soak: the port did not open\n");
        return 1;
    }

    // What the window showed for each chunk, read right after its own handler.
    long chunks = 0, malformed = 0, backwards = 0;
    long last = -1;
    std::map<long, long> gaps; // readings between the starts of two chunks -> how often
    QObject::connect(port, &ComPort::received, &app, [&] {
        ++chunks;
        bool ok = false;
        const QString shown = display->text();
        const long n = shown.toLong(&ok);
        if (!ok || shown.size() != 7) {
            ++malformed;
            return;
        }
        if (last >= 0) {
            if (n <= last)
                ++backwards;
            else
                ++gaps[n - last];
        }
        last = n;
    });

    long inserted = 0;
    QTimer inserter;
    QObject::connect(&inserter, &QTimer::timeout, [&] {
        code->setText(QStringLiteral("SOAK%1").arg(inserted + 1, 6, 10, QChar(u'0')));
        insert->click();
        ++inserted;
    });
    inserter.start(insertMs);

    std::atomic<bool> sending{true};
    std::atomic<long> sent{0}, dropped{0};
    std::thread sender([&] {
        auto next = std::chrono::steady_clock::now();
        for (long seq = 0; sending; ++seq) {
            next += std::chrono::milliseconds(intervalMs);
            std::this_thread::sleep_until(next);
            const QByteArray reading = "+" + QByteArray::number(seq).rightJustified(7, '0') + "\r\n";
            if (balance.write(reading))
                ++sent;
            else
                ++dropped;
        }
    });

    long rssStart = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(10000, [&] { rssStart = rssKb(); });
    QTimer minute;
    QObject::connect(&minute, &QTimer::timeout, [&] {
        std::printf("t=%llds rss=%ld kB chunks=%ld registers=%ld\n", clock.elapsed() / 1000, rssKb(), chunks, inserted);
        std::fflush(stdout);
    });
    minute.start(60000);
    QTimer::singleShot(seconds * 1000, [&] {
        sending = false;
        sender.join();
        QTimer::singleShot(500, &app, &QCoreApplication::quit); // the last burst
    });
    app.exec();

    const long rssEnd = rssKb();
    long gapSum = 0, gapCount = 0;
    for (const auto &[gap, times] : gaps) {
        gapSum += gap * times;
        gapCount += times;
    }
    std::printf("\nsoak: %ds, a reading every %d ms, an insert every %d ms\n", seconds, intervalMs, insertMs);
    std::printf("memory: %ld kB after 10 s, %ld kB at the end (%+ld kB)\n", rssStart, rssEnd, rssEnd - rssStart);
    std::printf("readings sent: %ld (not accepted by the line: %ld)\n", long(sent), long(dropped));
    std::printf("chunks shown: %ld; malformed: %ld; out of order: %ld\n", chunks, malformed, backwards);
    std::printf("readings per chunk: mean %.2f, the 150 ms rule implies about %.1f\n",
                gapCount ? double(gapSum) / double(gapCount) : 0.0, 150.0 / intervalMs);
    std::printf("readings between chunk starts (gap: times):");
    for (const auto &[gap, times] : gaps)
        std::printf(" %ld:%ld", gap, times);
    std::printf("\nregisters inserted: %ld, in the grid: %d, boxes shown: %lld\n", inserted,
                window.registers().table.rowCount(), qint64(dialogs.shownCount));
    return 0;
}
