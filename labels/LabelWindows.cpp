// The program's windows: each created once, the launcher first.
#include "LabelWindows.h"

#include "ErrorBox.h"
#include "Pictures.h"
#include "ProgramFolder.h"
#include "ShippedFonts.h"
#include "Unt_Colheita.h"
#include "Unt_Inicio.h"
#include "Unt_LenziMatricial.h"
#include "Unt_Main.h"
#include "Unt_Sobre.h"
#include "Unt_Sobre_Laser_Film.h"
#include "Unt_modelo.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

namespace mirant {

template <typename Window, typename... Args>
Window *LabelWindows::create(Args &&...args)
{
    auto *window = new Window(std::forward<Args>(args)...);
    m_created << window;
    return window;
}

LabelWindows::LabelWindows()
{
    // The windows name the fonts they were drawn with; where those are missing,
    // the shipped ones of the same widths keep captions and texts on their lines.
    ShippedFonts::install();

    // Each window complete, creation step included, before the next; a failing
    // step is shown and start-up goes on.
    // A window opens another by name; all are made before any is shown.
    const Form::ShowWindow show = [this](const QString &formName) {
        for (QWidget *window : std::as_const(m_created)) {
            if (auto *form = qobject_cast<Form *>(window); form && form->objectName() == formName)
                form->showModal();
        }
    };
    Form5 = create<TForm5>(show);
    Form1 = create<TForm1>(show);
    guarded([&] { Form1->FormCreate(); });
    Form2 = create<TForm2>();
    Form3 = create<TForm3>();
    Form4 = create<TForm4>(show);
    guarded([&] { Form4->FormCreate(); });
    Form6 = create<TForm6>(show);
    Form9 = create<TForm9>();
}

LabelWindows::~LabelWindows()
{
    while (!m_created.isEmpty())
        delete m_created.takeLast();
}

int runMirant(QApplication &app)
{
    QDir::setCurrent(programFolder());
    QApplication::setApplicationVersion(QStringLiteral(FIELDTRIALS_VERSION));
    QApplication::setWindowIcon(QIcon(Pictures::logo(QSize(48, 62))));
    LabelWindows windows;
    windows.Form5->showCentred();
    return app.exec();
}

} // namespace mirant
