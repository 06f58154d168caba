#pragma once

#include "LabelJobWindow.h"

// Labels on A4 Laser Film, harvest model: 12 labels per page.
class TForm4 : public LabelJobWindow
{
    Q_OBJECT

public:
    explicit TForm4(Form::ShowWindow showWindow);

    QPushButton *btCarrega;
    RadioGroup *RadioGroup2;
};
