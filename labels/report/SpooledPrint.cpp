/*
 * Wraps a QPrinter job so that it can be taken back on cancel or handed to the print system at the
 * end. On Windows the printer prints natively, and abort() deletes this user's newest document of
 * that name that is still spooling. With FIELDTRIALS_CUPS defined, a native-format printer is
 * redirected into a temporary PDF. finish() then sends that file to the CUPS queue with options
 * captured at construction, and abort() discards it. Construction must come after the printer is
 * configured and before painting.
 */
#include "SpooledPrint.h"

#include "AppError.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryFile>

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#include <winspool.h>
#include <vector>
#elif defined(FIELDTRIALS_CUPS)
#include <cups/cups.h>
#endif

namespace {

#if defined(Q_OS_WIN)
// The newest document of this user by that name that the printer is still spooling.
void deleteSpoolingDocument(const QString &printerName, const QString &documentName)
{
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
    // If the printer cannot be opened, nothing is deleted.
    if (!OpenPrinterW(reinterpret_cast<LPWSTR>(const_cast<ushort *>(printerName.utf16())), &printer, &access))
        return;
    // If the user name cannot be read, me stays empty and a job from any user can match.
    wchar_t user[256];
    DWORD userSize = 256;
    const QString me = GetUserNameW(user, &userSize) ? QString::fromWCharArray(user) : QString();
    DWORD needed = 0, count = 0;
    // The first call, with no buffer, only reports the size needed for level-1 job records.
    EnumJobsW(printer, 0, 0xFFFFFFFF, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    DWORD newest = 0;
    if (needed > 0 && EnumJobsW(printer, 0, 0xFFFFFFFF, 1, buffer.data(), needed, &needed, &count)) {
        const auto *jobs = reinterpret_cast<const JOB_INFO_1W *>(buffer.data());
        // The highest matching JobId counts as newest, and only jobs still spooling qualify.
        for (DWORD i = 0; i < count; ++i) {
            const JOB_INFO_1W &job = jobs[i];
            if (job.pDocument && QString::fromWCharArray(job.pDocument) == documentName
                && (me.isEmpty() || !job.pUserName || QString::fromWCharArray(job.pUserName).compare(me, Qt::CaseInsensitive) == 0)
                && (job.Status & JOB_STATUS_SPOOLING) && job.JobId > newest)
                newest = job.JobId;
        }
    }
    if (newest)
        SetJobW(printer, newest, 0, nullptr, JOB_CONTROL_DELETE);
    ClosePrinter(printer);
}
#endif

} // namespace

SpooledPrint::SpooledPrint(QPrinter &printer)
    : m_printer(printer)
{
#if defined(FIELDTRIALS_CUPS)
    // A printer already writing to a file is left alone; m_spool stays null, so finish() and
    // abort() do nothing with it.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return;
    // These are captured before the output format changes, because finish() sends them to CUPS.
    m_queue = printer.printerName();
    m_copies = printer.copyCount();
    m_collate = printer.collateCopies();
    m_duplex = printer.duplex();
    // The file is opened and closed only to create a unique name. It lives until m_spool is reset.
    m_spool = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("mirant-XXXXXX.pdf")));
    if (!m_spool->open())
        throw AppError(QStringLiteral("Cannot print: no temporary file (%1).").arg(m_spool->errorString()));
    m_spool->close();
    // Page size, orientation and document name go along to the PDF engine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_spool->fileName());
#endif
}

SpooledPrint::~SpooledPrint() = default;

void SpooledPrint::abort()
{
#if defined(Q_OS_WIN)
    if (m_printer.outputFormat() == QPrinter::NativeFormat)
        deleteSpoolingDocument(m_printer.printerName(), m_printer.docName());
#endif
    // Resetting drops the temporary PDF on CUPS builds; elsewhere m_spool is already null.
    m_spool.reset();
}

void SpooledPrint::finish()
{
#if defined(FIELDTRIALS_CUPS)
    // Without a spool file the printer has already printed natively, so there is nothing to send.
    if (!m_spool)
        return;
    // The options Qt's own CUPS engine would send with the document.
    cups_option_t *options = nullptr;
    int count = 0;
    const QPageLayout layout = m_printer.pageLayout();
    count = cupsAddOption("media", layout.pageSize().key().toLocal8Bit().constData(), count, &options);
    // Copies are sent only above 1, and collation only together with copies.
    if (m_copies > 1)
        count = cupsAddOption("copies", QByteArray::number(m_copies).constData(), count, &options);
    if (m_copies > 1 && m_collate)
        count = cupsAddOption("Collate", "True", count, &options);
    const char *sides = m_duplex == QPrinter::DuplexLongSide    ? "two-sided-long-edge"
                        : m_duplex == QPrinter::DuplexShortSide ? "two-sided-short-edge"
                                                                : "one-sided";
    count = cupsAddOption("sides", sides, count, &options);
    if (layout.orientation() == QPageLayout::Landscape)
        count = cupsAddOption("landscape", "", count, &options);
    // cupsPrintFile returns 0 on failure. The spool is reset before the throw, so the temporary
    // file is dropped either way.
    const int job = cupsPrintFile(m_queue.toLocal8Bit().constData(), QFile::encodeName(m_spool->fileName()).constData(),
                                  m_printer.docName().toLocal8Bit().constData(), count, options);
    cupsFreeOptions(count, options);
    m_spool.reset();
    if (job == 0)
        throw AppError(QStringLiteral("The printer \"%1\" did not take the job: %2")
                           .arg(m_queue, QString::fromLocal8Bit(cupsLastErrorString())));
#endif
}
