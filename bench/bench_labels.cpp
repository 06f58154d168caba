/*
 * Times loading 100,000 label lines into a LabelTable, from a plain semicolon CSV and from a
 * plot-layout download, then ordering them alphabetically or page by page. Both input files are
 * generated once, on first use, into one temporary folder that lasts until exit, and are shuffled
 * with a fixed seed so every run reads the same order. Most benchmarks let the framework time the
 * whole iteration. The last two time their halves with steady_clock, add the durations across
 * iterations and report a ratio plus each half's mean milliseconds.
 */
#include "ColumnMapping.h"
#include "CsvImport.h"
#include "LabelOrdering.h"
#include "LabelRows.h"
#include "LabelTable.h"
#include "LayoutImport.h"
#include "TrialLayout.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int lineCount = 100000;

// The shuffle with seed 42 gives the same order on every run. The header is added after the
// shuffle, so it stays the first line.
QString writeLines(const QString &name, QList<QByteArray> lines, const QByteArray &header = {})
{
    static QTemporaryDir dir;
    QRandomGenerator random(42);
    std::shuffle(lines.begin(), lines.end(), random);
    if (!header.isEmpty())
        lines.prepend(header);
    const QString p = dir.filePath(name);
    QFile file(p);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the benchmark file");
    // Lines are joined with CRLF, and the file also ends with one.
    file.write(lines.join("\r\n") + "\r\n");
    return p;
}

// A trial file as breeders write them: few locations and trials, unique plots, shuffled lines.
const QString &csvFile()
{
    static const QString path = [] {
        QList<QByteArray> lines;
        lines.reserve(lineCount);
        for (int i = 0; i < lineCount; ++i) {
            // For i = 60 this gives L4;E7;10060;TRAT-20;1;2016.
            lines << QByteArray("L") + QByteArray::number(i % 7) + ";E" + QByteArray::number(i % 53)
                         + ";" + QByteArray::number(10000 + i) + ";TRAT-" + QByteArray::number(i % 40)
                         + ";" + QByteArray::number(i % 4 + 1) + ";2016";
        }
        return writeLines(QStringLiteral("labels.csv"), lines);
    }();
    return path;
}

// The same plots as a breeding database's plot layout download: every documented
// column, the names quoted as its CSV writer quotes them.
const QString &layoutFile()
{
    static const QString path = [] {
        QList<QByteArray> lines;
        lines.reserve(lineCount);
        for (int i = 0; i < lineCount; ++i) {
            const QByteArray plot = QByteArray::number(10000 + i);
            const QByteArray trial = "E" + QByteArray::number(i % 53);
            // For i = 60 the plot is 10060 and the trial is E7, so the quoted plot name is
            // E7_PLOT_10060. Each line has the header's 24 fields, with the empty ones left blank
            // between commas.
            lines << "\"" + trial + "_PLOT_" + plot + "\"," + QByteArray::number(500000 + i) + ",\"IAC "
                         + QByteArray::number(i % 300) + "\"," + QByteArray::number(i % 300 + 7000) + ","
                         + QByteArray::number(i) + "," + plot + ",1,0," + QByteArray::number(i % 4 + 1)
                         + ",1," + QByteArray::number(i % 20) + "," + QByteArray::number(i % 50)
                         + ",,,,\"IAC 1/IAC 2\",\"L" + QByteArray::number(i % 7) + "\",\"" + trial
                         + "\",2016,2016-10-01,,,,";
        }
        return writeLines(QStringLiteral("layout.csv"), lines,
                          "plot_name,plot_id,accession_name,accession_id,plot_order,plot_number,block_number,"
                          "is_a_control,rep_number,range_number,row_number,col_number,seedlot_name,"
                          "seed_transaction_operator,num_seed_per_plot,pedigree,location_name,trial_name,year,"
                          "planting_date,synonyms,variety,tier,plot_geo_json");
    }();
    return path;
}

// The column mapping is guessed from the layout's own column names.
void importLayoutFile(LabelTable &table, const QString &path)
{
    const TrialLayout layout = LayoutReader::read(path);
    importLayout(table, layout, ColumnMapping::guessed(layout.columns()), path);
}

void BM_ImportOrderNumber(benchmark::State &state)
{
    const QString &path = csvFile();
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    for (auto _ : state) {
        ImportaCSV(table, path, false);
        orderAlphabetically(table);
        // 12 labels a page, the same figure the page-by-page benchmarks use.
        SequenciaPaginas(table, 12);
        benchmark::DoNotOptimize(table.record(0));
    }
    // Counts lineCount items per iteration, so the report shows lines per second.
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

void BM_ImportLayout(benchmark::State &state)
{
    const QString &path = layoutFile();
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    for (auto _ : state)
        importLayoutFile(table, path);
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_ImportLayout)->Unit(benchmark::kMillisecond);

// The same plots from a layout download and from today's file, turn about in one
// run; the counter "ratio" is layout time over today's time (goal: at most 1.5),
// "today" and "layout" each one's milliseconds an import.
void BM_LayoutOverTodaysImport(benchmark::State &state)
{
    const QString &today = csvFile();
    const QString &layout = layoutFile();
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    using Clock = std::chrono::steady_clock;
    // Both durations sum over every iteration, so their ratio equals the ratio of the mean times.
    // For example, 300 ms of layout against 200 ms of today's file gives 1.5.
    Clock::duration todayTime{}, layoutTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        ImportaCSV(table, today, false);
        const auto middle = Clock::now();
        importLayoutFile(table, layout);
        layoutTime += Clock::now() - middle;
        todayTime += middle - start;
    }
    state.counters["ratio"] = double(layoutTime.count()) / double(todayTime.count());
    const auto milliseconds = [&](Clock::duration d) {
        // Total divided by iterations: 2000 ms over 10 iterations is 200 ms an import.
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["today"] = milliseconds(todayTime);
    state.counters["layout"] = milliseconds(layoutTime);
}
BENCHMARK(BM_LayoutOverTodaysImport)->Unit(benchmark::kMillisecond);

// A run's rows, dealt page by page by the pure ordering after the job ordered its
// table, as mirant-batch and the windows do; the counter "ratio" is the rows'
// time over the table's ordering, "table" and "rows" each one's milliseconds.
void BM_RunRowsOverTableOrder(benchmark::State &state)
{
    const QString &path = csvFile();
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    using Clock = std::chrono::steady_clock;
    Clock::duration tableTime{}, rowsTime{};
    for (auto _ : state) {
        // The import is kept out of the framework's timing, leaving just the two orderings in it.
        state.PauseTiming();
        ImportaCSV(table, path, false);
        state.ResumeTiming();
        const auto start = Clock::now();
        orderPageByPage(table, 12);
        const auto middle = Clock::now();
        // The pure ordering runs on a table that is already ordered page by page.
        const LabelRows rows = orderedRows(table, {.pageByPage = true, .labelsPerPage = 12});
        rowsTime += Clock::now() - middle;
        tableTime += middle - start;
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.counters["ratio"] = double(rowsTime.count()) / double(tableTime.count());
    const auto milliseconds = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
    };
    state.counters["table"] = milliseconds(tableTime);
    state.counters["rows"] = milliseconds(rowsTime);
}
BENCHMARK(BM_RunRowsOverTableOrder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
