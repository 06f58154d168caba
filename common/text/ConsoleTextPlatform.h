#pragma once

#include <QString>

#include <cstdio>

// Text written as the console itself takes it, where stream is a console that
// needs that (a Windows console: UTF-16); false where bytes will do.
bool writtenToConsole(std::FILE *stream, const QString &text);
