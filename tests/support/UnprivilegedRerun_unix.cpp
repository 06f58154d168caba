/*
 * Reruns the current test function as user nobody when this process runs as root, through setpriv.
 * The checks run in order: not root means nothing to do, then setpriv must exist, a home folder
 * must be handed to nobody, and nobody must be able to run this test binary at all; only then does
 * the rerun happen. Each of these failures becomes a skip reason, and the rerun's merged output
 * and verdict become the result.
 */
#include "UnprivilegedRerun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

} // namespace

UnprivilegedRerun rerunAsUnprivilegedUser()
{
    UnprivilegedRerun rerun;
    if (geteuid() != 0)
        return rerun;
    rerun.needed = true;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        rerun.skip = QStringLiteral("running as root without setpriv, so the permissions cannot be checked");
        return rerun;
    }
    QTemporaryDir home;
    // nobody must own the folder, as HOME, the config folder and TMPDIR all point into it.
    if (!home.isValid() || chown(QFile::encodeName(home.path()).constData(), nobody, nobody) != 0) {
        rerun.skip = QStringLiteral("running as root, and no folder can be made for user nobody");
        return rerun;
    }
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    // QtTest takes "function:tag" as one argument to run just that data row.
    if (const char *tag = QTest::currentDataTag())
        test += u':' + QString::fromLatin1(tag);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    const QStringList asNobody = {QStringLiteral("--reuid=%1").arg(nobody), QStringLiteral("--regid=%1").arg(nobody),
                                  QStringLiteral("--clear-groups"), QStringLiteral("--")};
    QProcess probe;
    // test -x, run as nobody, checks that the binary can be reached and executed before a rerun's
    // failure is blamed on the code under test.
    probe.start(setpriv, asNobody + QStringList{QStringLiteral("test"), QStringLiteral("-x"), QCoreApplication::applicationFilePath()});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0) {
        rerun.skip = QStringLiteral("running as root, and user nobody cannot run this build's tests");
        return rerun;
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(setpriv, asNobody + QStringList{QCoreApplication::applicationFilePath(), test});
    if (!process.waitForFinished(120000)) {
        rerun.output = QStringLiteral("the rerun as user nobody did not end: ") + process.errorString();
        return rerun;
    }
    rerun.output = QString::fromLocal8Bit(process.readAll());
    // A skipped QtTest function also exits with 0, so the output must hold a PASS line and no SKIP
    // line for the rerun to count as passed.
    rerun.passed = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
                   && rerun.output.contains(QStringLiteral("PASS   : ")) && !rerun.output.contains(QStringLiteral("SKIP   : "));
    return rerun;
}
