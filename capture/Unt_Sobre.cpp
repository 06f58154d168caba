// The about window: what the program is and who made it.
#include "Unt_Sobre.h"

#include "FormStyle.h"
#include "LogoArt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace tarvel {

namespace {

// Creates a child label at a fixed top-left point. An invalid colour (the default) leaves the
// style's text colour alone. adjustSize runs after the font is set, so the label's size fits the
// text at that pixel size.
QLabel *label(QWidget *parent, const char *name, const QString &text, QPoint at, int pixels,
              bool bold = false, const QColor &color = QColor())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(pixelFont(pixels, bold));
    if (color.isValid())
        setTextColor(l, color);
    l->move(at);
    l->adjustSize();
    return l;
}

// The lines are joined with newlines, so each empty QString in the list becomes a blank line
// between entries. The box is read-only and frameless with a fixed geometry; text longer than the
// box scrolls inside it.
QPlainTextEdit *fixedText(QWidget *parent, const char *name, const QStringList &lines, QRect geometry)
{
    auto *t = new QPlainTextEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setReadOnly(true);
    t->setFrameShape(QFrame::NoFrame);
    t->setFont(pixelFont(11));
    t->setPlainText(lines.join(u'\n'));
    t->setGeometry(geometry);
    // Reads as printed on the window, not as an input box.
    t->viewport()->setAutoFillBackground(false);
    return t;
}

// The label does not scale its pixmap, so callers pass one already made at the rectangle's size
// (130×169 and 112×140 below).
QLabel *picture(QWidget *parent, const char *name, const QPixmap &pixmap, QRect geometry)
{
    auto *p = new QLabel(parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(geometry);
    p->setPixmap(pixmap);
    return p;
}

} // namespace

// The flags ask for a fixed-size window with only a title, system menu and close button, so no
// minimise or maximise button is requested. openLink starts by handing each URL to the desktop and
// can be replaced after construction. Every widget is placed with absolute geometry; there are no
// layouts.
TForm3::TForm3(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                              | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowCloseButtonHint)
    , openLink([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral(".:: Sobre"));
    setWindowIcon(LogoArt::windowIcon());

    // All child coordinates below are relative to this fixed 655×457 client area or to their group
    // box.
    auto *client = new QWidget(this);
    client->setFixedSize(655, 457);
    setCentralWidget(client);

    // menuBar() creates the bar on first call, and the window owns it. Its only entry is an action
    // placed directly on the bar, so clicking it closes the window without opening a menu.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Fechar1 = MainMenu1->addAction(QStringLiteral(".:: Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    connect(Fechar1, &QAction::triggered, this, &TForm3::Fechar1Click);

    GroupBox1 = new QGroupBox(QStringLiteral(".:: Sobre o Software ::."), client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 442, 212);
    // The label is a child of GroupBox1, so {14, 24} lies inside the box, below its title.
    Label1 = label(GroupBox1, "Label1", QStringLiteral("Balvora Software"), {14, 24}, 16, true,
                   QColor(0, 0, 128));
    Memo1 = fixedText(GroupBox1, "Memo1",
                      {QStringLiteral(".:: Data capture from different scales"), QString(),
                       QStringLiteral("Compilado em 22 e outubro de 2014"), QString(),
                       QStringLiteral("Version: " FIELDTRIALS_VERSION), QString(),
                       QStringLiteral("Cidade Exemplo - Estado - País"), QString(),
                       QStringLiteral("author@example.org  -  www.example.org")},
                      {14, 48, 418, 156});

    // Image1 and Label6 belong to the client, to the right of GroupBox1, which ends at x = 450.
    Image1 = picture(client, "Image1", LogoArt::logo({130, 169}), {484, 10, 130, 169});
    Label6 = label(client, "Label6", QStringLiteral(".:: Trevanor"), {496, 190}, 16, true,
                   QColor(0, 128, 0));

    GroupBox2 = new QGroupBox(QStringLiteral(".:: Sobre o Autor ::."), client);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 226, 639, 223);
    Image2 = picture(GroupBox2, "Image2", LogoArt::photo({112, 140}), {14, 26, 112, 140});
    Label2 = label(GroupBox2, "Label2", QStringLiteral("Nome do Autor"), {142, 24}, 15, true);
    Label3 = label(GroupBox2, "Label3",
                   QStringLiteral("Graduação em Agronomia, Mestrado e Doutorado em Genética"),
                   {142, 46}, 11);
    Label4 = label(GroupBox2, "Label4", QStringLiteral("Pesquisador em melhoramento de plantas"),
                   {142, 64}, 11);
    Label5 = label(GroupBox2, "Label5", QStringLiteral("Áreas de pesquisa:"), {142, 88}, 11, true);
    Memo2 = fixedText(GroupBox2, "Memo2",
                      {QStringLiteral("Melhoramento genético de plantas, experimentação agrícola,"),
                       QStringLiteral("estatística experimental e automação da coleta de dados de campo.")},
                      {142, 106, 486, 54});
    Label7 = label(GroupBox2, "Label7", QStringLiteral("Contato:"), {142, 176}, 11, true);

    // The visible text is only a caption; the link target lives in the dynamic property named by
    // HintProperty.
    Label8 = label(GroupBox2, "Label8", QStringLiteral("author@example.org"), {200, 174}, 13, true,
                   QColor(255, 0, 0));
    Label8->setProperty(HintProperty, QStringLiteral("mailto:author@example.org"));
    Label9 = label(GroupBox2, "Label9", QStringLiteral("Currículo online"), {400, 174}, 13, true,
                   QColor(0, 0, 255));
    Label9->setProperty(HintProperty, QStringLiteral("https://example.org/cv"));
    // QLabel has no click signal, so this window filters both labels' events and turns a release
    // into Label8Click or Label9Click. The font is set again with pixelFont's third flag, so
    // adjustSize must run again to fit the changed text width.
    for (QLabel *link : {Label8, Label9}) {
        link->setFont(pixelFont(13, true, true));
        link->adjustSize();
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

    // The central widget sits below the menu bar, so the window's height adds the bar's hint to
    // the client's 457. For example, a 22-pixel bar gives a 655×479 window.
    setFixedSize(655, 457 + MainMenu1->sizeHint().height());
}

void TForm3::Fechar1Click()
{
    close();
}

// The sender, not the handler, decides the URL, so this and Label9Click behave the same.
void TForm3::Label8Click(QObject *Sender)
{
    openHint(Sender);
}

void TForm3::Label9Click(QObject *Sender)
{
    openHint(Sender);
}

// A sender that is not a QLabel is ignored. A cleared openLink opens nothing. A label without the
// property yields an empty string and so an empty QUrl.
void TForm3::openHint(QObject *sender)
{
    const auto *link = qobject_cast<QLabel *>(sender);
    if (!link)
        return;
    // Whatever the desktop makes of the target, the window goes on.
    if (openLink)
        openLink(QUrl(link->property(HintProperty).toString()));
}

bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    // A click counts only on a left-button release inside the label's own rect, so pressing on a
    // link and dragging off it opens nothing. watched is cast to QWidget without a check because
    // only the two link labels install this filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto *w = static_cast<QWidget *>(watched);
        if (mouse->button() == Qt::LeftButton && w->rect().contains(mouse->position().toPoint())) {
            if (watched == Label8)
                Label8Click(watched);
            else if (watched == Label9)
                Label9Click(watched);
        }
    }
    // The filter never returns true itself; the base class decides, so the labels still receive
    // their own events.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tarvel
