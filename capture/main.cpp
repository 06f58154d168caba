/*
 * Starts the station either without a window or with its forms. A sole --send argument runs the
 * send under a QCoreApplication and returns its result; otherwise a GUI application is set up, the
 * memory lock is taken or the program ends with the lock's message, and the forms are built before
 * the event loop runs.
 */
#include "ComMainForm.h"
#include "SendCommand.h"
#include "WindowDialogs.h"
#include "MemoryLock.h"
#include "ShippedFonts.h"
#include "TarvelSettings.h"
#include "Unt_Shimadzu.h"
#include "Unt_Sobre.h"

#include <QApplication>

using tarvel::TForm1;
using tarvel::TForm2;
using tarvel::TForm3;

int main(int argc, char *argv[])
{
    // Sending from a scheduler: no window, no display needed.
    if (argc == 2 && QByteArrayView(argv[1]) == "--send") {
        QCoreApplication app(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Fieldtrials"));
        return sendFromCommandLine(StorageFolders::probe(programFolder()));
    }
    QApplication app(argc, argv);
    ShippedFonts::install();
    QApplication::setApplicationVersion(QStringLiteral(FIELDTRIALS_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Fieldtrials")); // where QSettings keeps the user's choices
    setApplicationTitle(QStringLiteral("Balvora"));

    const StorageFolders folders = StorageFolders::probe(programFolder());
    MemoryLock lock(folders);
    if (!lock.tryLock()) {
        Dialogs::current().message(lock.busyMessage());
        return 1;
    }

    TForm1 Form1(folders);
    Form1.keepSetupIn(tarvelSettings());
    TForm2 Form2(folders);
    TForm3 Form3;

    Form1.show();
    return app.exec();
}
