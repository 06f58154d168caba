#pragma once

#include <QString>

// A line end on a program's standard output: text mode turns it into CR LF on Windows.
#ifdef Q_OS_WIN
inline const QString lineEnd = QStringLiteral("\r\n");
#else
inline const QString lineEnd = QStringLiteral("\n");
#endif
