#pragma once

#include "RegisterMemory.h"
#include "RegisterTable.h"
#include "WeighableCode.h"

// The register memory and the register table side by side: every command
// changes both, so they are changed here together.
class Registers
{
public:
    static constexpr int minimumCodeLength = WeighableCode::minimumLength;

    enum class Refusal { None, NotInCodePage, Duplicate, TooShort, Unkept };
    struct Insertion
    {
        Refusal refusal;
        int row; // the new row, the registered one for a duplicate, -1 otherwise
    };

    explicit Registers(const QString &folder);

    RegisterMemory memory;
    RegisterTable table;

    // Reads memoria.txt (throws when it exists but cannot be read), rebuilds the
    // table and gives an empty memory a fresh header.
    void start();
    // Appends the row and the register line, stamps line 0 with " at " and saves;
    // a failed save takes the register back out and throws. A code the code page
    // cannot keep is refused: stored with "?" it would pass for another.
    Insertion insert(const QString &code, const QString &weight);
    // What insert would refuse the code for, without inserting: row -1 when nothing.
    Insertion check(const QString &code) const;
    // The message for a refused insertion of the code.
    QString why(const Insertion &refused, const QString &code) const;
    // Removes the row and its own register line, stamps line 0 with " às " and
    // saves (throws); returns the number of lines removed.
    int remove(int row);
    // A fresh header, written at once (throws), then an empty table.
    void clear();
    // Writes the memory (throws), unless nothing can be kept.
    void save();

    // No folder takes the memory: inserts are refused, deletes and clears throw
    // AppError(why), and nothing is written.
    void keepNothing(const QString &why) { m_unkept = why; }
    const QString &unkeptReason() const { return m_unkept; }

private:
    void ensureKept() const;

    QString m_unkept;
};
