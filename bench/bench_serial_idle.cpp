// CPU the serial port takes while nothing arrives, as a share of the wall time:
// a healthy idle line beside one whose device vanished while open. A port that
// spins on a dead device shows as a share far above the healthy line's.
#include "ComPort.h"
#include "PseudoTerminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int idleMs = 250;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_IdleLine(benchmark::State &state)
{
    const bool vanished = state.range(0) != 0;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        PseudoTerminal pty;
        ComPort port;
        port.settings.port = pty.slaveDevice();
        port.open();
        if (vanished) {
            QEventLoop gone;
            QObject::connect(&port, &ComPort::deviceGone, &gone, &QEventLoop::quit);
            QTimer::singleShot(5000, &gone, &QEventLoop::quit);
            pty.close();
            gone.exec();
        }
        // A real event loop, as the window runs it.
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QEventLoop idle;
        QTimer::singleShot(idleMs, &idle, &QEventLoop::quit);
        idle.exec();
        cpu += processCpuSeconds() - cpuBefore;
        wall += double(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["cpu_share"] = cpu / wall;
}
BENCHMARK(BM_IdleLine)->ArgName("vanished")->Arg(0)->Arg(1)->Iterations(4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
