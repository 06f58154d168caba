// One register inserted among 10,000 and among 100,000: duplicate check, its
// journal entry appended and synced to the disk, row and line appended,
// memoria.txt replaced atomically; and the journal's share alone. The goal: the
// journal costs at most 5 ms a register at 10,000.
// The files lie in the current folder, so the sync reaches a real disk rather than /tmp.
#include "Journal.h"
#include "LineList.h"
#include "RegisterMemory.h"
#include "Registers.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void writeMemory(const QTemporaryDir &dir, int registers)
{
    QStringList lines{RegisterMemory::lastUpdateLine(u" at "), RegisterMemory::bannerLine()};
    for (int i = 0; i < registers; ++i)
        lines << RegisterMemory::registerLine(QStringLiteral("PLT%1").arg(i, 8, 10, QLatin1Char('0')),
                                              QStringLiteral("%1.50").arg(i % 9000 + 1000));
    LineList::save(dir.filePath("memoria.txt"), lines);
}

QString folderTemplate()
{
    return QDir::current().filePath(QStringLiteral("bench-capture-XXXXXX"));
}

void BM_Insert(benchmark::State &state)
{
    const auto registers = int(state.range(0));
    QTemporaryDir dir(folderTemplate());
    writeMemory(dir, registers);
    Registers r(dir.path());
    r.start();
    const ReadingEvidence reading{QStringLiteral("A&D"), QByteArray("ST,+00012.34  g\r\n"), true, false, 0.4};
    // The journal's first entry enters every register it finds: once, not timed.
    r.insert(QStringLiteral("FIRST0001"), QStringLiteral("0012.34"), reading);

    int next = registers;
    for (auto _ : state) {
        // Unseen codes, so every check walks the whole table.
        const auto result = r.insert(QStringLiteral("NEW%1").arg(next++, 8, 10, QLatin1Char('0')), QStringLiteral("0012.34"), reading);
        if (result.refusal != Registers::Refusal::None)
            state.SkipWithError("refused");
    }
}
BENCHMARK(BM_Insert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The journal's share of an insert: one entry appended and synced after 10,000.
void BM_JournalEntry(benchmark::State &state)
{
    QTemporaryDir dir(folderTemplate());
    Journal journal(dir.filePath(QStringLiteral("memoria-journal.tsv")));
    const ReadingEvidence reading{QStringLiteral("A&D"), QByteArray("ST,+00012.34  g\r\n"), true, false, 0.4};
    QStringList found;
    for (int i = 0; i < 10000; ++i)
        found << RegisterMemory::registerLine(QStringLiteral("PLT%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("1.50"));
    journal.found(found);
    journal.event(Journal::portOpenEvent, QStringLiteral("COM1"));
    int next = 0;
    for (auto _ : state)
        journal.inserted(QStringLiteral("NEW%1").arg(next++, 8, 10, QLatin1Char('0')), QStringLiteral("0012.34"), reading);
}
BENCHMARK(BM_JournalEntry)->Unit(benchmark::kMillisecond);

// For comparison: a delete in the middle, duplicate lookup aside the same save.
void BM_Delete(benchmark::State &state)
{
    QTemporaryDir dir(folderTemplate());
    writeMemory(dir, 100000);
    Registers r(dir.path());
    r.start();
    // The journal's first entry enters every register it finds: once, not timed.
    r.remove(0);
    for (auto _ : state) {
        if (r.remove(r.table.rowCount() / 2) != 1)
            state.SkipWithError("nothing removed");
        r.memory.save();
    }
}
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
