// The input-file model window: how the CSV file is laid out.
#include "Unt_modelo.h"

#include "Controls.h"
#include "Pictures.h"

#include <QTextEdit>

namespace mirant {

namespace {

// The help text, one entry per line. Empty entries become blank lines once documentationLines
// joins the entries with newlines, and the entries that start with U+00A0 begin their line with
// no-break spaces.
const char16_t *const modelText[] = {
    u"The file should have the columns separated by point-and-",
    u"comma in the following order:",
    u"",
    u"Column 1 - LOCAL (Maximum 3 alphanumeric characters)",
    u"Column 2 - TRIAL (Maximum 3 alphanumeric characters)",
    u"Column 3 - PLOTS (Numbers with up to 5 digits)",
    u"Column 4 - TREATMENT (Maximum 15 alphanumeric  characters)",
    u"Column 5 - REPLICATION (Numbers up to 3 digits)",
    u"Column 6 - YEAR (Numbers with up to 4 digits)",
    u"",
    u"* See example file -> MODELO_CSV.csv",
    u"",
    u"** The generated barcode will contain the information",
    u"in the order below, separated by a dash:",
    u"",
    u"\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0\u00A0LOCAL - TRIAL - PLOT",
    u"",
    u"",
    u"To generate the CSV file via Excel or BRCalc:",
    u"",
    u"-> In the spreadsheet click \"File\" -> \"Save As\"",
    u"",
    u"-> Choose the format \"CSV\" (separated by commas or",
    u"semicolon)",
    u"",
    u"If the worksheet is saved only with commas, the file",
    u"should be opened and replaced",
    u"\u00A0commas by semicolons.",
    u"",
    u"",
    u".:: IMPORTANT ::.",
    u"",
    u"*** The file can be mounted with several locations.",
    u"Each place should be inserted below the previous one in",
    u"same CSV file.",
    u"",
    u"The system will sort the file in the following sequence:",
    u"",
    u"1->LOCAL",
    u"2-> TRIAL",
    u"3-> PLOT",
};

// The lines the picture shows: the start of the example file shipped with the program.
QStringList exampleLines()
{
    // Two replications of 15 plots each, 30 lines in all. Replication 1 gives plots 1001 to 1015
    // with TRAT-A to TRAT-O, and replication 2 gives plots 2001 to 2015. For example, rep 2 and i
    // 3 give "SLV;MLT;2004;TRAT-D;2;2016".
    QStringList lines;
    for (int rep = 1; rep <= 2; ++rep) {
        for (int i = 0; i < 15; ++i)
            lines << QStringLiteral("SLV;MLT;%1;TRAT-%2;%3;2016")
                         .arg(rep * 1000 + 1 + i)
                         .arg(QChar(u'A' + i))
                         .arg(rep);
    }
    return lines;
}

} // namespace

// Lays out the text on the left, the example picture to its right, the close button under the text
// and the status bar along the bottom edge.
TForm3::TForm3(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral(".:: Vanta Labrix - Input file model"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setClientSize(773, 405);

    Button1 = makeButton(client(), QStringLiteral("Button1"), QStringLiteral(":: CLOSE ::"),
                         QRect(8, 330, 448, 45));

    RichEdit1 = new QTextEdit(client());
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(8, 8, 448, 313);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setAcceptRichText(false);
    QFont times(QStringLiteral("Times New Roman"));
    times.setPixelSize(16);
    RichEdit1->setFont(times);
    // Each entry of modelText becomes one paragraph. The text is set before the editor is made
    // read-only.
    RichEdit1->setPlainText(documentationLines().join(u'\n'));
    RichEdit1->setReadOnly(true);
    // Read-only, but the caret still moves and text can be copied.
    RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // The picture is made at the same 303 x 305 size as the rectangle it is placed in.
    Image1 = makePicture(client(), QStringLiteral("Image1"),
                         Pictures::exampleFile(QSize(303, 305), exampleLines()),
                         QRect(462, 12, 303, 305));

    StatusBar1 = new StatusBar({{QStringLiteral(".:: Vanta Labrix"), 150},
                                {QStringLiteral("Trevanor - Plant Breeding Research"), 50}},
                               client());
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // 405 - 22 = 383 puts the bottom edge of the 22-pixel bar on the bottom of the 405-pixel
    // client height.
    StatusBar1->setGeometry(0, 405 - 22, 773, 22);

    setTabOrder(Button1, RichEdit1);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

// Converts each UTF-16 entry of modelText to a QString, in order. It is static, so the text can be
// read without building the window.
QStringList TForm3::documentationLines()
{
    QStringList lines;
    for (const char16_t *line : modelText)
        lines << QString::fromUtf16(line);
    return lines;
}

// Connected to Button1's clicked signal in the constructor.
void TForm3::Button1Click()
{
    close();
}

} // namespace mirant
