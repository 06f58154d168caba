#pragma once

#include <QString>
#include <QtTest>

// Root ignores a file's and a folder's permissions, and CI runs the tests as
// root: there a check of permissions runs the current test function (with its
// data row) again in a process of user nobody (setpriv), in a HOME of its own.
// Windows has no such root: there the check runs in its own process.
struct UnprivilegedRerun
{
    bool needed = false; // false: the check runs in this process
    QString skip;        // why it cannot run as nobody here
    bool passed = false;
    QString output;      // the rerun's, to show when it failed
};

UnprivilegedRerun rerunAsUnprivilegedUser();

// At the start of such a check: as root, the rerun's outcome is the test's.
#define RERUN_AS_UNPRIVILEGED_USER_IF_ROOT()                                                                           \
    if (const UnprivilegedRerun rerun = rerunAsUnprivilegedUser(); rerun.needed) {                                     \
        if (!rerun.skip.isEmpty())                                                                                     \
            QSKIP(qPrintable(rerun.skip));                                                                             \
        QVERIFY2(rerun.passed, qPrintable(rerun.output));                                                              \
        return;                                                                                                        \
    }
