#pragma once

#include "Controls.h"
#include "LabelJobWindow.h"

// Labels on A4 Laser Film, strips model: 11 labels per page.
class TForm1 : public LabelJobWindow
{
    Q_OBJECT

public:
    explicit TForm1(LabelWindows &windows);

    QPushButton *BitBtn1;
    RadioGroup *RadioGroup1;
    LabelTable &cdsTempDados;
    ReportProject *RvPrjetqinicio;
    DataSetConnection *RvDataSetConnection1;

    void BitBtn1Click() { loadCommand(); }
    void RadioGroup1Click() { orderChange(RadioGroup1->itemIndex()); }
};
