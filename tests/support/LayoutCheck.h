#pragma once

#include <QStringList>

class QWidget;

// What a user would see wrong in a window as it stands: a control that leaves
// the area it sits in or lies on another, a caption or text cut by its control.
// One line per fault, none when the window looks right. Controls hidden at the
// moment do not count; `mayOverlap` names pairs ("Image1/Image2") drawn on one
// another on purpose.
QStringList layoutFaults(const QWidget *window, const QStringList &mayOverlap = {});
