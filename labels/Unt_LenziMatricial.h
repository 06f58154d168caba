// The matrix job window: continuous labels for a dot-matrix printer (never shown).
#pragma once

#include "LabelJobWindow.h"

class QLabel;

namespace mirant {

// Continuous labels for a dot-matrix printer; the CSV file's first line is a heading.
// Created at start-up and never shown: no command opens it.
class TForm6 : public LabelJobWindow
{
    Q_OBJECT

public:
    explicit TForm6(Form::ShowWindow showWindow);

    QPushButton *btCarrega;
    QLabel *Label1;
};

} // namespace mirant
