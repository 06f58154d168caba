/*
 * Sends the folder's unsent weights to the remembered study from the command line, with no window.
 * It first takes the folder's memory lock and refuses if that fails, then checks that the database
 * URL, study and variable are set. Next it builds a BrAPI client, starts the registers and stops
 * if the journal has unreadable parts. An ObservationSender then runs to completion in a local
 * event loop. The summary goes to standard output, faults and unsent items go to standard error,
 * and the exit code is 0 only when nothing went wrong.
 */
#include "SendCommand.h"

#include "BrapiClient.h"
#include "ConsoleText.h"
#include "DatabaseSettings.h"
#include "MemoryLock.h"
#include "ObservationSender.h"
#include "Registers.h"
#include "StationId.h"
#include "StorageFolders.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

namespace {

int refuse(const QString &why)
{
    writeConsoleLine(stderr, why);
    return 1;
}

} // namespace

int sendFromCommandLine(const StorageFolders &folders)
{
    // The lock object lives until the function returns, so it covers the whole send.
    MemoryLock lock(folders);
    if (!lock.tryLock()) {
        return refuse(QStringLiteral("tarvel is open on the folder \"%1\": nothing was sent. Send from its window with "
                                     "Ctrl+U (File > Database... > Send weights to the database)")
                          .arg(QDir::toNativeSeparators(QDir::cleanPath(folders.read))));
    }
    try {
        // An AppError thrown from here on ends up in the catch below as a "Nothing was sent" line
        // with exit code 1.
        const DatabaseSettings settings = rememberedDatabase();
        if (settings.url.isEmpty() || settings.study.isEmpty() || settings.variable.isEmpty())
            return refuse(databaseNotSetUp());
        BrapiClient client(BrapiServer(settings.url, settings.token));
        Registers registers(folders);
        registers.start();
        if (!registers.journalCheck().unreadable.isEmpty())
            return refuse(QStringLiteral("Nothing was sent: %1").arg(registers.journalCheck().unreadable));
        // The station id comes from the folder that holds the register's save path, not from the
        // storage folders directly.
        const QString stationId = StationId::inFolder(QFileInfo(registers.memory.savePath()).absolutePath());
        ObservationSender sender(registers, stationId, client, settings.study, settings.variable);
        // No window waits on this thread: the command line waits for the run here.
        QEventLoop loop;
        QObject::connect(&sender, &ObservationSender::finished, &loop, &QEventLoop::quit);
        sender.start();
        // If start() finished synchronously, finished was already emitted, so exec() would wait
        // forever; the check skips the loop then.
        if (!sender.isFinished())
            loop.exec();
        const ObservationSender::Summary &summary = sender.summary();
        writeConsoleLine(stdout, summary.line());
        if (summary.deleted > 0)
            writeConsoleLine(stdout, QStringLiteral("%1 deleted from the server").arg(summary.deleted));
        // A fault and an incomplete summary each set code 1, and both messages are printed when
        // both occur.
        int code = 0;
        if (sender.fault()) {
            writeConsoleLine(stderr, sender.fault()->message());
            code = 1;
        }
        if (!summary.complete()) {
            writeConsoleLine(stderr, sender.leftOutText());
            code = 1;
        }
        return code;
    } catch (const AppError &e) {
        return refuse(QStringLiteral("Nothing was sent: %1").arg(e.message()));
    }
}
