#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// A workbook's number cell as the text a code or a field takes: every digit,
// never an exponent, whatever the cell's number format shows (a spreadsheet
// shows the code 1234567890123456 as 1.23457E+15). Workbooks keep numbers as
// doubles, so a whole number is exact up to 2^53 only: beyond it there is no
// text to give, and the callers refuse the cell.
namespace CellNumber {

inline constexpr double exactLimit = 9007199254740992.0; // 2^53

// Whole numbers in full ("1234567890123456"), fractions as the shortest decimal
// that reads back as the same double ("0.1", "0.00000025"); none beyond 2^53 or
// for infinities.
std::optional<QByteArray> text(double number);
// The same from the number as an XLSX stores it ("1234567890123456", "2.5E-7"):
// whole digits are taken as they stand, so one past 2^53 has no text either;
// `stored` itself when it is no number.
std::optional<QByteArray> fromStored(QByteArrayView stored);

} // namespace CellNumber
