// One register inserted among 100,000: duplicate check, row and line appended,
// memoria.txt replaced atomically.
#include "LineList.h"
#include "RegisterMemory.h"
#include "Registers.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int registers = 100000;

void writeMemory(const QTemporaryDir &dir)
{
    QStringList lines{RegisterMemory::lastUpdateLine(u" at "), RegisterMemory::bannerLine()};
    for (int i = 0; i < registers; ++i)
        lines << RegisterMemory::registerLine(QStringLiteral("PLT%1").arg(i, 8, 10, QLatin1Char('0')),
                                              QStringLiteral("%1.50").arg(i % 9000 + 1000));
    LineList::save(dir.filePath("memoria.txt"), lines);
}

void BM_Insert(benchmark::State &state)
{
    QTemporaryDir dir;
    writeMemory(dir);
    Registers r(dir.path());
    r.start();

    int next = registers;
    for (auto _ : state) {
        // Unseen codes, so every check walks the whole table.
        const auto result = r.insert(QStringLiteral("NEW%1").arg(next++, 8, 10, QLatin1Char('0')), QStringLiteral("0012.34"));
        if (result.refusal != Registers::Refusal::None)
            state.SkipWithError("refused");
        r.memory.save();
    }
}
BENCHMARK(BM_Insert)->Unit(benchmark::kMillisecond);

// For comparison: a delete in the middle, duplicate lookup aside the same save.
void BM_Delete(benchmark::State &state)
{
    QTemporaryDir dir;
    writeMemory(dir);
    Registers r(dir.path());
    r.start();
    for (auto _ : state) {
        if (r.remove(r.table.rowCount() / 2) != 1)
            state.SkipWithError("nothing removed");
        r.memory.save();
    }
}
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
