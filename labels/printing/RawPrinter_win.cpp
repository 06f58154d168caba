// Raw jobs through the Windows print spooler.
#include "RawPrinter.h"

#include "AppError.h"

#include <algorithm>

#include <qt_windows.h>
#include <winspool.h>

// While job is nonzero, the destructor deletes the job and ends its page and document before
// closing the printer handle. A job abandoned by an exception or never finished therefore never
// prints.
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

// Only ERROR_INVALID_PRINTER_NAME throws. Any other failure to open returns, leaving the job's
// constructor to report it as a refusal.
void RawPrintJob::requireQueue(const QString &queue)
{
    std::wstring name = queue.toStdWString();
    HANDLE printer = nullptr;
    if (OpenPrinterW(name.data(), &printer, nullptr)) {
        ClosePrinter(printer);
        return;
    }
    if (GetLastError() == ERROR_INVALID_PRINTER_NAME)
        throw AppError(doesNotExist(queue));
}

RawPrintJob::RawPrintJob(const QString &queue, const QString &title)
    : m_spool(std::make_unique<Spool>())
    , m_queue(queue)
{
    std::wstring name = queue.toStdWString();
    if (!OpenPrinterW(name.data(), &m_spool->printer, nullptr)) {
        // The error is read before the reset, because the spool's destructor calls ClosePrinter,
        // which may change the thread's last error.
        const DWORD error = GetLastError();
        m_spool.reset(); // nothing to close
        if (error == ERROR_INVALID_PRINTER_NAME)
            throw AppError(doesNotExist(queue));
        refused(qt_error_string(int(error)));
    }
    std::wstring document = title.toStdWString();
    std::wstring raw = L"RAW"; // the bytes go to the port untouched by the driver
    // The fields are the document name, no output file, and the data type. The wide strings are
    // locals, so they outlive the call.
    DOC_INFO_1W info{document.data(), nullptr, raw.data()};
    m_spool->job = StartDocPrinterW(m_spool->printer, 1, reinterpret_cast<LPBYTE>(&info));
    if (!m_spool->job)
        refused(lastError());
    StartPagePrinter(m_spool->printer);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void RawPrintJob::send(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        // The min keeps each chunk at 1 MiB or less, so the DWORD cast cannot overflow.
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!WritePrinter(m_spool->printer, const_cast<char *>(bytes.data()), chunk, &written))
            refused(lastError());
        // A call that succeeds yet writes nothing would loop forever, so it is refused. A partial
        // write moves on by what was written and sends the rest.
        if (written == 0)
            refused(QStringLiteral("the spooler took nothing"));
        bytes = bytes.sliced(written);
    }
}

void RawPrintJob::finish()
{
    if (!m_spool)
        return; // finished before
    EndPagePrinter(m_spool->printer);
    const bool ended = EndDocPrinter(m_spool->printer);
    // Cleared before the check, so the destructor that runs when refused throws does not delete a
    // document already ended.
    m_spool->job = 0; // ended or failed, it is the spooler's now
    if (!ended)
        refused(lastError());
    m_spool.reset();
    close();
}

RawPrintJob::~RawPrintJob() = default;
