// The capture main window's controls, as its design lays them out: names,
// captions, places, fonts and colours, and the wiring of their events.
#include "ComMainForm.h"

#include "ComLed.h"
#include "ComPort.h"
#include "DatabaseMenu.h"
#include "FieldMapWindow.h"
#include "FormStyle.h"
#include "LogoArt.h"
#include "RegisterExport.h"
#include "SessionEndQuery.h"
#include "StatusMessageKeeper.h"

#include <QAction>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>

namespace tarvel {

namespace {

const QColor red(255, 0, 0);
const QColor green(0, 128, 0);
const QColor olive(128, 128, 0);
const QColor hotLight(0, 102, 204);
const QColor windowFrame(0, 0, 0);

} // namespace

void TForm1::createControls()
{
    // Each control gets the object name of its place in the design, so findChild can reach it by
    // that name.
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(".:: Balvora Module"));
    setFont(pixelFont(11));
    setWindowIcon(LogoArt::windowIcon());

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    // The client area is the design's 529 px height less the status bar, so the two together fill
    // it. With the fixed size constraint at the end, the window cannot be resized.
    client->setFixedSize(563, 529 - statusBarHeight);
    setCentralWidget(client);

    Image2 = new QLabel(client);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(8, 97, 283, 120);
    // The badge is drawn for the label's size, so the geometry has to be set first; the logo below
    // does the same.
    Image2->setPixmap(LogoArt::badge(Image2->size()));

