#pragma once

// What xls-rows prints, and what the programs read back from it: the first
// sheet of an Excel 97-2003 workbook as lines of UTF-8, each ended by LF (a CR
// before the LF is allowed, for Windows' text mode).
//
//   xls-rows 1                     the format; always the first line
//   sheet ROWS COLUMNS NAME        the first sheet: its size as it states it, then its name
//   row R                          a row that holds cells; R counts from 1, rising
//   t C TEXT                       a text cell; C counts from 0, rising within its row
//   n C NUMBER                     a number: the shortest text that reads back as the same double
//                                  (nan, inf or -inf for bytes that hold no number)
//   d C TEXT                       a date, a date and time or a time of day, as "2024-05-02",
//                                  "2024-05-02 14:03:11" or "14:03:11"
//   end R                          the sheet read whole, R row lines printed; exit status 0
//   refused cut                    a workbook cut short: a sheet ends before its EOF record, or
//                                  the workbook before the size its directory gives; exit status 1
//   refused open STATUS            not a workbook the reader can open (FreeXL's status); exit status 1
//   refused sheet                  the workbook holds no readable first sheet; exit status 1
//   refused cell R C               a cell cannot be read (R from 1, C from 0); exit status 1
//
// NAME and TEXT hold no byte below 0x20 and no backslash as they are: those are
// written \xHH (two upper-case hex digits) and \\. Anything else (a line of
// another form, a row or column out of order or outside the stated size, an
// end that does not count the rows, output that stops before end or refused)
// is the reader going wrong: the workbook is damaged.
namespace XlsRowsFormat {

inline constexpr char header[] = "xls-rows 1";
inline constexpr int refusedStatus = 1;

} // namespace XlsRowsFormat
