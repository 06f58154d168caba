/*
 * Sends bytes to a printer queue through the platform's spool, reporting failures as AppError that
 * names the queue. Writes from the device and the one-shot print both go through the platform's
 * send, and print then calls finish.
 */
#include "RawPrinter.h"

#include "AppError.h"

// The platform's half: RawPrinter_cups.cpp, RawPrinter_win.cpp.

void RawPrintJob::refused(const QString &reason) const
{
    throw AppError(QStringLiteral("The printer \"%1\" did not take the job: %2")
                       .arg(m_queue, AppError::bareReason(reason)));
}

QString RawPrintJob::doesNotExist(const QString &queue)
{
    return QStringLiteral("The printer \"%1\" does not exist").arg(queue);
}

// After finish the spool is gone, so later writes fail. A refusal from send becomes the device's
// error string and -1, because QIODevice writers expect a return code, not an exception.
qint64 RawPrintJob::writeData(const char *data, qint64 size)
{
    if (!m_spool) {
        setErrorString(QStringLiteral("The job to the printer \"%1\" has ended.").arg(m_queue));
        return -1;
    }
    try {
        send(QByteArrayView(data, size));
    } catch (const AppError &e) {
        setErrorString(e.message());
        return -1;
    }
    return size;
}

void RawPrintJob::print(const QString &queue, const QString &title, QByteArrayView bytes)
{
    // If send or finish throws, the job's destructor cancels it, so a failed print leaves nothing
    // on the queue.
    RawPrintJob job(queue, title);
    job.send(bytes);
    job.finish();
}
