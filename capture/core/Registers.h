#pragma once

#include "RegisterMemory.h"
#include "RegisterTable.h"

// The register memory and the register table side by side: every command
// changes both, so they are changed here together.
class Registers
{
public:
    static constexpr int minimumCodeLength = 8;

    enum class Refusal { None, Duplicate, TooShort };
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
    // a failed save takes the register back out and throws. The code is taken, and
    // checked against the registered ones, as the code page keeps it.
    Insertion insert(const QString &typed, const QString &weight);
    // What insert would refuse the code for, without inserting: row -1 when nothing.
    Insertion check(const QString &typed) const;
    // Removes the row and its own register line, stamps line 0 with " às " and
    // saves (throws); returns the number of lines removed.
    int remove(int row);
    // A fresh header, written at once (throws), then an empty table.
    void clear();
};
