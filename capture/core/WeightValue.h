#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A register's weight as a plain number and its unit ("-0.250kg" -> -0.250, kg).
struct WeightValue
{
    QString number; // no sign for positive values, no leading zeros, "." for decimals
    QString unit;   // empty when the text has none

    // The number of a weight text: an optional sign, digits with "." or "," for
    // decimals, an optional unit of letters; spaces around any part. Anything
    // else (the empty display, a fragment of a line) is no weight.
    static std::optional<WeightValue> parse(QStringView text);
};
