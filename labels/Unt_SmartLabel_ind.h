// The single-labels window for a small label printer (never shown).
#pragma once

#include "Form.h"

class QLineEdit;
class QPushButton;
class RadioGroup;

namespace mirant {

// Single labels for a small label printer; the layout exists, the printing never came.
// Never shown: only the launcher's BitBtn6 opens it, and its group box is never shown.
class TForm8 : public Form
{
    Q_OBJECT

public:
    explicit TForm8(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    RadioGroup *RadioGroup1;
    QPushButton *BitBtn1;

    void FormCreate();
};

} // namespace mirant
