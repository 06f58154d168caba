// Register journal: any memoria-journal.tsv (edited by hand, cut short by a power
// cut, damaged) is read at start without a crash and tarvel goes on; an insert on
// top of it comes back as the last entry, chained to the line before it, and the
// chain is no more broken than it was.
#include "CaptureFiles.h"
#include "Journal.h"
#include "Registers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static QString folder;

static void fail(const char *what)
{
    std::fprintf(stderr, "journal: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    folder = QStringLiteral("%1/fuzz_journal_%2").arg(base).arg(getpid());
    QDir().mkpath(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile::remove(QDir(folder).filePath(CaptureFiles::memory));
    const QString path = Journal::pathFor(QDir(folder).filePath(CaptureFiles::memory));
    {
        QFile f(path);
        const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            fail("cannot write the journal");
    }
    Registers registers(folder);
    registers.start();
    if (!registers.journalCheck().unreadable.isEmpty())
        fail("a journal that is a file could not be read");
    const int brokenBefore = registers.journalCheck().brokenAt;
    if (registers.insert(QStringLiteral("FUZZ-PLOT-0001"), QStringLiteral("0012.34"), {}).refusal
        != Registers::Refusal::None)
        fail("an insert was refused");

    Journal again(path);
    again.read();
    if (again.entries().isEmpty() || again.entries().last()[JournalEntry::Plot] != QStringLiteral("FUZZ-PLOT-0001"))
        fail("the insert is not the journal's last entry");
    if (again.brokenAt() != brokenBefore && again.brokenAt() != 0)
        fail("the new entry does not follow the line before it");
    return 0;
}
