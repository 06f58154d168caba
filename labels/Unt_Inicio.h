// The launcher window: big buttons to the label job windows, a menu to the information windows.
#pragma once

#include "Form.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QPushButton;
class StatusBar;

namespace mirant {

// The launcher: big buttons to the label job windows, a menu to the information
// windows. Closing it ends the program.
class TForm5 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm5(Form::ShowWindow showWindow);

    void showCentred();

    QLabel *Image1;
    QPushButton *BitBtn4;
    QLabel *Image2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QLabel *Label1;
    StatusBar *StatusBar1;

    QAction *Informations1;
    QAction *LaserFilmPaper1;
    QAction *Filedescription1;
    QAction *Developer1;
    QAction *Close1;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn4Click();
    void LaserFilmPaper1Click();
    void Filedescription1Click();
    void Developer1Click();
    void Close1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Form::ShowWindow m_showWindow;
};

} // namespace mirant
