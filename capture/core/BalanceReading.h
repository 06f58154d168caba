#pragma once

#include <QString>

// What one reading of the balance says: the text the weight display shows, the
// weight text a register keeps, the signed value and unit, and whether it may be recorded.
struct BalanceReading
{
    enum class State { None, Stable, Unstable, Overload, Underload, Unreadable };

    State state = State::None;
    QString shown;
    // One item of a register line: never holds white space ("-0.250kg", "123.45g"),
    // except the classic slice, which is kept as the balance sent it.
    QString weightText;
    double value = 0;
    QString unit;

    // Characters 2 to 8 of a line, shown and kept as they are.
    static BalanceReading classic(const QString &slice);
    // number: the value as sent, already tidied ("-0.250"); unit may be empty.
    static BalanceReading weight(const QString &number, const QString &unit, State state);
    static BalanceReading overload(const QString &shown);
    static BalanceReading underload(const QString &shown);
    // Bytes that read as no weight (a wrong speed or parity), shown as a technician reads them.
    static BalanceReading unreadable(const QString &visible);
    // No reading: the classic rule still records what the display shows.
    static BalanceReading none(const QString &shown);

    bool hasWeight() const { return state == State::Stable || state == State::Unstable; }
    // A count or a share, not a mass.
    bool notMass() const;
    // The same weight in the unit a balance leaves blank while the weight moves.
    BalanceReading inUnit(const QString &unit) const;
    // What the balance's last digit counts: 0.01 for "12.34 kg", 1 for "250 g".
    double lastDigit() const;
};
