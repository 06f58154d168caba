// The ZPL writer against the PDF writer on the same laid-out job: the writers
// alone, the layout's check made once before timing.
#include "DataSetConnection.h"
#include "LabelOrdering.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "PdfWriter.h"
#include "ReportModel.h"
#include "ZplWriter.h"

#include <QDir>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Every benchmark reports this many items per iteration, so its items-per-second figure is labels
// written per second.
constexpr int labels = 100000;

// 100,000 harvest labels, page by page, as mirant-batch lays them out.
struct HarvestJob
{
    LabelTable table{QStringLiteral("cdsEtiqcolheita")};
    DataSetConnection connection;
    // Members initialise in declaration order, so the table exists before the report is loaded,
    // and the constructor body fills the table before anything reads it.
    Report report = loadProjectFile(QStringLiteral(PROJECTS_DIR "/relatorio_etiqcolheita.rav")).reportToRun();
    HarvestJob()
    {
        // Four fields cycle with periods 7, 53, 40 and 4 while the number field is unique: label
        // 60 gets L4, E7, 10060, TRAT-20 and 1.
        for (int i = 0; i < labels; ++i)
            table.appendTexts(QStringLiteral("L%1").arg(i % 7), QStringLiteral("E%1").arg(i % 53),
                              QString::number(10000 + i), QStringLiteral("TRAT-%1").arg(i % 40),
                              QString::number(i % 4 + 1), u"2016");
        // The table is reordered before the connection is given it, so the renderer only ever sees
        // the final order.
        orderPageByPage(table, 12);
        // The connection holds the table's address, so a HarvestJob has to stay where it was built
        // while its renderer is in use.
        connection.setDataSet(&table);
    }
};

const QString pdfPath = QDir::temp().filePath(QStringLiteral("bench_zpl.pdf"));
const QString zplPath = QDir::temp().filePath(QStringLiteral("bench_zpl.zpl"));

void BM_PdfWriter(benchmark::State &state)
{
    HarvestJob job;
    const LabelRenderer pages(job.report, &job.connection);
    // The job and the renderer are built outside the loop, so only the write is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(PdfWriter(pages).write(pdfPath, 1, pages.pageCount()));
    state.SetItemsProcessed(state.iterations() * labels);
}
BENCHMARK(BM_PdfWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZplWriter(benchmark::State &state)
{
    HarvestJob job;
    const LabelRenderer pages(job.report, &job.connection);
    for (auto _ : state)
        benchmark::DoNotOptimize(ZplWriter(pages, 203).write(zplPath, 1, pages.pageCount()));
    state.SetItemsProcessed(state.iterations() * labels);
}
BENCHMARK(BM_ZplWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two writers turn about in one run, wall clock; the counter "ratio" is the
// ZPL writer's time over the PDF writer's (goal: at most 1/3).
void BM_ZplOverPdf(benchmark::State &state)
{
    HarvestJob job;
    const LabelRenderer pages(job.report, &job.connection);
    using Clock = std::chrono::steady_clock;
    Clock::duration pdf{}, zpl{};
    for (auto _ : state) {
        const auto start = Clock::now();
        // PDF runs first and ZPL second in each iteration; the middle stamp splits the two spans.
        PdfWriter(pages).write(pdfPath, 1, pages.pageCount());
        const auto middle = Clock::now();
        ZplWriter(pages, 203).write(zplPath, 1, pages.pageCount());
        zpl += Clock::now() - middle;
        pdf += middle - start;
    }
    // The ratio comes from the totals, not from per-iteration means: with 2400 ms of PDF and 600
    // ms of ZPL over the three iterations it is 0.25.
    state.counters["ratio"] = double(zpl.count()) / double(pdf.count());
    state.counters["pdf_ms"] = std::chrono::duration<double, std::milli>(pdf).count() / double(state.iterations());
    state.counters["zpl_ms"] = std::chrono::duration<double, std::milli>(zpl).count() / double(state.iterations());
}
BENCHMARK(BM_ZplOverPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set only when the variable is unset or empty, so a platform given
    // by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QFile::remove(pdfPath);
    QFile::remove(zplPath);
    return 0;
}
