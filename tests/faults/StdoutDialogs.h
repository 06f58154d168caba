#pragma once

#include "Dialogs.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

class QSocketNotifier;

// Dialogs for a program driven from outside: every box is written to stdout as
// "box<TAB>kind<TAB>text" (line ends in the text escaped), and questions are
// answered from what the driver queued.
class StdoutDialogs final : public Dialogs
{
public:
    StdoutDialogs();
    ~StdoutDialogs() override;

    void message(const QString &text) override;
    bool confirm(const QString &question, Preselect preselect) override;
    void information(const QString &text) override;
    void error(const QString &text) override;
    QString fileName(QFileDialog &dialog) override;
    bool accepted(QDialog &dialog) override;

    QList<bool> confirmAnswers; // used in order; then No
    QStringList fileAnswers;    // used in order; then cancel
    // Runs as a file dialog returns its answer, before the command goes on.
    std::function<void(const QString &)> onFileAnswer;
    qsizetype shownCount = 0;
};

// One reply line on stdout, flushed at once so a SIGKILL loses none already written.
void reply(const QStringList &fields);

// Reads tab-separated commands, one a line, from stdin while the event loop runs
// and hands each to the driver; the end of stdin ends the program.
class StdinCommands final : public QObject
{
public:
    explicit StdinCommands(std::function<void(const QStringList &)> run);

private:
    void take(const QByteArray &bytes);

    std::function<void(const QStringList &)> m_run;
#ifndef Q_OS_WIN
    QSocketNotifier *m_input;
#endif
    QByteArray m_pending;
};
