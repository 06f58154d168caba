// Register memory: any memoria.txt starts without a crash, gives one row per line
// after the header, and a register inserted on top of it (its weight read from a
// chunk as the serial port delivers it, by the balance reader the window uses)
// comes back the same after a save and restart; so do the rows left after one of
// them is deleted.
// The last 8 bytes are that chunk; the bytes before them are the file.
#include "BalanceReader.h"
#include "CaptureFiles.h"
#include "CodePage.h"
#include "Journal.h"
#include "Registers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

static QString folder;

static void fail(const char *what)
{
    std::fprintf(stderr, "register memory: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    folder = QStringLiteral("%1/fuzz_register_memory_%2").arg(base).arg(getpid());
    QDir().mkpath(folder);
    return 0;
}

static QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail("cannot read memoria.txt back");
    return f.readAll();
}

static QList<QPair<QByteArray, QByteArray>> rowsOf(const RegisterTable &table)
{
    QList<QPair<QByteArray, QByteArray>> rows;
    for (int r = 0; r < table.rowCount(); ++r)
        rows.append({table.row(r).plot, table.row(r).yield});
    return rows;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const qsizetype chunkSize = qMin<qsizetype>(qsizetype(size), 8);
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size) - chunkSize);
    QByteArray chunk(reinterpret_cast<const char *>(data) + file.size(), chunkSize);
    chunk.replace('\0', QByteArray()); // the port driver drops NUL bytes
    const std::optional<BalanceReading> reading = BalanceReader().feed(chunk).latest;
    // Line ends alone, or a line cut short, are no reading: nothing is recorded.
    const QString weight = reading ? reading->weightText : QString();

    const QString memoryPath = QDir(folder).filePath(CaptureFiles::memory);
    // Each input starts a journal of its own.
    QFile::remove(Journal::pathFor(memoryPath));
    {
        QFile f(memoryPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
            fail("cannot write memoria.txt");
    }

    Registers registers(folder);
    registers.start();
    const RegisterMemory &memory = registers.memory;
    if (memory.count() == 0)
        fail("an empty file got no fresh header");
    if (registers.table.rowCount() != qMax<qsizetype>(0, memory.count() - RegisterMemory::headerCount))
        fail("not one row per register line");
    for (int r = 0; r < registers.table.rowCount(); ++r) {
        if (registers.table.row(r).plot.size() > RegisterTable::fieldSize
            || registers.table.row(r).yield.size() > RegisterTable::fieldSize)
            fail("a value longer than its field");
    }

    // A memory of one line keeps even a new register in the header on restart;
    // that is how the file is laid out, so only whole headers are compared.
    const bool wholeHeader = memory.count() >= RegisterMemory::headerCount;
    // Bytes no balance sends as text are no weight: the weighing records none.
    std::optional<Registers::Insertion> added;
    if (reading && reading->state != BalanceReading::State::Unreadable)
        added = registers.insert(QStringLiteral("FUZZ-PLOT-0001"), weight);
    const bool inserted = added && added->refusal == Registers::Refusal::None;
    // The grid and the file keep the reading's text byte for byte in the code page
    // the file is written in; a line break never enters a register.
    const QByteArray kept = CodePage::encode(weight);
    if (kept.contains('\r') || kept.contains('\n'))
        fail("a reading holds a line break");
    if (inserted && registers.table.row(added->row).yield != kept)
        fail("the grid does not show the weight as inserted");
    registers.memory.save();
    if (inserted
        && !fileBytes(memoryPath).endsWith("\r\nPLOT   -   FUZZ-PLOT-0001\t\tYIELD   -   " + kept + "\r\n"))
        fail("the file does not end with the new register's line");
    const auto before = rowsOf(registers.table);

    Registers restarted(folder);
    restarted.start();
    if (!wholeHeader)
        return 0;
    if (rowsOf(restarted.table) != before)
        fail("the registers read back differently after a restart");

    if (restarted.table.rowCount() == 0)
        return 0;
    const int row = (chunk.isEmpty() ? 0 : uchar(chunk[0])) % restarted.table.rowCount();
    auto left = before;
    left.removeAt(row);
    const QString banner = restarted.memory.line(1);
    if (restarted.remove(row) != 1)
        fail("a row found no line of its own");
    if (rowsOf(restarted.table) != left || restarted.memory.line(1) != banner)
        fail("a delete took more than its row and line");
    restarted.memory.save();
    Registers again(folder);
    again.start();
    // Of two identical lines either may go, which can move the rows between them.
    auto leftAgain = rowsOf(again.table);
    std::sort(left.begin(), left.end());
    std::sort(leftAgain.begin(), leftAgain.end());
    if (leftAgain != left)
        fail("the registers left after a delete read back differently");
    return 0;
}
