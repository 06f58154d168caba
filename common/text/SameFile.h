#pragma once

#include <QString>

// True when both names reach one existing file, whatever the spelling of the
// path, a symbolic or a hard link: writing to one would overwrite the other.
bool sameFile(const QString &a, const QString &b);
