#pragma once

#include "Form.h"

class RadioGroup;

// Thermal-printer label stock: a choice and nothing more.
class TForm7 : public Form
{
    Q_OBJECT

public:
    explicit TForm7(QWidget *parent = nullptr);

    RadioGroup *RadioGroup1;
};
