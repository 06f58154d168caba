/*
 * Stands in for the program's dialogs while it lives: each call records its kind and text (or the
 * dialog's object name) in shown, and questions are answered from the scripted lists front first.
 * texts() filters that record by kind, in the order shown.
 */
#include "ScriptedDialogs.h"

#include <QDialog>
#include <QFileDialog>

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    Dialogs::install(nullptr);
}

void ScriptedDialogs::message(const QString &text)
{
    shown.append({Kind::Message, text});
}

bool ScriptedDialogs::confirm(const QString &question, Preselect)
{
    shown.append({Kind::Confirm, question});
    // The preselection is ignored; with no answers left the answer is No.
    return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
}

void ScriptedDialogs::information(const QString &text)
{
    shown.append({Kind::Information, text});
}

void ScriptedDialogs::error(const QString &text)
{
    shown.append({Kind::Error, text});
}

QString ScriptedDialogs::fileName(QFileDialog &dialog)
{
    shown.append({Kind::File, dialog.objectName()});
    // An empty name stands for a cancelled file dialog.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

bool ScriptedDialogs::accepted(QDialog &dialog)
{
    shown.append({Kind::Dialog, dialog.objectName()});
    // The scripted function fills in the real dialog and its return value is the verdict, e.g.
    // {[](QDialog &) { return true; }} accepts the next dialog as it stands.
    return dialogAnswers.isEmpty() ? false : dialogAnswers.takeFirst()(dialog);
}

QStringList ScriptedDialogs::texts(Kind kind) const
{
    QStringList result;
    for (const Shown &s : shown) {
        if (s.kind == kind)
            result << s.text;
    }
    return result;
}
