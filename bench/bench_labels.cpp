#include "CsvImport.h"
#include "LabelOrdering.h"
#include "LabelTable.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int lineCount = 100000;

// A trial file as breeders write them: few locations and trials, unique plots, shuffled lines.
const QString &csvFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QRandomGenerator random(42);
        QList<QByteArray> lines;
        lines.reserve(lineCount);
        for (int i = 0; i < lineCount; ++i) {
            lines << QByteArray("L") + QByteArray::number(i % 7) + ";E" + QByteArray::number(i % 53)
                         + ";" + QByteArray::number(10000 + i) + ";TRAT-" + QByteArray::number(i % 40)
                         + ";" + QByteArray::number(i % 4 + 1) + ";2016";
        }
        std::shuffle(lines.begin(), lines.end(), random);
        const QString p = dir.filePath(QStringLiteral("labels.csv"));
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the benchmark file");
        file.write(lines.join("\r\n") + "\r\n");
        return p;
    }();
    return path;
}

void BM_ImportOrderNumber(benchmark::State &state)
{
    const QString &path = csvFile();
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    for (auto _ : state) {
        ImportaCSV(table, path, false);
        orderAlphabetically(table);
        SequenciaPaginas(table, 12);
        benchmark::DoNotOptimize(table.record(0));
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_ImportOrderNumber)->Unit(benchmark::kMillisecond);

// The whole page-by-page load, the final order included.
void BM_ImportPageByPage(benchmark::State &state)
{
    const QString &path = csvFile();
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    for (auto _ : state) {
        ImportaCSV(table, path, false);
        orderPageByPage(table, 12);
        benchmark::DoNotOptimize(table.record(0));
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_ImportPageByPage)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State &state)
{
    const QString &path = csvFile();
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    for (auto _ : state)
        ImportaCSV(table, path, false);
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
