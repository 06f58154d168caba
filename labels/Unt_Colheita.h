// The harvest job window: labels on A4 Laser Film, harvest model.
#pragma once

#include "LabelJobWindow.h"

namespace mirant {

// Labels on A4 Laser Film, harvest model: 12 labels per page.
class TForm4 : public LabelJobWindow
{
    Q_OBJECT

public:
    explicit TForm4(Form::ShowWindow showWindow);

    QPushButton *btCarrega;
    RadioGroup *RadioGroup2;
};

} // namespace mirant
