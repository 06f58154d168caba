#include "RegisterExport.h"

#include "AppError.h"
#include "LineList.h"
#include "SameFile.h"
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
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

QString run(QFileDialog &dialog, const QString &text, const QString &savedWords, const QStringList &kept)
{
    QString name = Dialogs::current().fileName(dialog);
    if (name.isEmpty())
        return {};
    // The dialog adds its suffix only to names it was shown; a scripted answer gets it here.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".txt");
    name = QFileInfo(name).absoluteFilePath();
    dialog.selectFile(name);
    for (const QString &register_ : kept) {
        if (sameFile(name, register_))
            throw AppError(QStringLiteral("The file \"%1\" holds the registers themselves; export to another file.")
                               .arg(QDir::toNativeSeparators(name)));
    }
    LineList::saveText(name, text + QStringLiteral("\r\n"));
    Dialogs::current().message(QStringLiteral("Arquivo ") + QDir::toNativeSeparators(name) + u'\r'
                               + QString(33, u' ') + savedWords);
    return name;
}

} // namespace RegisterExport
