#pragma once

#include <QString>

class QDialog;
class QFileDialog;

// Every question and message a program puts to the user goes through here,
// so tests can answer in its place. This interface is core-safe: a core takes
// the boxes it is given and links no widgets. current() and install() live with
// the real boxes in common_ui (WindowDialogs.h).
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Plain message box: the application title, no icon, "OK".
    virtual void message(const QString &text) = 0;
    enum class Preselect { Yes, No };
    // "Confirm", "&Yes"/"&No" with Yes preselected (or No, where a stray Enter must
    // not say yes); true only for an explicit Yes.
    virtual bool confirm(const QString &question, Preselect preselect = Preselect::Yes) = 0;
    // "Information", "OK".
    virtual void information(const QString &text) = 0;
    // The error box: the application title, error icon, "OK"; the text is shown as given.
    virtual void error(const QString &text) = 0;
    // Runs a file dialog the window has set up; the chosen path, empty when cancelled.
    virtual QString fileName(QFileDialog &dialog) = 0;
    // Runs any other dialog the window has set up; true when the user accepted it.
    virtual bool accepted(QDialog &dialog) = 0;

    static Dialogs &current();
    // Tests install their own; nullptr goes back to the real boxes.
    static void install(Dialogs *dialogs);
};
