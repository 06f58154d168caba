// Raw jobs through CUPS.
#include "RawPrinter.h"

#include "AppError.h"

#include <algorithm>

#include <cups/cups.h>

// While job is nonzero, destroying the spool closes the connection and cancels the job. So a
// constructor or send that throws, or a job never finished, prints nothing.
struct RawPrintJob::Spool
{
    QByteArray queue;
    http_t *http = nullptr; // the job's own connection: a cancel goes over another
    int job = 0;

    ~Spool()
    {
        httpClose(http); // abandons a document still being sent
        if (job)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
    }
};

// Only a lookup that finds no destination throws. A service that cannot be reached returns
// quietly, and the constructor reports it as a refusal.
void RawPrintJob::requireQueue(const QString &queue)
{
    // The arguments are the configured server, port and encryption, a blocking connection, and a
    // 30 s connect timeout.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http)
        return;
    cups_dest_t *dest = cupsGetNamedDest(http, queue.toUtf8().constData(), nullptr);
    httpClose(http);
    if (!dest)
        throw AppError(doesNotExist(queue));
    cupsFreeDests(1, dest);
}

RawPrintJob::RawPrintJob(const QString &queue, const QString &title)
    : m_spool(std::make_unique<Spool>())
    , m_queue(queue)
{
    Spool &spool = *m_spool;
    spool.queue = queue.toUtf8();
    const QByteArray name = title.toUtf8();
    spool.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              30000, nullptr);
    if (!spool.http)
        refused(QStringLiteral("the print service cannot be reached"));
    // Else CUPS says "No such file or directory" of a queue nobody set up.
    cups_dest_t *dest = cupsGetNamedDest(spool.http, spool.queue.constData(), nullptr);
    if (!dest)
        throw AppError(doesNotExist(queue));
    cupsFreeDests(1, dest);
    // The job is created before its document starts, and both failures report CUPS's last error
    // text. A job created but not started still has job set, so the spool's destructor cancels it
    // when refused throws.
    spool.job = cupsCreateJob(spool.http, spool.queue.constData(), name.constData(), 0, nullptr);
    if (!spool.job)
        refused(QString::fromUtf8(cupsLastErrorString()));
    if (cupsStartDocument(spool.http, spool.queue.constData(), spool.job, name.constData(),
                          CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE)
        refused(QString::fromUtf8(cupsLastErrorString()));
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void RawPrintJob::send(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        // At most 1 MiB (1 << 20 bytes) per request: a 2.5 MiB run goes as 1, 1 and 0.5 MiB.
        const qsizetype chunk = std::min<qsizetype>(bytes.size(), 1 << 20);
        if (cupsWriteRequestData(m_spool->http, bytes.data(), size_t(chunk)) != HTTP_STATUS_CONTINUE)
            refused(QString::fromUtf8(cupsLastErrorString()));
        bytes = bytes.sliced(chunk);
    }
}

void RawPrintJob::finish()
{
    if (!m_spool)
        return; // finished before
    // Every status above the last successful IPP status counts as refused. job is still set then,
    // so the destructor cancels the job.
    if (cupsFinishDocument(m_spool->http, m_spool->queue.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        refused(QString::fromUtf8(cupsLastErrorString()));
    m_spool->job = 0; // queued: the printer's now
    // With job cleared, the reset closes the connection without cancelling. The null spool then
    // makes a second finish return and later writes fail.
    m_spool.reset();
    close();
}

RawPrintJob::~RawPrintJob() = default;
