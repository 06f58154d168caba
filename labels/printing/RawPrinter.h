#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <memory>

// A job of bytes that reach a printer queue as they are, for printers that speak
// their own language (ZPL): on Linux a raw job through the CUPS library, on
// Windows the spooler's RAW data type. The queue's own driver sees nothing. A
// write-only device, so writers stream into it; a write the queue refuses fails
// with the printer's reason as the error string.
class RawPrintJob final : public QIODevice
{
public:
    // Starts a job named `title` on `queue`; AppError when there is no such queue
    // or it refuses the job.
    RawPrintJob(const QString &queue, const QString &title);
    // A job not finished is cancelled: the printer gets nothing of it.
    ~RawPrintJob() override;

    // Hands the job over to be printed; AppError when the queue does not accept it.
    void finish();

    // The whole job at once.
    static void print(const QString &queue, const QString &title, QByteArrayView bytes);
    // AppError when the print service knows no such queue, said before anything
    // else of a job to it; a service that cannot be reached is left to the job.
    static void requireQueue(const QString &queue);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    // AppError when the queue takes less than all of it.
    void send(QByteArrayView bytes);
    [[noreturn]] void refused(const QString &reason) const;
    static QString doesNotExist(const QString &queue);

    struct Spool;
    std::unique_ptr<Spool> m_spool;
    QString m_queue;
};
