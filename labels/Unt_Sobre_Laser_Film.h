// The Laser Film window: about the paper the labels are printed on.
#pragma once

#include "Form.h"

class QPushButton;
class QTextEdit;
class StatusBar;

namespace mirant {

// About the Laser Film paper the labels are printed on.
class TForm9 : public Form
{
    Q_OBJECT

public:
    explicit TForm9(QWidget *parent = nullptr);

    static QStringList laserFilmLines();

    QTextEdit *RichEdit1;
    QPushButton *BitBtn4;
    StatusBar *StatusBar1;

    void FormShow();
    void BitBtn4Click();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace mirant
