// The typed-weight window: a balance that types its weight as keys, and the register kept for it.
#include "Unt_Shimadzu.h"

#include "Dialogs.h"
#include "ErrorBox.h"
#include "FormStyle.h"
#include "LogoArt.h"
#include "RegisterExport.h"
#include "SessionEndQuery.h"
#include "TarvelSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolButton>
#include <QValidator>

namespace tarvel {

namespace {

// The pale green base colour shared by both input fields.
const QColor moneyGreen(192, 220, 192);

// Places the label at a fixed point and sizes it to its text; the window uses absolute positions,
// not layouts.
QLabel *label(QWidget *parent, const char *name, const QString &text, int pixels, QPoint at)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(pixelFont(pixels, true));
    l->move(at);
    l->adjustSize();
    return l;
}

// Fixed geometry, 24-pixel font and green base for an input field.
QLineEdit *edit(QWidget *parent, const char *name, QRect geometry)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFont(pixelFont(24));
    e->setGeometry(geometry);
    setBaseColor(e, moneyGreen);
    return e;
}

// Added as a normal status widget, which QStatusBar hides while a temporary message shows.
QLabel *panel(QStatusBar *bar, const QString &text, int width)
{
    auto *l = new QLabel(text, bar);
    l->setFont(pixelFont(11));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setFixedWidth(width);
    bar->addWidget(l);
    return l;
}

// The register in Memo1 is plain text with paragraph breaks; the register's own text uses CR LF.
QString toMemo(const QString &text)
{
    // For example, "A1;250\r\nA2;310\r\n" becomes "A1;250\nA2;310\n" for display.
    QString memo = text;
    memo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return memo;
}

} // namespace

// The single folder serves as both of the first two storage locations, and the rest stay empty.
TForm2::TForm2(const QString &folder, QWidget *parent)
    : TForm2(StorageFolders{folder, folder, {}, {}}, parent)
{
}

