#pragma once

#include <functional>
#include <string>

// The reading half of xls-rows, apart from its main so that tests and the fuzz
// target call it in their own process.
namespace XlsRows {

// The lines XlsRowsFormat.h describes for the workbook at path, handed to sink a
// row at a time so that a large sheet is never held whole; returns the exit
// status (0 read whole, XlsRowsFormat::refusedStatus refused).
int write(const char *path, const std::function<void(const std::string &)> &sink);

} // namespace XlsRows
