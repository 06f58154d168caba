#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// The export command's save dialog, shared by both capture windows.
namespace RegisterExport {

// The save dialog: "Arquivo texto (*.txt)", ".txt" added to a bare name, an
// existing file replaced without a question.
QFileDialog *newSaveDialog(QWidget *parent);

// Shows the dialog and returns the chosen file's full path, empty when cancelled.
// The next export offers the same file.
QString chosenFile(QFileDialog &dialog);

// "Arquivo <full path>" CR, 33 spaces and savedWords.
void tellSaved(const QString &file, const QString &savedWords);

} // namespace RegisterExport