TForm2::TForm2(const StorageFolders &folders, QWidget *parent)
    : QMainWindow(parent)
    , m_weighing(folders)
{

    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral(".:: Plurado, 2012 - Balanças Shimadzu - via Serimo"));
    setWindowIcon(LogoArt::windowIcon());

    auto *client = new QWidget(this);
    client->setMinimumSize(573, 482);
    setCentralWidget(client);

    Label5 = label(client, "Label5", QStringLiteral("Balanças Shimadzu modelo UX8200S"), 19, {16, 10});

    Label1 = label(client, "Label1", QStringLiteral("PARCELA"), 24, {16, 42});
    setTextColor(Label1, QColor(0, 0, 128));
    Edit1 = edit(client, "Edit1", {16, 74, 345, 37});
    Edit1->setValidator(new UpperCaseValidator(Edit1));

    Label2 = label(client, "Label2", QStringLiteral("Peso"), 24, {16, 118});
    setTextColor(Label2, QColor(128, 0, 0));
    Edit2 = edit(client, "Edit2", {16, 150, 250, 37});
    Label4 = label(client, "Label4", QStringLiteral("gramas"), 16, {276, 160});

    SpeedButton1 = new QToolButton(client);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("GRAVAR DADOS"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setFont(pixelFont(13, true));
    SpeedButton1->setGeometry(16, 196, 345, 30);

    Image1 = new QLabel(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(396, 14, 161, 209);
    Image1->setPixmap(LogoArt::logo(Image1->size()));

    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 236, 541, 214);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    setBaseColor(Memo1, Qt::white);
    // FormCreate sets the memo text again through showRegister once the register is loaded.
    Memo1->setPlainText(toMemo(m_weighing.typedRegister().text()));

    Label3 = label(client, "Label3", QStringLiteral("Número de registros -> ---"), 16, {16, 456});
    setTextColor(Label3, QColor(0, 128, 0));
    Label3->setFixedWidth(541);

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    panel(StatusBar1, QStringLiteral("Desenvolvido por Nome do Autor - maio de 2012"), 350);
    panel(StatusBar1, QStringLiteral("Plurado"), 50)->setAlignment(Qt::AlignCenter);

    SaveDialog1 = RegisterExport::newSaveDialog(this);

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Fechar1 = MainMenu1->addAction(QStringLiteral(".:: Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Dados1 = MainMenu1->addMenu(QStringLiteral(".:: Dados"));
    Dados1->setObjectName(QStringLiteral("Dados1"));
    Exportar1 = Dados1->addAction(QStringLiteral("Exportar"));
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    LimparMemria1 = Dados1->addAction(QStringLiteral("Limpar memória"));
    LimparMemria1->setObjectName(QStringLiteral("LimparMemria1"));

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Memo1);
    Edit1->setFocus();

    // Both fields route their keystrokes through eventFilter, which turns Enter into the
    // Edit1/Edit2 key handlers.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
    connect(Fechar1, &QAction::triggered, this, &TForm2::Fechar1Click);
    connect(Exportar1, &QAction::triggered, this, &TForm2::Exportar1Click);
    connect(LimparMemria1, &QAction::triggered, this, &TForm2::LimparMemria1Click);
    // Saving at aboutToQuit and again in the destructor is reduced to one save by m_endSaved.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TForm2::saveAtProgramEnd);
    // Makes a desktop session end run FormCloseQuery, and refuses the logoff while the write
    // fails.
    SessionEndQuery::ask(this);

    resize(573, 546);
    // Runs last, so every widget FormCreate touches already exists.
    FormCreate();
}

TForm2::~TForm2()
{
    saveAtProgramEnd();
}

void TForm2::FormCreate()
{
    // Loading and reading the journal are separate guarded calls, so a failed load does not skip
    // the journal.
    guarded([&] {
        m_weighing.load();
        showRegister();
    });
    guarded([&] { m_weighing.readJournal(); });
}

void TForm2::Edit1KeyPress(QChar Key)
{
    guarded([&] {
        // Enter in the plot field moves on to the weight field.
        if (Key == QChar(13))
            Edit2->setFocus();
    });
}

void TForm2::Edit2KeyPress(QChar Key)
{
    // Enter in the weight field records, just as the button does.
    if (Key == QChar(13))
        SpeedButton1Click();
}

void TForm2::SpeedButton1Click()
{
    guarded([&] {
        // Any hand edits in the memo reach the register before the new line is added.
        readMemo();
        // Only the text the register adds is appended, so the memo's caret and scroll are kept
        // instead of reloading it all.
        appendToMemo(m_weighing.record(Edit1->text(), Edit2->text(), rememberedPerson()));
        Edit2->clear();
        Label3->setText(m_weighing.typedRegister().counterText());
        Edit1->setFocus();
        Edit1->clear();
        // Every record reaches the file at once, so a crash or power cut loses nothing typed.
        writeMemory();
    });
}

void TForm2::FormCloseQuery(bool &CanClose)
{
    // CanClose becomes true only after writeMemory returns; if the write fails, the close is
    // refused.
    CanClose = false;
    guarded([&] {
        writeMemory();
        CanClose = true;
    });
}

void TForm2::Exportar1Click()
{
    guarded([&] {
        readMemo();
        const QString file = RegisterExport::chosenFile(*SaveDialog1);
        // An empty name means the dialog was cancelled, and nothing is exported.
        if (file.isEmpty())
            return;
        m_weighing.exportTo(file);
        RegisterExport::tellSaved(file, QStringLiteral("SALVO COM SUCESSO !"));
    });
}

void TForm2::LimparMemria1Click()
{
    guarded([&] {
        if (!Dialogs::current().confirm(QStringLiteral("Deseja Limpar a memória de dados ?? ")))
            return;
        // Memo edits are read in before the clear so the register sees its latest text.
        readMemo();
        m_weighing.clear(rememberedPerson());
        showRegister();
        Edit1->setFocus();
        Edit1->clear();
    });
}

void TForm2::Fechar1Click()
{
    close();
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // A window close goes through the same write as FormCloseQuery, and a failed write keeps the
    // window open.
    bool canClose = true;
    FormCloseQuery(canClose);
    event->setAccepted(canClose);
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and Enter become CR (13). Other keys give their first typed character, and keys
        // with no text, such as Shift or the arrows, give a null char and are ignored.
        const QChar typed = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                                ? QChar(13)
                                : (key->text().isEmpty() ? QChar() : key->text().front());
        if (!typed.isNull()) {
            if (watched == Edit1) {
                Edit1KeyPress(typed);
            } else if (watched == Edit2) {
                // Every non-Enter character typed into the weight field is reported to the
                // weighing before the key handler runs.
                if (typed != QChar(13))
                    m_weighing.weightKeyTyped();
                Edit2KeyPress(typed);
            }
        }
    }
    // The key goes on to the field either way.
    return QMainWindow::eventFilter(watched, event);
}

void TForm2::readMemo()
{
    // Raw text keeps Unicode paragraph and line separators, which are turned into "\n" so the
    // register gets plain lines.
    QString text = Memo1->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    m_weighing.edited(text);
}

void TForm2::showRegister()
{
    Memo1->setPlainText(toMemo(m_weighing.typedRegister().text()));
    Label3->setText(m_weighing.typedRegister().counterText());
}

void TForm2::appendToMemo(const QString &added)
{
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(toMemo(added));
    // Moves the visible caret to the end so the memo scrolls to the newest record.
    Memo1->moveCursor(QTextCursor::End);
}

void TForm2::writeMemory()
{
    // Edits in the memo are taken in before saving, so what is on screen is what gets written.
    readMemo();
    m_weighing.save();
}

void TForm2::saveAtProgramEnd()
{
    // Runs once, whether aboutToQuit or the destructor comes first, and not at all once the
    // application object is gone.
    if (m_endSaved || !QCoreApplication::instance())
        return;
    m_endSaved = true;
    guarded([&] { writeMemory(); });
}

} // namespace tarvel
