#include "RawPrinter.h"

#include "AppError.h"

#include <algorithm>

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#include <winspool.h>
#else
#include <cups/cups.h>
#endif

namespace {

[[noreturn]] void refused(const QString &queue, const QString &reason)
{
    throw AppError(QStringLiteral("The printer \"%1\" did not take the job: %2")
                       .arg(queue, AppError::bareReason(reason)));
}

} // namespace

#if defined(Q_OS_WIN)

struct RawPrintJob::Spool
{
    HANDLE printer = nullptr;
    DWORD job = 0;

    ~Spool()
    {
        if (job) {
            SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE);
            EndPagePrinter(printer);
            EndDocPrinter(printer);
        }
        ClosePrinter(printer);
    }
};

namespace {

QString lastError()
{
    return qt_error_string(int(GetLastError()));
}

} // namespace

RawPrintJob::RawPrintJob(const QString &queue, const QString &title)
    : m_spool(std::make_unique<Spool>())
    , m_queue(queue)
{
    std::wstring name = queue.toStdWString();
    if (!OpenPrinterW(name.data(), &m_spool->printer, nullptr)) {
        const QString reason = lastError();
        m_spool.reset(); // nothing to close
        refused(queue, reason);
    }
    std::wstring document = title.toStdWString();
    std::wstring raw = L"RAW"; // the bytes go to the port untouched by the driver
    DOC_INFO_1W info{document.data(), nullptr, raw.data()};
    m_spool->job = StartDocPrinterW(m_spool->printer, 1, reinterpret_cast<LPBYTE>(&info));
    if (!m_spool->job)
        refused(queue, lastError());
    StartPagePrinter(m_spool->printer);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void RawPrintJob::send(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!WritePrinter(m_spool->printer, const_cast<char *>(bytes.data()), chunk, &written))
            refused(m_queue, lastError());
        if (written == 0)
            refused(m_queue, QStringLiteral("the spooler took nothing"));
        bytes = bytes.sliced(written);
    }
}

void RawPrintJob::finish()
{
    if (!m_spool)
        return; // finished before
    EndPagePrinter(m_spool->printer);
    const bool ended = EndDocPrinter(m_spool->printer);
    m_spool->job = 0; // ended or failed, it is the spooler's now
    if (!ended)
        refused(m_queue, lastError());
    m_spool.reset();
    close();
}

#else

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
        refused(queue, QStringLiteral("the print service cannot be reached"));
    spool.job = cupsCreateJob(spool.http, spool.queue.constData(), name.constData(), 0, nullptr);
    if (!spool.job)
        refused(queue, QString::fromUtf8(cupsLastErrorString()));
    if (cupsStartDocument(spool.http, spool.queue.constData(), spool.job, name.constData(),
                          CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE)
        refused(queue, QString::fromUtf8(cupsLastErrorString()));
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void RawPrintJob::send(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qsizetype chunk = std::min<qsizetype>(bytes.size(), 1 << 20);
        if (cupsWriteRequestData(m_spool->http, bytes.data(), size_t(chunk)) != HTTP_STATUS_CONTINUE)
            refused(m_queue, QString::fromUtf8(cupsLastErrorString()));
        bytes = bytes.sliced(chunk);
    }
}

void RawPrintJob::finish()
{
    if (!m_spool)
        return; // finished before
    if (cupsFinishDocument(m_spool->http, m_spool->queue.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        refused(m_queue, QString::fromUtf8(cupsLastErrorString()));
    m_spool->job = 0; // queued: the printer's now
    m_spool.reset();
    close();
}

#endif

RawPrintJob::~RawPrintJob() = default;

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
    RawPrintJob job(queue, title);
    job.send(bytes);
    job.finish();
}
