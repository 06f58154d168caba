#pragma once

#include <QString>

#include <memory>

class QPrinter;
class QTemporaryFile;

// A print job that reaches the printer whole or not at all. Qt's print engines can
// end a document but never abort one: on Windows the spooler prints what was drawn
// once the document ends, and the CUPS engine sends it then. So a cancelled run
// takes its document away itself.
class SpooledPrint
{
public:
    // Takes over a printer set up for the job, before anything is drawn on it: on
    // CUPS systems the pages go to a file of their own, sent only by finish().
    explicit SpooledPrint(QPrinter &printer);
    ~SpooledPrint();
    SpooledPrint(const SpooledPrint &) = delete;
    SpooledPrint &operator=(const SpooledPrint &) = delete;

    // Cancelled while the document is still open: on Windows the document is
    // aborted through the printer's device context; on CUPS systems nothing was
    // sent and nothing will be.
    void abort();
    // Every page drawn and the painter ended: the document goes to the queue
    // (AppError when the queue refuses it).
    void finish();

private:
    QPrinter &m_printer;
    QString m_queue;
    std::unique_ptr<QTemporaryFile> m_spool;
    int m_copies = 1;
    bool m_collate = false;
    int m_duplex = 0; // QPrinter::DuplexMode

};
