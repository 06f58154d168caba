// The label engine's hot paths: a whole job to PDF, and the preview's first page.
#include "DataSetConnection.h"
#include "LabelOrdering.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "PdfWriter.h"
#include "ReportModel.h"
#include "ReportPreview.h"
#include "ZplWriter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

// The project file is loaded once, on the first call; every renderer below reads the same Report.
const Report &harvestReport()
{
    static const Report report =
        loadProjectFile(QStringLiteral(PROJECTS_DIR "/relatorio_etiqcolheita.rav")).reportToRun();
    return report;
}

// Each label gets six texts, with a unique number counting up from 100000. The table is then
// ordered for 12 labels a page.
void fill(LabelTable &table, int labels)
{
    for (int i = 0; i < labels; ++i)
        table.appendTexts(u"LDN", u"ECP", QString::number(100000 + i), u"TRAT-C", u"1", u"2026");
    orderPageByPage(table, 12);
}

void BM_WritePdf(benchmark::State &state)
{
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    fill(table, int(state.range(0)));
    DataSetConnection connection;
    connection.setDataSet(&table);
    const QString path = QDir::temp().filePath(QStringLiteral("bench_mirant_batch.pdf"));
    for (auto _ : state) {
        // The renderer is rebuilt every iteration, so building it is timed along with writing
        // pages 1 to pageCount.
        const LabelRenderer pages(harvestReport(), &connection);
        benchmark::DoNotOptimize(PdfWriter(pages).write(path, 1, pages.pageCount()));
    }
    QFile::remove(path);
    // The items are labels, so the report gives labels per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WritePdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same job as ZPL for a 203 dpi label printer.
void BM_WriteZpl(benchmark::State &state)
{
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    fill(table, int(state.range(0)));
    DataSetConnection connection;
    connection.setDataSet(&table);
    const QString path = QDir::temp().filePath(QStringLiteral("bench_mirant_batch.zpl"));
    for (auto _ : state) {
        const LabelRenderer pages(harvestReport(), &connection);
        // 203 is the printer's resolution in dots per inch.
        benchmark::DoNotOptimize(ZplWriter(pages, 203).write(path, 1, pages.pageCount()));
    }
    QFile::remove(path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteZpl)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page compression level against time and size, 10,000 labels: the writer's
// default is the level past which time grows faster than the file shrinks.
void BM_PdfCompressionLevel(benchmark::State &state)
{
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    fill(table, 10000);
    DataSetConnection connection;
    connection.setDataSet(&table);
    const QString path = QDir::temp().filePath(QStringLiteral("bench_pdf_level.pdf"));
    // Built once, outside the loop, so that just the write at each level is timed.
    const LabelRenderer pages(harvestReport(), &connection);
    for (auto _ : state)
        benchmark::DoNotOptimize(PdfWriter(pages, int(state.range(0))).write(path, 1, pages.pageCount()));
    // The size of the file the last iteration wrote, in megabytes.
    state.counters["MB"] = QFileInfo(path).size() / 1e6;
    QFile::remove(path);
}
// One run for each compression level from 1 to 9.
BENCHMARK(BM_PdfCompressionLevel)->DenseRange(1, 9)->Unit(benchmark::kMillisecond)->UseRealTime();

// From a filled table to the preview window with its first page drawn.
void BM_PreviewFirstPage(benchmark::State &state)
{
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    fill(table, int(state.range(0)));
    DataSetConnection connection;
    connection.setDataSet(&table);
    for (auto _ : state) {
        const LabelRenderer pages(harvestReport(), &connection);
        // The preview is built with default settings; reading currentPage keeps its construction
        // from being optimised away.
        ReportPreview preview(pages, ReportSettings(), {});
        benchmark::DoNotOptimize(preview.currentPage());
    }
}
BENCHMARK(BM_PreviewFirstPage)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform when none is set, so the widgets can run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
