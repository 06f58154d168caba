// The launcher window: big buttons to the label job windows, a menu to the information windows.
#include "Unt_Inicio.h"

#include "Controls.h"
#include "ErrorBox.h"
#include "Pictures.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

namespace mirant {

// Every widget sits at a fixed pixel place on a white client area. m_showWindow keeps the callback
// that opens the other windows by their object names.
TForm5::TForm5(Form::ShowWindow showWindow) : m_showWindow(std::move(showWindow))
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral(".:: Vanta Labrix  - Label printing"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    // The client's fixed 347 x 437 size, with SetFixedSize on the layout, sets the window's own
    // size, menu bar added.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(347, 437);
    client->setAutoFillBackground(true);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    setCentralWidget(client);
    // Single border: no resizing by dragging.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Image1 = makePicture(client, QStringLiteral("Image1"), Pictures::logo(QSize(89, 114)), QRect(55, 20, 89, 114));
    BitBtn4 = makeButton(client, QStringLiteral("BitBtn4"), QStringLiteral(".:: Close"), QRect(176, 37, 129, 67), true);
    Image2 = makePicture(client, QStringLiteral("Image2"), Pictures::banner(QSize(266, 121)), QRect(39, 134, 266, 121));
    BitBtn1 = makeButton(client, QStringLiteral("BitBtn1"),
                         QStringLiteral(".:: Laser Film A4 paper  - (Strips model) ::."), QRect(15, 261, 314, 57));
    BitBtn2 = makeButton(client, QStringLiteral("BitBtn2"),
                         QStringLiteral(".:: Laser Film A4  paper - (Harvest model) ::."), QRect(15, 324, 314, 58));

    Label1 = new QLabel(QStringLiteral(".:: Developed by Nome do Desenvolvedor"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSize(9);
    Label1->setFont(bold);
    Label1->move(8, 398);
    Label1->adjustSize();

    // A single panel as wide as the client. It sits at the bottom edge: 437 - 19 = 418.
    StatusBar1 = new StatusBar({{QStringLiteral(".:: Vanta Labrix - field trial labels"), 347}}, client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, 437 - 19, 347, 19);

    // menuBar() makes the bar on first use. The Informations menu holds three 16 x 16 icon
    // entries, and Close sits directly on the bar.
    QMenuBar *menu = menuBar();
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *informations = menu->addMenu(QStringLiteral(".:: Informations"));
    Informations1 = informations->menuAction();
    Informations1->setObjectName(QStringLiteral("Informations1"));
    LaserFilmPaper1 = informations->addAction(Pictures::menuIcon(Pictures::Icon::Paper),
                                              QStringLiteral("Laser Film Paper"));
    LaserFilmPaper1->setObjectName(QStringLiteral("LaserFilmPaper1"));
    Filedescription1 = informations->addAction(Pictures::menuIcon(Pictures::Icon::FileModel),
                                               QStringLiteral("File description"));
    Filedescription1->setObjectName(QStringLiteral("Filedescription1"));
    Developer1 = informations->addAction(Pictures::menuIcon(Pictures::Icon::Developer),
                                         QStringLiteral("Developer"));
    Developer1->setObjectName(QStringLiteral("Developer1"));
    // A menu bar shows an entry's picture instead of its caption, so the top entries carry none.
    Close1 = menu->addAction(QStringLiteral(".:: Close"));
    Close1->setObjectName(QStringLiteral("Close1"));

    ::setTabOrder({BitBtn1, BitBtn2, BitBtn4});

    // Each button and menu entry goes to its own handler. Four of them forward an object name to
    // m_showWindow, and two close this window.
    connect(BitBtn1, &QPushButton::clicked, this, &TForm5::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm5::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm5::BitBtn4Click);
    connect(LaserFilmPaper1, &QAction::triggered, this, &TForm5::LaserFilmPaper1Click);
    connect(Filedescription1, &QAction::triggered, this, &TForm5::Filedescription1Click);
    connect(Developer1, &QAction::triggered, this, &TForm5::Developer1Click);
    connect(Close1, &QAction::triggered, this, &TForm5::Close1Click);
}

// ensurePolished and adjustSize come first, so frameGeometry already has the final size before it
// is centred. Without a screen the window shows wherever it was placed.
void TForm5::showCentred()
{
    ensurePolished();
    adjustSize();
    if (QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}

// "Form1" is the object name the strips window sets through its formName, so the callback finds it
// by that name.
void TForm5::BitBtn1Click()
{
    guarded([&] { m_showWindow(QStringLiteral("Form1")); });
}

void TForm5::BitBtn2Click()
{
    // "Form4" is the harvest window's formName.
    guarded([&] { m_showWindow(QStringLiteral("Form4")); });
}

// close() runs closeEvent below, which ends the program.
void TForm5::BitBtn4Click()
{
    close();
}

void TForm5::LaserFilmPaper1Click()
{
    // "Form9" is the object name the Laser Film window sets in its constructor.
    guarded([&] { m_showWindow(QStringLiteral("Form9")); });
}

void TForm5::Filedescription1Click()
{
    guarded([&] { m_showWindow(QStringLiteral("Form3")); });
}

void TForm5::Developer1Click()
{
    // "Form2" is the object name the developer window sets in its constructor.
    guarded([&] { m_showWindow(QStringLiteral("Form2")); });
}

void TForm5::Close1Click()
{
    close();
}

void TForm5::closeEvent(QCloseEvent *event)
{
    // The main window: closing it ends the program, whatever else is around.
    event->accept();
    // quit() stops the event loop even while job or information windows are still open.
    QCoreApplication::quit();
}

} // namespace mirant
