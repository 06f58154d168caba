#pragma once

#include "LabelJobWindow.h"

class QLabel;

// Continuous labels for a dot-matrix printer; the CSV file's first line is a heading.
class TForm6 : public LabelJobWindow
{
    Q_OBJECT

public:
    explicit TForm6(LabelWindows &windows);

    QPushButton *btCarrega;
    QLabel *Label1;
    LabelTable &cdsEtiqMatricial;
    ReportProject *RvPrjLenziMatricial;
    DataSetConnection *RvDataSetConnMatricial;

    void btCarregaClick() { loadCommand(); }
};
