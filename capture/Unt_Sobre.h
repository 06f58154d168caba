// The about window: what the program is and who made it.
#pragma once

#include <QMainWindow>
#include <QUrl>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPlainTextEdit;

namespace tarvel {

// The about window: fixed texts about the software and its author, and two links.
// Created at start-up and never shown: no command opens it.
class TForm3 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);

    QMenuBar *MainMenu1;
    QAction *Fechar1;
    QGroupBox *GroupBox1;
    QLabel *Label1;
    QPlainTextEdit *Memo1;
    QLabel *Image1;
    QLabel *Label6;
    QGroupBox *GroupBox2;
    QLabel *Image2;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QPlainTextEdit *Memo2;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;

    void Fechar1Click();
    void Label8Click(QObject *Sender);
    void Label9Click(QObject *Sender);

    // Where a link's target goes; the desktop's handler unless a test watches it.
    std::function<void(const QUrl &)> openLink;

    // A link label keeps its target here, never shown as a tooltip.
    static constexpr const char *HintProperty = "hint";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openHint(QObject *sender);
};

} // namespace tarvel
