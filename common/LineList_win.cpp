#include "LineListReplace.h"

#include "AppError.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <exception>
#include <memory>

namespace LineList {

// A virus scanner or a viewer may hold the old file for a moment, and Windows
// will not replace a file that is open: try again for about a second, by a
// timer on a thread of its own, while the saving thread waits for its answer.
void replaceFile(const QString &path, const QByteArray &bytes)
{
    std::optional<QString> refused = replaceRefused(path, bytes);
    if (!refused)
        return;
    constexpr int attempts = 20;
    constexpr int pauseMs = 50;
    std::exception_ptr failure;
    const std::unique_ptr<QThread> retrying(QThread::create([&] {
        QEventLoop loop;
        QTimer timer;
        int attempt = 1;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            try {
                refused = replaceRefused(path, bytes);
            } catch (...) {
                failure = std::current_exception();
                refused.reset();
            }
            if (!refused || ++attempt == attempts)
                loop.quit();
        });
        timer.start(pauseMs);
        loop.exec();
    }));
    retrying->start();
    retrying->wait();
    if (failure)
        std::rethrow_exception(failure);
    if (refused)
        throw AppError::cannotCreate(path, *refused);
}

} // namespace LineList
