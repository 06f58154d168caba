/*
 * Blocks a command-line caller in a nested event loop until a call or pull finishes, then rethrows
 * its fault.
 */
#include "BrapiWait.h"

#include "BrapiCall.h"
#include "StudyLayoutPull.h"

#include <QEventLoop>

namespace {

template <typename Run>
void waitForRun(Run &run)
{
    // A run that has already finished skips the loop, since its finished() would never come again.
    if (!run.isFinished()) {
        QEventLoop loop;
        QObject::connect(&run, &Run::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (run.fault())
        throw *run.fault();
}

} // namespace

void waitFor(BrapiCall &call)
{
    waitForRun(call);
}

void waitFor(StudyLayoutPull &pull)
{
    waitForRun(pull);
}
