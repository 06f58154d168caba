/*
 * Implements the driven program's side of the pipe protocol. Each dialog call bumps a counter and
 * writes an escaped reply line to stdout. Questions are answered from the queues the driver fills,
 * falling back to no or cancel. StdinCommands buffers raw stdin bytes, cuts them into lines and
 * runs each on the event loop's thread. End of input exits the application.
 */
#include "StdoutDialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <cstdio>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <thread>
#else
#include <unistd.h>
#endif

namespace {

QString escaped(QString text)
{
    // Backslashes are doubled first so the ones added for CR, LF and TAB are not doubled again;
    // "a\tb" becomes "a\\tb".
    return text.replace(u'\\', QLatin1String("\\\\")).replace(u'\r', QLatin1String("\\r"))
        .replace(u'\n', QLatin1String("\\n")).replace(u'\t', QLatin1String("\\t"));
}

} // namespace

void reply(const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out.append(escaped(f));
    const QByteArray line = out.join(u'\t').toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// While this object lives it is the installed dialog handler; destruction uninstalls it.
StdoutDialogs::StdoutDialogs() { Dialogs::install(this); }
StdoutDialogs::~StdoutDialogs() { Dialogs::install(nullptr); }

void StdoutDialogs::message(const QString &text)
{
    ++shownCount;
    reply({"box", "message", text});
}

void StdoutDialogs::information(const QString &text)
{
    ++shownCount;
    reply({"box", "information", text});
}

void StdoutDialogs::error(const QString &text)
{
    ++shownCount;
    reply({"box", "error", text});
}

bool StdoutDialogs::confirm(const QString &question, Preselect)
{
    ++shownCount;
    // An empty queue answers no.
    const bool yes = !confirmAnswers.isEmpty() && confirmAnswers.takeFirst();
    reply({"box", "confirm", question, yes ? "yes" : "no"});
    return yes;
}

QString StdoutDialogs::fileName(QFileDialog &)
{
    ++shownCount;
    const QString answer = fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    reply({"box", "file", answer});
    // The hook runs before the caller gets the path, so it can, for example, delete the file
    // before it is opened.
    if (onFileAnswer)
        onFileAnswer(answer);
    return answer;
}

// A dialog of the program's own is cancelled: the driver has no way to fill it in.
bool StdoutDialogs::accepted(QDialog &dialog)
{
    ++shownCount;
    reply({"box", "dialog", dialog.objectName(), "cancel"});
    return false;
}

#ifdef Q_OS_WIN
// Windows has no notifier for a pipe: a thread blocks on it and hands each
// chunk to the event loop. It is left blocked when the program ends.
StdinCommands::StdinCommands(std::function<void(const QStringList &)> run)
    : m_run(std::move(run))
{
    // Each chunk is posted as a queued call, so `take` and the command handler run on the object's
    // thread, not this reader thread. End of input or a read failure queues the exit.
    std::thread([this] {
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(input, buffer, sizeof buffer, &n, nullptr) && n > 0) {
            const QByteArray chunk(buffer, qsizetype(n));
            QMetaObject::invokeMethod(this, [this, chunk] { take(chunk); }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }).detach();
}
#else
StdinCommands::StdinCommands(std::function<void(const QStringList &)> run)
    : m_run(std::move(run))
    , m_input(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_input, &QSocketNotifier::activated, this, [this] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero bytes means end of input, and a negative count means a failed read. Disabling the
        // notifier stops it from firing again on the closed descriptor.
        if (n <= 0) {
            m_input->setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        take(QByteArray(buffer, n));
    });
}
#endif

// Bytes after the last newline wait in m_pending for the next chunk. Several lines in one chunk
// run in order. Fields are not unescaped.
void StdinCommands::take(const QByteArray &bytes)
{
    m_pending.append(bytes);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        m_run(line.split(u'\t'));
    }
}
