#include "StdoutDialogs.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

QString escaped(QString text)
{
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

bool StdoutDialogs::confirm(const QString &question)
{
    ++shownCount;
    const bool yes = !confirmAnswers.isEmpty() && confirmAnswers.takeFirst();
    reply({"box", "confirm", question, yes ? "yes" : "no"});
    return yes;
}

QString StdoutDialogs::fileName(QFileDialog &)
{
    ++shownCount;
    const QString answer = fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    reply({"box", "file", answer});
    if (onFileAnswer)
        onFileAnswer(answer);
    return answer;
}

StdinCommands::StdinCommands(std::function<void(const QStringList &)> run)
    : m_run(std::move(run))
    , m_input(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_input, &QSocketNotifier::activated, this, &StdinCommands::readAvailable);
}

void StdinCommands::readAvailable()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        m_input->setEnabled(false);
        QCoreApplication::exit(0);
        return;
    }
    m_pending.append(buffer, n);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        m_run(line.split(u'\t'));
    }
}
