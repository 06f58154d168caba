#include "Registers.h"

#include "CodePage.h"

Registers::Registers(const QString &folder)
    : memory(folder)
{
}

void Registers::start()
{
    memory.load();
    table.rebuild(memory);
    if (memory.count() == 0)
        memory.startFresh();
}

Registers::Insertion Registers::insert(const QString &typed, const QString &weight)
{
    // The code as memoria.txt will keep it: two scans that the code page makes
    // one are one register.
    const QString code = CodePage::fit(typed);
    if (const Insertion refused = check(code); refused.refusal != Refusal::None)
        return refused;
    // A short balance reading leaves its CR LF inside the weight text; in a line of
    // the memory it would split the register in two at the next start.
    QString kept = weight;
    kept.removeIf([](QChar c) { return c == u'\r' || c == u'\n'; });
    const QString line = RegisterMemory::registerLine(code, kept);
    const QString firstBefore = memory.line(0);
    const int row = table.append(code, kept, line);
    memory.append(line);
    memory.setFirstLine(RegisterMemory::lastUpdateLine(u" at "));
    try {
        memory.save();
    } catch (...) {
        // Not on disk, so not recorded: the grid must not show it as if it were.
        memory.removeAt(memory.count() - 1);
        memory.setFirstLine(firstBefore);
        table.deleteRow(row);
        throw;
    }
    return {Refusal::None, row};
}

Registers::Insertion Registers::check(const QString &typed) const
{
    const QString code = CodePage::fit(typed);
    if (const int found = table.locate(code); found >= 0)
        return {Refusal::Duplicate, found};
    if (code.size() < minimumCodeLength)
        return {Refusal::TooShort, -1};
    return {Refusal::None, -1};
}

int Registers::remove(int row)
{
    if (row < 0 || row >= table.rowCount())
        return 0;
    const int removed = memory.DeletePlotLines(table.row(row).line);
    memory.setFirstLine(RegisterMemory::lastUpdateLine(u" \u00E0s "));
    table.deleteRow(row);
    memory.save();
    return removed;
}

void Registers::clear()
{
    memory.clear();
    memory.startFresh();
    memory.save();
    table.clear();
}
