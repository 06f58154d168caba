#include "BrapiWait.h"

#include "BrapiCall.h"

#include <QEventLoop>

void waitFor(BrapiCall &call)
{
    if (!call.isFinished()) {
        QEventLoop loop;
        QObject::connect(&call, &BrapiCall::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (call.fault())
        throw *call.fault();
}
