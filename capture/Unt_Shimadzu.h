// The typed-weight window: a balance that types its weight as keys, and the register kept for it.
#pragma once

#include "ProgramFolder.h"
#include "StorageFolders.h"
#include "TypedWeighing.h"

#include <QMainWindow>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class QToolButton;

namespace tarvel {

// The typed-weight capture window: the weight arrives as keystrokes in Edit2,
// Enter there records a line into the register kept in Memo1 and in
// memoria_shimadzu.txt.
// Created at start-up and never shown: no command opens it.
class TForm2 : public QMainWindow
{
    Q_OBJECT

public:
    // The memory file lies in folder (with its trailing separator).
    explicit TForm2(const QString &folder = programFolder(), QWidget *parent = nullptr);
    explicit TForm2(const StorageFolders &folders, QWidget *parent = nullptr);
    ~TForm2() override;

    QString memoryPath() const { return m_weighing.memoryPath(); }
    // memoria_shimadzu.txt, or the recovery file that stands in for it.
    QString savePath() const { return m_weighing.savePath(); }
    // Beside the register file, as the main window's.
    QString journalPath() const { return m_weighing.journalPath(); }

    QLabel *Label5;
    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    QLineEdit *Edit2;
    QLabel *Label4;
    QToolButton *SpeedButton1;
    QLabel *Image1;
    QPlainTextEdit *Memo1;
    QLabel *Label3;
    QStatusBar *StatusBar1;
    QFileDialog *SaveDialog1;
    QMenuBar *MainMenu1;
    QAction *Fechar1;
    QMenu *Dados1;
    QAction *Exportar1;
    QAction *LimparMemria1;

    void FormCreate();
    void Edit1KeyPress(QChar Key);
    void Edit2KeyPress(QChar Key);
    void SpeedButton1Click();
    void FormCloseQuery(bool &CanClose);
    void Exportar1Click();
    void LimparMemria1Click();
    void Fechar1Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readMemo();
    void showRegister();
    // What the register added, at the memo's end.
    void appendToMemo(const QString &added);
    void writeMemory();
    void saveAtProgramEnd();

    TypedWeighing m_weighing;
    bool m_endSaved = false;
};

} // namespace tarvel
