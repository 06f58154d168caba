#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// The export command of both capture windows.
namespace RegisterExport {

// The save dialog: "Arquivo texto (*.txt)", ".txt" added to a bare name, an
// existing file replaced without a question.
QFileDialog *newSaveDialog(QWidget *parent);

// Shows the dialog; on a chosen file writes text and one more CR LF in the code
// page, then shows "Arquivo <full path>" CR, 33 spaces and savedWords, and returns
// the full path (empty when cancelled). The next export offers the same file.
// Throws AppError when the file cannot be written or is one of the registers' own
// files (kept), by any name or link.
QString run(QFileDialog &dialog, const QString &text, const QString &savedWords, const QStringList &kept);

} // namespace RegisterExport
