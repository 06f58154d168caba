// How long a streaming balance's reading takes from its line's end to the weighing
// session: ten lines a second, back to back, each byte at its moment on a
// pseudo-terminal, through the real port. Lines with a line end go over at it;
// the same bytes without one take the quiet-or-a-second path that every line took
// before line ends were looked at, so the two figures compare the paths.
#include "ComPort.h"
#include "PseudoTerminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int linesPerSecond = 10;
constexpr int lines = 40;

void BM_DisplayLag(benchmark::State &state)
{
    const bool lineEnds = state.range(0) != 0;
    const QByteArray line = lineEnds ? QByteArray("ST,+00150.00  g\r\n") : QByteArray("ST,+00150.00  g  ");
    const double byteMs = 1000.0 / linesPerSecond / double(line.size());
    QList<double> lags;
    for (auto _ : state) {
        PseudoTerminal pty;
        ComPort port;
        port.settings.port = pty.slaveDevice();
        port.open();
        QElapsedTimer clock;
        // When each line's last byte was written, and how many bytes the session has had.
        QList<double> ends;
        qsizetype written = 0, handed = 0, measured = 0;
        QObject::connect(&port, &ComPort::received, [&](const QByteArray &bytes) {
            handed += bytes.size();
            const double now = double(clock.nsecsElapsed()) / 1e6;
            for (; measured < ends.size() && (measured + 1) * line.size() <= handed; ++measured)
                lags.append(now - ends.at(measured));
        });
        QEventLoop loop;
        QTimer balance;
        balance.setTimerType(Qt::PreciseTimer);
        QObject::connect(&balance, &QTimer::timeout, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            while (written < lines * line.size() && written * byteMs <= now) {
                pty.write(line.mid(written % line.size(), 1));
                if (++written % line.size() == 0)
                    ends.append(now);
            }
            if (written == lines * line.size() && handed == written)
                loop.quit();
        });
        clock.start();
        balance.start(1);
        QTimer::singleShot(lines * 1000 / linesPerSecond + 3000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::sort(lags.begin(), lags.end());
    if (lags.isEmpty())
        return state.SkipWithError("no line reached the session");
    state.counters["median_ms"] = lags.at(lags.size() / 2);
    state.counters["max_ms"] = lags.constLast();
}
BENCHMARK(BM_DisplayLag)->ArgName("line_ends")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
