// Start-up of the capture window's registers: memoria.txt of 100,000 registers read,
// the register table rebuilt and ready for the grid.
#include "LineList.h"
#include "RegisterMemory.h"
#include "Registers.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int registers = 100000;

// The static folder and the static lambda result make the file be written only once, on the first
// call; every iteration then reads the same file.
const QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    static const bool written = [] {
        QStringList lines{RegisterMemory::lastUpdateLine(u" at "), RegisterMemory::bannerLine()};
        for (int i = 0; i < registers; ++i)
            lines << RegisterMemory::registerLine(QStringLiteral("PLT%1").arg(i, 8, 10, QLatin1Char('0')),
                                                  QStringLiteral("%1.%2").arg(i % 9000 + 1000).arg(i % 100, 2, 10, QLatin1Char('0')));
        LineList::save(dir.filePath("memoria.txt"), lines);
        return true;
    }();
    (void)written;
    return dir;
}

void BM_StartUp(benchmark::State &state)
{
    const QString path = folder().path();
    for (auto _ : state) {
        Registers r(path);
        r.start();
        benchmark::DoNotOptimize(r.table.rowCount());
        // Any row count other than 100,000 means the file was not read in full.
        if (r.table.rowCount() != registers)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
