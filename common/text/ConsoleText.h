#pragma once

#include <QString>

#include <cstdio>

// Writes text and a line end for a person at a console: in a Windows console
// as UTF-16, whatever its code page, so accents show; to a file or a pipe in the
// system's 8-bit code page.
void writeConsoleLine(std::FILE *stream, const QString &text);
