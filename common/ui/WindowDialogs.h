#pragma once

#include "Dialogs.h"

#include <QStringList>

class QWidget;

// The widget half of the dialogs: the real boxes behind Dialogs::current(), and
// what the windows' own dialogs share.

// What a dialog opens over: the modal window in front, else the active window.
QWidget *activeParent();

// The caption of message and error boxes. Unset, it is the executable's name
// cut at its first "." with every character after the first in lower case.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// A "Text (*.ext)|*.ext" filter as the file dialog takes it.
QStringList nameFilters(const QString &filter);
