// The design window's file dialogs, which the job windows share.
#include "LabelDesignWindow.h"

#include "MirantSettings.h"

#include <QFileInfo>

namespace {

// The label designs filter is listed first, so it is the one a dialog starts on; the catch-all
// filter still lets other files be picked.
const QStringList designFilters{QStringLiteral("Label designs (*.json)"), QStringLiteral("All files (*)")};
// Settings key for the last folder a design was opened from or saved to, shared by every window
// that calls rememberFolder.
const QString folderKey = QStringLiteral("LabelDesigns/folder");

} // namespace

namespace mirant {

QFileDialog *LabelDesignWindow::designFileDialog(const QString &name, QFileDialog::AcceptMode mode, QWidget *parent)
{
    // Parented to the caller's widget, which owns the dialog.
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(name);
    dialog->setAcceptMode(mode);
    // Opening accepts only an existing file; saving accepts any name, and the default suffix turns
    // a typed "roll" into "roll.json".
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setNameFilters(designFilters);
    dialog->setDefaultSuffix(QStringLiteral("json"));
    // An unset key reads as an empty string, so the dialog keeps its own start directory.
    const QString folder = MirantSettings().value(folderKey).toString();
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    return dialog;
}

void LabelDesignWindow::rememberFolder(const QString &file)
{
    // Only the folder is stored: for "/a/b/x.json" it keeps "/a/b".
    MirantSettings().setValue(folderKey, QFileInfo(file).absolutePath());
}

} // namespace mirant
