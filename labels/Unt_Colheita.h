#pragma once

#include "Controls.h"
#include "LabelJobWindow.h"

// Labels on A4 Laser Film, harvest model: 12 labels per page.
class TForm4 : public LabelJobWindow
{
    Q_OBJECT

public:
    explicit TForm4(LabelWindows &windows);

    QPushButton *btCarrega;
    RadioGroup *RadioGroup2;
    LabelTable &cdsEtiqcolheita;
    ReportProject *RvProject1;
    DataSetConnection *RvdscColheita;

    void btCarregaClick() { loadCommand(); }
    void RadioGroup2Click() { orderChange(RadioGroup2->itemIndex()); }
};