    Image1 = new QLabel(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(272, 97, 82, 111);
    Image1->setScaledContents(true);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setPixmap(LogoArt::logo(Image1->size()));

    Edit2 = new QLineEdit(client);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(11, 16, 269, 37);
    Edit2->setFont(pixelFont(24));
    // The validator is parented to the field, so it is deleted with it.
    Capitals = new UpperCaseValidator(Edit2);
    Edit2->setValidator(Capitals);
    // The field starts in its focused colour; Edit2Exit turns it red and shows Label10 once the
    // focus goes to another control.
    setBaseColor(Edit2, focusedFieldColor());
    setEnabledTextColor(Edit2, QPalette::Text, Qt::white);
    // The window's eventFilter gets the field's focus and key events; focus changes recolour the
    // field and keys go to the session.
    Edit2->installEventFilter(this);

    Button_Open = new QPushButton(QStringLiteral("ON !"), client);
    Button_Open->setObjectName(QStringLiteral("Button_Open"));
    Button_Open->setGeometry(360, 97, 195, 56);
    Button_Open->setFont(pixelFont(21, true));
    Button_Open->setCursor(Qt::PointingHandCursor);
    setEnabledTextColor(Button_Open, QPalette::ButtonText, green);

    Button_Settings = new QPushButton(QStringLiteral(".:: Settings ::."), client);
    Button_Settings->setObjectName(QStringLiteral("Button_Settings"));
    Button_Settings->setGeometry(8, 455, 226, 49);
    Button_Settings->setFont(pixelFont(13, true));
    Button_Settings->setCursor(Qt::PointingHandCursor);
    setEnabledTextColor(Button_Settings, QPalette::ButtonText, olive);

    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(479, 454, 41, 47);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    // Of the serial lamps only Rx is shown.
    ComLed6 = new ComLed(Panel1);
    ComLed6->setObjectName(QStringLiteral("ComLed6"));
    ComLed6->setColor(red);
    // The lamp is 25 by 25, its size hint, inside the 41 by 47 panel with the caption under it.
    ComLed6->setGeometry(8, 5, 25, 25);
    auto *rxCaption = new QLabel(QStringLiteral("Rx"), Panel1);
    rxCaption->setObjectName(QStringLiteral("Label6"));
    rxCaption->move(14, 29);
    rxCaption->adjustSize();

    // The display starts with the weighing's no-weight text; showReading sets everything after
    // that.
    Edit1 = new QLineEdit(Weighing::noWeightText(), client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(292, 15, 263, 76);
    Edit1->setReadOnly(true);
    Edit1->setFrame(false);
    Edit1->setAlignment(Qt::AlignCenter);
    {
        // This is the design size that showReading goes back to for each reading before shrinking
        // it.
        QFont f = familyFont(QStringLiteral("Arial Black"), weightPixels);
        f.setWeight(QFont::Black);
        Edit1->setFont(f);
    }
    setBaseColor(Edit1, windowFrame);
    setEnabledTextColor(Edit1, QPalette::Text, Qt::white);
    // The reading's state in words at the display's foot, for whoever cannot tell grey from white.
    constexpr int wordsHeight = 16;
    // The bottom margin keeps the reading clear of the words strip: at the 76 px display height,
    // the label's top sits at 76 - 16 - 2 = 58.
    Edit1->setTextMargins(0, 0, 0, wordsHeight);
    WeightWords = new QLabel(Edit1);
    WeightWords->setObjectName(QStringLiteral("WeightWords"));
    WeightWords->setGeometry(0, Edit1->height() - wordsHeight - 2, Edit1->width(), wordsHeight);
    WeightWords->setAlignment(Qt::AlignCenter);
    WeightWords->setFont(pixelFont(13, true));
    setTextColor(WeightWords, Qt::white);

    Button1 = new QPushButton(QStringLiteral("--COM Closed--"), client);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(376, 159, 161, 49);
    Button1->setFont(pixelFont(11, true));
    Button1->setCursor(Qt::PointingHandCursor);
    // Off until a port opens; Button_OpenClick turns it on and showPortClosed turns it off again.
    Button1->setEnabled(false);

    BitBtn1 = new QPushButton(QIcon(LogoArt::yesGlyph()), QStringLiteral(".:: INSERT REGISTER ::. "), client);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(11, 56, 266, 35);
    BitBtn1->setFont(pixelFont(12, true));
    BitBtn1->setCursor(Qt::PointingHandCursor);
    BitBtn1->setDefault(true);
    setEnabledTextColor(BitBtn1, QPalette::ButtonText, hotLight);

    DBGrid1 = new QTableView(client);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(8, 231, 547, 206);
    // The grid shows the registers' table directly; the destructor detaches it first.
    DBGrid1->setModel(&m_registers.table);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A long plot name keeps its start and its end, where plot names differ; the tooltip holds it whole.
    // Wrapped at its hyphens, the code would lose its end with the lines a row has no room for.
    DBGrid1->setTextElideMode(Qt::ElideMiddle);
    DBGrid1->setWordWrap(false);
    DBGrid1->setFont(pixelFont(19, true));
    DBGrid1->horizontalHeader()->setFont(pixelFont(11));
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the cell font's height plus 4, so every row holds one line.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    DBGrid1->verticalHeader()->setFixedWidth(12);
    {
        // Display widths of the two fields, in characters of the cell font.
        // A wider substitute font shrinks them in proportion rather than scroll sideways.
        const int digit = DBGrid1->fontMetrics().horizontalAdvance(u'0');
        // Room for 25 and 20 digits plus 4 px each: with 11 px digits that is 279 and 224, 503 in
        // all. If the room were 480, plot would become 279 * 480 / 503 = 266 and yield would take
        // the 214 left, so integer rounding never leaves a gap.
        int plot = 25 * digit + 4, yield = 20 * digit + 4;
        // The room is the grid's width less both frames, the 12 px row header, a vertical scroll
        // bar's width and one pixel more.
        const int room = DBGrid1->width() - 2 * DBGrid1->frameWidth() - DBGrid1->verticalHeader()->width()
            - DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 1;
        if (plot + yield > room) {
            plot = plot * room / (plot + yield);
            yield = room - plot;
        }
        DBGrid1->setColumnWidth(RegisterTable::Plot, plot);
        DBGrid1->setColumnWidth(RegisterTable::Yield, yield);
    }

    BitBtn2 = new QPushButton(QIcon(LogoArt::cancelGlyph()), QStringLiteral("Delete Register !"), client);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(248, 454, 187, 50);
    BitBtn2->setFont(pixelFont(11, true));
    BitBtn2->setCursor(Qt::PointingHandCursor);

    Label10 = new QLabel(QStringLiteral("ATENTION- REGISTER WILL NOT INSERT - CLICK ON RED FIELD"), client);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->move(8, 3);
    Label10->setFont(pixelFont(11, true));
    // Yellow with red text, shown only while the plot-code field does not have the focus.
    setFillColor(Label10, Qt::yellow);
    setTextColor(Label10, red);
    Label10->adjustSize();
    Label10->hide();

    // The placeholder caption is replaced by setLastUpdateLabel in FormCreate. adjustSize here and
    // there fits the label to its text, as these labels are placed by move alone.
    LastUpdate = new QLabel(QStringLiteral("Label9"), client);
    LastUpdate->setObjectName(QStringLiteral("Label9"));
    LastUpdate->move(39, 212);
    LastUpdate->setFont(pixelFont(11, true));
    setFillColor(LastUpdate, palette().color(QPalette::Midlight));
    setTextColor(LastUpdate, green);
    LastUpdate->adjustSize();

    RegisterCounter = new QLabel(QStringLiteral("Label7"), client);
    RegisterCounter->setObjectName(QStringLiteral("Label7"));
    RegisterCounter->move(8, 435);
    RegisterCounter->setFont(pixelFont(16, true));
    RegisterCounter->adjustSize();

    Label8 = new QLabel(QStringLiteral(":: Status ::"), client);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->move(441, 440);
    Label8->setFont(familyFont(QStringLiteral("Courier"), 13, true));
    Label8->adjustSize();

    // Later children paint over earlier ones: the logo is raised over the badge it overlaps, and
    // the warning over the plot-code field just below it.
    Image1->raise();
    Label10->raise();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(statusBarHeight);
    {
        auto *credit = new QLabel(QStringLiteral(" Developed by the field-trials software team"), StatusBar1);
        // The credit is at least 240 px wide, wider when its text plus 4 px needs more.
        credit->setFixedWidth(std::max(240, credit->fontMetrics().horizontalAdvance(credit->text()) + 4));
        creditLabel = credit;
        // Takes the credit's place while a trial layout is loaded.
        LayoutCounter = new QLabel(StatusBar1);
        LayoutCounter->setObjectName(QStringLiteral("LayoutCounter"));
        LayoutCounter->setFixedWidth(240);
        LayoutCounter->setWordWrap(true);
        LayoutCounter->hide();
        // Added before the credit, so when shown it stands first in the temporary area.
        StatusBar1->addWidget(LayoutCounter);
        auto *maker = new QLabel(QStringLiteral("BV"), StatusBar1);
        maker->setFixedWidth(30);
        maker->setAlignment(Qt::AlignCenter);
        StatusBar1->addWidget(credit);
        StatusBar1->addWidget(maker);
        auto *keeper = new StatusMessageKeeper(StatusBar1);
        keeper->watch(credit);
        keeper->watch(LayoutCounter);
        // Beside them, never covered by a message: who weighs, and a journal that disagrees with the memory.
        PersonLabel = new QLabel(QStringLiteral("Person: not set"), StatusBar1);
        PersonLabel->setObjectName(QStringLiteral("PersonLabel"));
        PersonLabel->setFixedWidth(130);
        PersonLabel->setWordWrap(true);
        StatusBar1->addPermanentWidget(PersonLabel);
        JournalState = new QLabel(StatusBar1);
        JournalState->setObjectName(QStringLiteral("JournalState"));
        JournalState->setFixedWidth(130);
        JournalState->setWordWrap(true);
        setTextColor(JournalState, red);
        JournalState->hide();
        StatusBar1->addPermanentWidget(JournalState);
    }
    setStatusBar(StatusBar1);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Arquivo1 = MainMenu1->addMenu(QStringLiteral(".:: File"));
    Arquivo1->setObjectName(QStringLiteral("Arquivo1"));
    // Adds one action to the File menu, named so it can be found, and returns it for the wiring
    // below.
    const auto item = [this](const char *name, const QString &caption) {
        QAction *action = Arquivo1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    AbrirDados1 = item("AbrirDados1", QStringLiteral("Open Data"));
    // Open Data stays disabled and is connected to nothing here.
    AbrirDados1->setEnabled(false);
    Exportardados1 = item("Exportardados1", QStringLiteral("Export Data"));
    LimparMemria1 = item("LimparMemria1", QStringLiteral("Clear memory"));
    Arquivo1->addSeparator();
    LoadLayout1 = item("LoadLayout1", QStringLiteral("Load trial layout..."));
    CloseLayout1 = item("CloseLayout1", QStringLiteral("Close trial layout"));
    ExportToWeigh1 = item("ExportToWeigh1", QStringLiteral("Export plots to weigh..."));
    ExportWeightsCsv1 = item("ExportWeightsCsv1", QStringLiteral("Export weights for a spreadsheet..."));
    ExportFieldBook1 = item("ExportFieldBook1", QStringLiteral("Export weights for Field Book..."));
    ExportBreedbase1 = item("ExportBreedbase1", QStringLiteral("Export weights for Breedbase..."));
    TraitName1 = item("TraitName1", QStringLiteral("Trait name..."));
    WeightChecks1 = item("WeightChecks1", QStringLiteral("Weight checks..."));
    Person1 = item("Person1", QStringLiteral("Person weighing..."));
    ExportHistory1 = item("ExportHistory1", QStringLiteral("Export register history..."));
    FieldMap1 = item("FieldMap1", QStringLiteral("Field map"));
    FieldMap1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // The map, layout closing and plot export start disabled; nothing in this file enables them.
    FieldMap1->setEnabled(false);
    CloseLayout1->setEnabled(false);
    ExportToWeigh1->setEnabled(false);
    // The separator before Close is handed to the database menu together with the File menu
    // itself.
    QAction *beforeClose = Arquivo1->addSeparator();
    Sair1 = item("Sair1", QStringLiteral("Close"));
    auto *database = new DatabaseMenu(*this, *Arquivo1, beforeClose, m_registers, m_session);
    // A send changes the journal alone: the map shows what the server holds now.
    connect(database, &DatabaseMenu::sendEnded, this, [this] {
        // FieldMap may be null, so the refresh is skipped while there is no map.
        if (FieldMap)
            FieldMap->model().refresh();
    });
    setMenuBar(MainMenu1);
    connect(LoadLayout1, &QAction::triggered, this, &TForm1::LoadLayout1Click);
    connect(CloseLayout1, &QAction::triggered, this, &TForm1::CloseLayout1Click);
    connect(ExportToWeigh1, &QAction::triggered, this, &TForm1::ExportToWeigh1Click);
    // The three weight exports share exportWeights and differ only in the format passed.
    connect(ExportWeightsCsv1, &QAction::triggered, this, [this] { exportWeights(WeightExport::Format::Spreadsheet); });
    connect(ExportFieldBook1, &QAction::triggered, this, [this] { exportWeights(WeightExport::Format::FieldBook); });
    connect(ExportBreedbase1, &QAction::triggered, this, [this] { exportWeights(WeightExport::Format::Breedbase); });
    connect(TraitName1, &QAction::triggered, this, &TForm1::TraitName1Click);
    connect(WeightChecks1, &QAction::triggered, this, &TForm1::WeightChecks1Click);
    connect(Person1, &QAction::triggered, this, &TForm1::Person1Click);
    connect(ExportHistory1, &QAction::triggered, this, &TForm1::ExportHistory1Click);
    connect(FieldMap1, &QAction::triggered, this, &TForm1::FieldMap1Click);

    LayoutDialog = new QFileDialog(this);
    LayoutDialog->setObjectName(QStringLiteral("LayoutDialog"));
    // Only existing files may be picked; the filters list the file kinds a layout may come in.
    LayoutDialog->setFileMode(QFileDialog::ExistingFile);
    LayoutDialog->setNameFilters({QStringLiteral("Trial layouts (*.csv *.tsv *.txt *.xlsx *.xls)"),
                                  QStringLiteral("All files (*)")});
    CsvSaveDialog = new QFileDialog(this);
    CsvSaveDialog->setObjectName(QStringLiteral("CsvSaveDialog"));
    CsvSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    // QFileDialog adds .csv when the typed name has no suffix.
    CsvSaveDialog->setDefaultSuffix(QStringLiteral("csv"));
    CsvSaveDialog->setNameFilters({QStringLiteral("CSV files (*.csv)")});
    connect(Exportardados1, &QAction::triggered, this, &TForm1::Exportardados1Click);
    connect(LimparMemria1, &QAction::triggered, this, &TForm1::LimparMemria1Click);
    connect(Sair1, &QAction::triggered, this, &TForm1::Sair1Click);

    // This is the dialog that Exportardados1Click uses to ask for its file.
    SaveDialog1 = RegisterExport::newSaveDialog(this);

    Port->setObjectName(QStringLiteral("ComPort"));
    connect(Port, &ComPort::afterOpen, this, &TForm1::ComPortOpen);
    connect(Port, &ComPort::afterClose, this, &TForm1::ComPortClose);
    // The balance's bytes go to the weighing; the window shows what it made of them.
    connect(Port, &ComPort::received, &m_session, &WeighingSession::receive);
    // Every outcome and every layout change of the session reaches the window through these two
    // signals.
    connect(&m_session, &WeighingSession::shown, this, &TForm1::showOutcome);
    connect(&m_session, &WeighingSession::layoutChanged, this, &TForm1::showLayout);
    // The Rx lamp follows the port's receive indicator directly.
    connect(Port, &ComPort::rxLampChanged, ComLed6, &ComLed::setLit);
    connect(Port, &ComPort::deviceGone, this, &TForm1::ComPortDeviceGone);

    connect(Button_Open, &QPushButton::clicked, this, &TForm1::Button_OpenClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button_Settings, &QPushButton::clicked, this, &TForm1::Button_SettingsClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);

    SessionEndQuery::ask(this);

    // Tab goes field, Open, Settings, reading, Close, insert, grid, delete.
    setTabOrder(Edit2, Button_Open);
    setTabOrder(Button_Open, Button_Settings);
    setTabOrder(Button_Settings, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, BitBtn1);
    setTabOrder(BitBtn1, DBGrid1);
    setTabOrder(DBGrid1, BitBtn2);

    // With the fixed size constraint, the window takes the size its contents ask for and the user
    // cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The plot-code field has the keyboard from the start.
    Edit2->setFocus();
}

} // namespace tarvel
