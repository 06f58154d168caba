// The input-file model window: how the CSV file is laid out.
#pragma once

#include "Form.h"

class QLabel;
class QPushButton;
class QTextEdit;
class StatusBar;

namespace mirant {

// The input-file model window: how the CSV file is laid out, beside a picture of one.
class TForm3 : public Form
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);

    static QStringList documentationLines();

    QTextEdit *RichEdit1;
    QLabel *Image1;
    QPushButton *Button1;
    StatusBar *StatusBar1;

    void Button1Click();
};

} // namespace mirant
