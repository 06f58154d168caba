// Printing through the Windows spooler: Qt's engine draws straight into the
// spooler's document, which its device context can abort.
#include "SpooledPrint.h"

#include <QPrinter>
#include <QTemporaryFile>

#include <QtPrintSupport/private/qprintengine_win_p.h>
#include <qt_windows.h>

SpooledPrint::SpooledPrint(QPrinter &printer)
    : m_printer(printer)
{
}

SpooledPrint::~SpooledPrint() = default;

void SpooledPrint::abort()
{
    // Qt's engine can only end the document; its device context aborts it, and
    // the spooler drops what it had.
    if (auto *engine = dynamic_cast<QWin32PrintEngine *>(m_printer.printEngine()))
        AbortDoc(engine->getDC());
}

void SpooledPrint::finish()
{
    // Ending the document, as the painter did, hands it to the spooler.
}
