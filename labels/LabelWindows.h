// The program's windows: each created once, the launcher first.
#pragma once

#include <QList>

class QApplication;
class QWidget;

namespace mirant {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm9;

// The program's seven windows, each created once in a fixed order (the launcher
// first, as the main window) and kept until the program ends.
class LabelWindows
{
public:
    LabelWindows();
    ~LabelWindows();
    LabelWindows(const LabelWindows &) = delete;
    LabelWindows &operator=(const LabelWindows &) = delete;

    TForm5 *Form5 = nullptr;
    TForm1 *Form1 = nullptr;
    TForm2 *Form2 = nullptr;
    TForm3 *Form3 = nullptr;
    TForm4 *Form4 = nullptr;
    TForm6 *Form6 = nullptr;
    TForm9 *Form9 = nullptr;

    // The windows as they were created.
    const QList<QWidget *> &creationOrder() const { return m_created; }

private:
    template <typename Window, typename... Args>
    Window *create(Args &&...args);

    QList<QWidget *> m_created;
};

// The program: its own folder as the current directory (the report projects are
// found under it), the windows, the launcher shown, the event loop.
int runMirant(QApplication &app);

} // namespace mirant
