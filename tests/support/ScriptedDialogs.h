#pragma once

#include "Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Answers the programs' questions from a script and records what was shown.
// Installed for its lifetime.
class ScriptedDialogs final : public Dialogs
{
public:
    enum class Kind { Message, Confirm, Information, Error, File, Dialog };
    struct Shown
    {
        Kind kind;
        QString text;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void message(const QString &text) override;
    bool confirm(const QString &question, Preselect preselect) override;
    void information(const QString &text) override;
    void error(const QString &text) override;
    QString fileName(QFileDialog &dialog) override;
    bool accepted(QDialog &dialog) override;

    // Answers used in order; when they run out, confirmations say No and file dialogs cancel.
    QList<bool> confirmAnswers;
    QStringList fileAnswers;
    // Each fills in a dialog as the user would and says whether it is accepted;
    // when they run out, dialogs are cancelled.
    QList<std::function<bool(QDialog &)>> dialogAnswers;

    QList<Shown> shown;
    QStringList texts(Kind kind) const;
    QStringList errors() const { return texts(Kind::Error); }
    QStringList messages() const { return texts(Kind::Message); }
    void clear() { shown.clear(); }
};
