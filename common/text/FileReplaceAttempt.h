#pragma once

#include "FileReplace.h"

// How FileReplace puts a new file in place of the old one.
namespace FileReplace {

enum class Outcome { Replaced, Abandoned, Refused };

struct Attempt
{
    Outcome outcome;
    QString refusal; // why the old file could not be replaced (another program holds it)
};

// One attempt: the new file written beside the old one, then renamed over it;
// throws AppError::cannotCreate when the new file cannot be written.
Attempt attempt(const QString &path, const Writer &write);
// Attempts as the platform needs them (FileReplace_unix.cpp, FileReplace_win.cpp):
// false when the writer abandoned the file; throws AppError::cannotCreate when the
// file cannot be replaced.
bool putInPlace(const QString &path, const Writer &write);

} // namespace FileReplace
