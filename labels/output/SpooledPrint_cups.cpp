// Printing through CUPS: the pages go to a PDF file of their own, sent to the
// queue only when the job is whole.
#include "SpooledPrint.h"

#include "AppError.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryFile>

#include <cups/cups.h>

SpooledPrint::SpooledPrint(QPrinter &printer)
    : m_printer(printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return;
    m_queue = printer.printerName();
    m_copies = printer.copyCount();
    m_collate = printer.collateCopies();
    m_duplex = printer.duplex();
    m_spool = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("mirant-XXXXXX.pdf")));
    if (!m_spool->open())
        throw AppError(QStringLiteral("Cannot print: no temporary file (%1).").arg(m_spool->errorString()));
    m_spool->close();
    // Page size, orientation and document name go along to the PDF engine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_spool->fileName());
}

SpooledPrint::~SpooledPrint() = default;

void SpooledPrint::abort()
{
    m_spool.reset();
}

void SpooledPrint::finish()
{
    if (!m_spool)
        return;
    // The options Qt's own CUPS engine would send with the document.
    cups_option_t *options = nullptr;
    int count = 0;
    const QPageLayout layout = m_printer.pageLayout();
    count = cupsAddOption("media", layout.pageSize().key().toLocal8Bit().constData(), count, &options);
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
    const int job = cupsPrintFile(m_queue.toLocal8Bit().constData(), QFile::encodeName(m_spool->fileName()).constData(),
                                  m_printer.docName().toLocal8Bit().constData(), count, options);
    cupsFreeOptions(count, options);
    m_spool.reset();
    if (job == 0)
        throw AppError(QStringLiteral("The printer \"%1\" did not take the job: %2")
                           .arg(m_queue, QString::fromLocal8Bit(cupsLastErrorString())));
}
