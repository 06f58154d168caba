#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

// A job of bytes that reach a printer queue as they are, for printers that speak
// their own language (ZPL): on Linux a raw job through the CUPS library, on
// Windows the spooler's RAW data type. The queue's own driver sees nothing.
class RawPrintJob
{
public:
    // Starts a job named `title` on `queue`; AppError when the queue refuses it.
    RawPrintJob(const QString &queue, const QString &title);
    // A job not finished is cancelled: the printer gets nothing of it.
    ~RawPrintJob();
    RawPrintJob(const RawPrintJob &) = delete;
    RawPrintJob &operator=(const RawPrintJob &) = delete;

    // AppError when the queue takes less than all of it.
    void write(QByteArrayView bytes);
    // Hands the job over to be printed; AppError when the queue does not accept it.
    void finish();

    // The whole job at once.
    static void print(const QString &queue, const QString &title, QByteArrayView bytes);

private:
    struct Spool;
    std::unique_ptr<Spool> m_spool;
    QString m_queue;
};
