// The developer window: credit, research areas, links.
#include "Unt_Sobre.h"

#include "Controls.h"
#include "Pictures.h"

#include <QDesktopServices>
#include <QFrame>
#include <QToolButton>

namespace mirant {

namespace {

// A function-local static, made on first use. One opener is shared by every TForm2, and
// setUrlOpener replaces it for all of them.
TForm2::UrlOpener &urlOpener()
{
    static TForm2::UrlOpener opener;
    return opener;
}

// An empty std::function tests false, so with no opener set the page goes to QDesktopServices.
void openPage(const QUrl &url)
{
    // Whether the browser came up is not our concern: the window stays as it is.
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

// adjustSize gives the label its text width right away. The degree row relies on that width to
// place the next item.
QLabel *text(QWidget *parent, const QString &content, QPoint at, bool bold = false)
{
    auto *label = new QLabel(content, parent);
    label->move(at);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->adjustSize();
    return label;
}

// The icon size is taken from the glyph, so the picture shows at its drawn size. The text goes
// under it.
QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &caption,
                           const QPixmap &glyph, QRect place)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(glyph);
    button->setIconSize(glyph.size());
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setGeometry(place);
    button->setCursor(Qt::PointingHandCursor);
    // Like any picture button, it never takes the focus.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The pages the two picture buttons open through openPage.
const QUrl TForm2::cvPage(QStringLiteral("https://example.org/cv/developer"));
const QUrl TForm2::groupPage(QStringLiteral("https://example.org/research-group"));

TForm2::TForm2(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral(".:: Sobre o desenvolvedor"));
    // A dialog frame with only a title and a close button, so no minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setClientSize(641, 391);

    // The white panel holds the photo, texts and logos. The three buttons sit on the grey client
    // to its right.
    auto *panel = new QFrame(client());
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(7, 7, 462, 377);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);

    makePicture(panel, QStringLiteral("Image1"), Pictures::portrait(QSize(110, 140)), QRect(10, 10, 110, 140));
    text(panel, QStringLiteral("Vanta Labrix " FIELDTRIALS_VERSION " - Cidade Exemplo - 2016 - Desenvolvido por:"), {132, 12});
    text(panel, QStringLiteral("Nome do Desenvolvedor"), {132, 36}, true);
    text(panel, QStringLiteral("Pesquisador em melhoramento de plantas"), {132, 56});

    // The degrees, set off by thin vertical lines.
    const QStringList degrees = {QStringLiteral("Agronomia"), QStringLiteral("Mestrado"),
                                 QStringLiteral("Doutorado")};
    // For example, if "Agronomia" is 60 px wide, it goes at x 132 and x becomes 200. The line goes
    // at 200, x becomes 208, and "Mestrado" starts there.
    int x = 132;
    for (int i = 0; i < degrees.size(); ++i) {
        if (i > 0) {
            auto *line = new QFrame(panel);
            line->setGeometry(x, 78, 1, 14);
            line->setAutoFillBackground(true);
            QPalette dark = line->palette();
            dark.setColor(QPalette::Window, Qt::darkGray);
            line->setPalette(dark);
            x += 8;
        }
        QLabel *degree = text(panel, degrees[i], {x, 77});
        x += degree->width() + 8;
    }

    text(panel, QStringLiteral("ÁREAS DE ATUAÇÃO:"), {132, 108}, true);
    const QStringList areas = {QStringLiteral("-> Melhoramento genético de plantas"),
                               QStringLiteral("-> Experimentação agrícola"),
                               QStringLiteral("-> Automação da coleta de dados de campo"),
                               QStringLiteral("-> Desenvolvimento de software científico")};
    // The rows fall 18 px apart, at y 128, 146, 164 and 182.
    for (int i = 0; i < areas.size(); ++i)
        text(panel, areas[i], {140, 128 + 18 * i});

    makePicture(panel, QStringLiteral("Image2"), Pictures::makerLogo(QSize(170, 60)), QRect(10, 300, 170, 60));
    makePicture(panel, QStringLiteral("Image3"), Pictures::groupLogo(QSize(150, 60)), QRect(210, 300, 150, 60));
    makePicture(panel, QStringLiteral("Image4"), Pictures::squareCode(QSize(70, 70)), QRect(380, 296, 70, 70));

    SpeedButton2 = pictureButton(client(), QStringLiteral("SpeedButton2"), QStringLiteral("CV Online"),
                                 Pictures::cvGlyph(QSize(64, 64)), QRect(478, 7, 154, 113));
    SpeedButton1 = pictureButton(client(), QStringLiteral("SpeedButton1"),
                                 QStringLiteral("Grupos de Pesquisa"), Pictures::groupGlyph(QSize(64, 64)),
                                 QRect(478, 139, 154, 113));
    BitBtn1 = makeButton(client(), QStringLiteral("BitBtn1"), QStringLiteral("Fechar"),
                         QRect(478, 271, 154, 113));
    BitBtn1->setIcon(Pictures::cancelGlyph(QSize(20, 20)));
    setCancelButton(BitBtn1);

    connect(SpeedButton2, &QToolButton::clicked, this, &TForm2::SpeedButton2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
}

// Passing an empty opener sends pages to the desktop's browser again.
void TForm2::setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

void TForm2::SpeedButton2Click()
{
    openPage(cvPage);
}

void TForm2::SpeedButton1Click()
{
    openPage(groupPage);
}

// reject() ends the dialog with a "rejected" result.
void TForm2::BitBtn1Click()
{
    // A cancel button: the modal display ends with "cancel".
    reject();
}

} // namespace mirant
