// A design on any stock against the harvest model: the default design on a sheet of
// 65 labels and the harvest project (12 a sheet), both dealt page by page and
// written to PDF. The design's job should take at most 1.5 times the model's.
#include "DataSetConnection.h"
#include "LabelDesign.h"
#include "LabelOrdering.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "PdfWriter.h"
#include "ReportModel.h"
#include "StockCatalogue.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

const QString connectionName = QStringLiteral("RvdscColheita");

Report harvestReport()
{
    return loadProjectFile(QStringLiteral(PROJECTS_DIR "/relatorio_etiqcolheita.rav")).reportToRun();
}

Report sixtyFiveReport()
{
    StockCatalogue catalogue;
    catalogue.addFolder(StockCatalogue::shippedFolder());
    const LabelStock &stock = catalogue.require(QStringLiteral("Avery L7651"));
    return designedProject(defaultDesign(stock), catalogue, connectionName).reportToRun();
}

void writeJob(benchmark::State &state, const Report &report)
{
    LabelTable table(QStringLiteral("cds"));
    for (int i = 0; i < state.range(0); ++i)
        table.appendTexts(u"LDN", u"ECP", QString::number(100000 + i), u"TRAT-C", u"1", u"2026");
    orderPageByPage(table, report.labelsPerPage());
    DataSetConnection connection;
    connection.setObjectName(connectionName);
    connection.setDataSet(&table);
    const QString path = QDir::temp().filePath(QStringLiteral("bench_designs.pdf"));
    for (auto _ : state) {
        const LabelRenderer pages(report, &connection);
        benchmark::DoNotOptimize(PdfWriter(pages).write(path, 1, pages.pageCount()));
    }
    QFile::remove(path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HarvestModel(benchmark::State &state)
{
    writeJob(state, harvestReport());
}
BENCHMARK(BM_HarvestModel)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DefaultDesign65(benchmark::State &state)
{
    writeJob(state, sixtyFiveReport());
}
BENCHMARK(BM_DefaultDesign65)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading every stock there is: the user's, glabels' and the shipped ones.
void BM_StandardCatalogue(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StockCatalogue::standard().stocks().size());
}
BENCHMARK(BM_StandardCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
