#include "Registers.h"

#include "AppError.h"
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

Registers::Insertion Registers::insert(const QString &code, const QString &weight)
{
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

Registers::Insertion Registers::check(const QString &code) const
{
    if (!CodePage::lacking(code).isEmpty())
        return {Refusal::NotInCodePage, -1};
    if (const int found = table.locate(code); found >= 0)
        return {Refusal::Duplicate, found};
    if (code.size() < minimumCodeLength)
        return {Refusal::TooShort, -1};
    if (!m_unkept.isEmpty())
        return {Refusal::Unkept, -1};
    return {Refusal::None, -1};
}

QString Registers::why(const Insertion &refused, const QString &code) const
{
    switch (refused.refusal) {
    case Refusal::Duplicate:
        return QStringLiteral("This plot has already been added!");
    case Refusal::TooShort:
        return QStringLiteral("You must insert a CODE of at least %1 DIGITS for the plot or OPEN the communication port!")
            .arg(minimumCodeLength);
    case Refusal::NotInCodePage:
        return QStringLiteral("The code \"%1\" holds characters the register file cannot keep "
                              "(%2). Use letters, digits and signs of Western European text.")
            .arg(code, CodePage::lacking(code));
    case Refusal::Unkept:
        return m_unkept;
    case Refusal::None:
        break;
    }
    return {};
}

int Registers::remove(int row)
{
    if (row < 0 || row >= table.rowCount())
        return 0;
    ensureKept();
    const int removed = memory.DeletePlotLines(table.row(row).line);
    memory.setFirstLine(RegisterMemory::lastUpdateLine(u" \u00E0s "));
    table.deleteRow(row);
    memory.save();
    return removed;
}

void Registers::clear()
{
    ensureKept();
    memory.clear();
    memory.startFresh();
    memory.save();
    table.clear();
}

void Registers::save()
{
    if (m_unkept.isEmpty())
        memory.save();
}

void Registers::ensureKept() const
{
    if (!m_unkept.isEmpty())
        throw AppError(m_unkept);
}
