// The label engine's hot paths: a whole job to PDF, and the preview's first page.
#include "DataSetConnection.h"
#include "LabelOrdering.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "ReportModel.h"
#include "ReportPreview.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

namespace {

const Report &harvestReport()
{
    static const Report report =
        loadProjectFile(QStringLiteral(PROJECTS_DIR "/relatorio_etiqcolheita.rav")).reportToRun();
    return report;
}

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
        const LabelRenderer pages(harvestReport(), &connection);
        benchmark::DoNotOptimize(pages.writePdf(path));
    }
    QFile::remove(path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WritePdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// From a filled table to the preview window with its first page drawn.
void BM_PreviewFirstPage(benchmark::State &state)
{
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    fill(table, int(state.range(0)));
    DataSetConnection connection;
    connection.setDataSet(&table);
    for (auto _ : state) {
        const LabelRenderer pages(harvestReport(), &connection);
        ReportPreview preview(pages, ReportSettings());
        benchmark::DoNotOptimize(preview.currentPage());
    }
}
BENCHMARK(BM_PreviewFirstPage)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
