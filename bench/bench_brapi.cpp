// A BrAPI study pulled and registers sent against the tests' BrAPI server on this
// computer, without the checking proxy: the client's and the sender's own cost
// per plot, the server's included (it is small and local).
#include "BrapiClient.h"
#include "BrapiPlots.h"
#include "BrapiWait.h"
#include "CaptureFiles.h"
#include "ObservationSender.h"
#include "Registers.h"
#include "StationId.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Passed to the server as its plot count, and used as the count a send must reach and as the
// divisor of the per-plot counters.
constexpr int plots = 5000;

// Runs the Python test server as a child process and talks to it on the port it prints.
class LocalServer
{
public:
    LocalServer()
    {
        m_process.start(QStringLiteral("python3"), {QStringLiteral(BRAPI_TEST_SERVER), QStringLiteral("--plots"),
                                                    QString::number(plots)});
        m_process.waitForStarted();
        // Waits until a whole line is readable, each wait lasting up to 10 s, because the port
        // arrives as the server's first output line.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        m_port = m_process.readLine().trimmed().toInt();
    }
    // Kill and then wait, so the child has ended before the QProcess that owns it is destroyed.
    ~LocalServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/brapi/v2").arg(m_port); }
    // Posts an empty JSON object to the control endpoint and blocks on a local event loop until
    // the reply finishes, so the next send starts against a server in its reset state.
    void reset()
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/control/reset").arg(m_port)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = network.post(request, QByteArray("{}"));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
    }

private:
    QProcess m_process;
    int m_port = 0;
};

// A function-local static starts the server once, on first use, for both benchmarks, and stops it
// at program exit.
LocalServer &server()
{
    static LocalServer s;
    return s;
}

void BM_PullStudy(benchmark::State &state)
{
    BrapiClient client(BrapiServer(server().url(), QStringLiteral("test-token")));
    // Each iteration fetches study 1001's observation units, waits for the reply and builds the
    // trial layout from the plots.
    for (auto _ : state) {
        BrapiCall *call = client.observationUnits(QStringLiteral("1001"));
        waitFor(*call);
        const TrialLayout layout = BrapiPlots::layoutOf(BrapiPlots::plotsOf(call->data()));
        benchmark::DoNotOptimize(layout.rowCount());
        // The call is deleted here at the end of each iteration.
        delete call;
    }
    state.counters["plots"] = plots;
    // kIsRate divides the value by the elapsed time and kInvert turns it over, giving seconds per
    // plot: 3 iterations of 5000 plots in 1.5 s gives 1.5 / 15000 = 100 µs a plot.
    state.counters["time_per_plot"] = benchmark::Counter(double(plots) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PullStudy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SendRegisters(benchmark::State &state)
{
    BrapiClient client(BrapiServer(server().url(), QStringLiteral("test-token")));
    for (auto _ : state) {
        // Resetting the server, writing the memory file and loading the registers are set-up, so
        // they are kept out of the timed part.
        state.PauseTiming();
        server().reset();
        QTemporaryDir dir;
        QFile memory(QDir(dir.path()).filePath(CaptureFiles::memory));
        memory.open(QIODevice::WriteOnly);
        QByteArray text = "Last update in database: 01/12/2026 at 10:00:00\r\n"
                          "  ----------------- DATA STORAGE SYSTEM FOR ELECTRONIC SCALES ----------------- \r\n";
        // Plot numbers are padded to four digits: 7 gives BT24-Plot-0007 and 5000 gives
        // BT24-Plot-5000.
        for (int i = 1; i <= plots; ++i)
            text += QStringLiteral("PLOT   -   BT24-Plot-%1\t\tYIELD   -   +0012.500 kg\r\n").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
        memory.write(text);
        memory.close();
        Registers registers(dir.path());
        registers.start();
        const QString id = StationId::inFolder(dir.path());
        state.ResumeTiming();

        ObservationSender sender(registers, id, client, QStringLiteral("1001"), QStringLiteral("77"));
        QEventLoop loop;
        QObject::connect(&sender, &ObservationSender::finished, &loop, &QEventLoop::quit);
        sender.start();
        // The sender may already be done when start() returns, so finished has already fired;
        // entering the loop then would wait forever.
        if (!sender.isFinished())
            loop.exec();
        // The iteration counts only if every one of the 5000 registers was sent.
        if (sender.fault() || sender.summary().sent != plots)
            state.SkipWithError("the send failed");
    }
    state.counters["time_per_plot"] = benchmark::Counter(double(plots) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Fixed at three iterations, because each one rebuilds a 5000-register folder and resets the
// server.
BENCHMARK(BM_SendRegisters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

// The QCoreApplication must exist before any benchmark runs its event loops and network calls.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
