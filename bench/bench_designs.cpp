// A design on any stock against the harvest model: the default design on a sheet of
// 65 labels (a QR code each) and the harvest project (12 a sheet, Code 128), both
// dealt page by page and written to PDF on every core. The design's job should take
// at most 1.5 times the model's. CPU is the whole process's, all threads: the fair
// figure on a shared machine, where wall time follows the other load.
//
// Measured on 2 shared cores, 100,000 labels, whole-process CPU (farm-bench --vs,
// medians of 3 or 5; design / model):
//   zint choosing the QR mask, pages at zlib level 6   15.1 s / 1.79 s = 8.4x
//   one fixed QR mask                                   5.20 s / 2.05 s = 2.7x
//   and pages with QR codes at zlib level 3             3.37 s / 1.67 s = 2.0x
//   and each QR code one image mask, not ~80 rectangles 2.30 s / 1.68 s = 1.35x
//   and runs of modules found 64 at a time              2.43 s / 1.79 s = 1.36x
// Five such calls on the busy machine gave 1.25x to 1.48x; in the same minutes the
// mask took the design alone from 3.19 s to 2.50 s (0.77x) and the wider scan 5 %
// more off. In this program's own CPU column (the job alone, no start-up) 1.36x to
// 1.45x.
// What remains is mostly zint's QR encoding (about 40 % of the design's time);
// zlib level 6 on the masks' pages would cost 17 % more, level 1 saves nothing.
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
BENCHMARK(BM_HarvestModel)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_DefaultDesign65(benchmark::State &state)
{
    writeJob(state, sixtyFiveReport());
}
BENCHMARK(BM_DefaultDesign65)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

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
