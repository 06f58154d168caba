#include "FileReplaceAttempt.h"

#include "AppError.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

namespace FileReplace {

namespace {

constexpr int attempts = 20;
constexpr int pauseMs = 50;

// The saving thread waits for a timer on a thread of its own; the attempts stay
// on the saving thread, where a writer may report its progress.
void pause()
{
    const std::unique_ptr<QThread> timing(QThread::create([] {
        QEventLoop loop;
        QTimer::singleShot(pauseMs, &loop, &QEventLoop::quit);
        loop.exec();
    }));
    timing->start();
    timing->wait();
}

} // namespace

// A virus scanner or a viewer may hold the old file for a moment, and Windows
// will not replace a file that is open: try again for about a second.
bool putInPlace(const QString &path, const Writer &write)
{
    for (int tried = 1;; ++tried) {
        const Attempt attempted = attempt(path, write);
        if (attempted.outcome != Outcome::Refused)
            return attempted.outcome == Outcome::Replaced;
        if (tried == attempts)
            throw AppError::cannotCreate(path, attempted.refusal);
        pause();
    }
}

} // namespace FileReplace
