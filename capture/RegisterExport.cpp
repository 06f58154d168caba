/*
 * Builds the save dialog that both capture windows use for exporting registers, turns the dialog's
 * answer into an absolute file path, and shows the message after a save. chosenFile is used after
 * newSaveDialog, on the same dialog, and calls selectFile with the chosen path so the next export
 * starts there.
 */
#include "RegisterExport.h"

#include "WindowDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace RegisterExport {

QFileDialog *newSaveDialog(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setNameFilters(nameFilters(QStringLiteral("Arquivo texto (*.txt)|*.txt")));
    // An existing file is replaced without asking the user first.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

QString chosenFile(QFileDialog &dialog)
{
    QString name = Dialogs::current().fileName(dialog);
    if (name.isEmpty())
        return {};
    // The dialog adds its suffix only to names it was shown; a scripted answer gets it here.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".txt");
    // The path is made absolute so the message and the next export show where the file is,
    // whatever the current directory.
    name = QFileInfo(name).absoluteFilePath();
    dialog.selectFile(name);
    return name;
}

void tellSaved(const QString &file, const QString &savedWords)
{
    // The message is "Arquivo ", the path with the platform's separators, a carriage return, 33
    // spaces and then savedWords.
    Dialogs::current().message(QStringLiteral("Arquivo ") + QDir::toNativeSeparators(file) + u'\r' + QString(33, u' ')
                               + savedWords);
}

} // namespace RegisterExport
