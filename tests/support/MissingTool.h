#pragma once

#include <QtTest>

// A reader nobody here wrote, or a program a test needs, is missing: the test fails
// and names the Debian package that brings it, as ctest would count a skip as passed.
// The Windows build's tests run under Wine, where those are programs of the Linux
// host out of its reach: there the test is skipped, and its Linux run does the check.
#ifdef Q_OS_WIN
#define FAIL_MISSING_TOOL(what) QSKIP("needs a program of the Linux host, which the Windows build does not reach under Wine")
#else
#define FAIL_MISSING_TOOL(what) QFAIL(what)
#endif
