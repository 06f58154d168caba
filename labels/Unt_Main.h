// The strips job window: labels on A4 Laser Film, strips model.
#pragma once

#include "LabelJobWindow.h"

namespace mirant {

// Labels on A4 Laser Film, strips model: 11 labels per page.
class TForm1 : public LabelJobWindow
{
    Q_OBJECT

public:
    explicit TForm1(Form::ShowWindow showWindow);

    QPushButton *BitBtn1;
    RadioGroup *RadioGroup1;
};

} // namespace mirant
