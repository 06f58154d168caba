// The Laser Film window: about the paper the labels are printed on.
#include "Unt_Sobre_Laser_Film.h"

#include "Controls.h"

#include <QShowEvent>
#include <QTextEdit>

namespace mirant {

namespace {

// Each entry is one displayed line, and laserFilmLines joins them with newlines. Blank entries
// give empty lines. One entry holds only non-breaking spaces.
const char16_t *const laserFilmText[] = {
    u"                                              LASER FILM",
    u"",
    u"Laser Film is a type of polyester film used in graphics and directed",
    u"for laser printing (especially of texts), allowing the engraving of plates",
    u"with the same quality of the traditional process, but without the use of",
    u"of photolithography, which represents a huge cost and time advantage of",
    u"job.",
    u"",
    u"The Laser Film is chemically treated, thus presenting a layer with",
    u"roughness and specific heat setting to receive printing.",
    u"\u00A0\u00A0",
    u"The product is generally marketed in thicknesses of 93 and 117 microns and",
    u"in A4, legal, and A3 formats for basic prints.",
    u"",
    u"",
    u"In agricultural research the Laser Film can be used in making labels",
    u"bar codes or QRCodes that",
    u"enable the automation in the taking and storage of data.",
    u"",
    u"Note:",
    u"",
    u"* It is recommended, after printing, the application of colorless varnish on the",
    u"printed area, in order to ensure the viability of the data printed on the",
    u"labels for a longer period of time, depending on",
    u"the thickness and quality of the Laser Film purchased, as well as the conditions",
    u"of temperature and humidity in the field experiments.",
    u"",
    u"* In experiments implanted in greenhouse the quality of",
    u"printing has been maintained for a longer period of time when compared to",
    u"to the field experiments, even without the application of varnish",
};

} // namespace

TForm9::TForm9(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral(".:: Vanta Labrix  - Sobre - Papel Laser Film"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setClientSize(521, 422);

    // First in the tab order, so it has the focus when the window opens.
    RichEdit1 = new QTextEdit(client());
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(8, 8, 505, 329);
    // The scroll bar always shows, so the text width stays the same whether or not the text
    // overflows.
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setAcceptRichText(false);
    QFont times(QStringLiteral("Times New Roman"));
    times.setPixelSize(15);
    RichEdit1->setFont(times);
    // Plain text, since rich text is off. One line per entry of laserFilmText.
    RichEdit1->setPlainText(laserFilmLines().join(u'\n'));
    RichEdit1->setReadOnly(true);
    // The text is read-only but still selectable by mouse and keyboard, so it can be copied.
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    BitBtn4 = makeButton(client(), QStringLiteral("BitBtn4"), QStringLiteral(":: CLOSE ::"),
                         QRect(186, 346, 150, 46), true);

    StatusBar1 = new StatusBar({{QStringLiteral(".:: Vanta Labrix"), 150},
                                {QStringLiteral("Trevanor - Plant Breeding Research"), 50}},
                               client());
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, 422 - 22, 521, 22);

    setTabOrder(RichEdit1, BitBtn4);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm9::BitBtn4Click);
}

// Each UTF-16 literal becomes a QString in array order. The list has exactly as many entries as
// laserFilmText.
QStringList TForm9::laserFilmLines()
{
    QStringList lines;
    for (const char16_t *line : laserFilmText)
        lines << QString::fromUtf16(line);
    return lines;
}

// A spontaneous show comes from the window system, for example when the window is restored. Only
// shows made by the program reset the cursor, so restoring keeps the reader's place.
void TForm9::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm9::FormShow()
{
    // Inside the heading's leading spaces, on every showing.
    QTextCursor cursor = RichEdit1->textCursor();
    // Position 2 counts characters from the start of the document. It falls inside the heading's
    // leading spaces, so the view stays at the top.
    cursor.setPosition(2);
    RichEdit1->setTextCursor(cursor);
    // The focus goes to the text, so keyboard scrolling works at once.
    RichEdit1->setFocus();
}

// close() hides the window. The cursor and focus are set again on the next showing.
void TForm9::BitBtn4Click()
{
    close();
}

} // namespace mirant
