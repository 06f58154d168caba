#include "ComMainForm.h"

#include "ComLed.h"
#include "ComPort.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "FormStyle.h"
#include "LineList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QValidator>

namespace {

const QColor teal(0, 128, 128);
const QColor red(255, 0, 0);
const QColor green(0, 128, 0);
const QColor olive(128, 128, 0);
const QColor purple(128, 0, 128);
const QColor hotLight(0, 102, 204);
const QColor windowFrame(0, 0, 0);
constexpr int closeWaitMs = 200;
constexpr int statusBarHeight = 22;

QFont fontOf(const QStringList &families, int pixels, bool bold = false)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont sansFont(int pixels, bool bold = false)
{
    return fontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")},
                  pixels, bold);
}

void setColors(QWidget *w, QPalette::ColorRole back, const QColor &background, QPalette::ColorRole fore,
               const QColor &text)
{
    QPalette p = w->palette();
    if (background.isValid()) {
        p.setColor(back, background);
        w->setAutoFillBackground(true);
    }
    if (text.isValid()) {
        for (auto group : {QPalette::Active, QPalette::Inactive})
            p.setColor(group, fore, text);
    }
    w->setPalette(p);
}

QPixmap glyph(bool yes)
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (yes) {
        p.setPen(QPen(QColor(0, 140, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{3, 9.5}, {7.5, 14}, {15, 4}}));
    } else {
        p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(14, 14));
        p.drawLine(QPointF(14, 4), QPointF(4, 14));
    }
    return pm;
}

// A weighing pan on a post, the program's own little emblem.
void drawBalance(QPainter &p, const QRectF &r, const QColor &color)
{
    p.save();
    p.setPen(QPen(color, qMax(1.5, r.width() / 18), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const qreal cx = r.center().x();
    p.drawLine(QPointF(cx, r.top() + r.height() * 0.15), QPointF(cx, r.bottom() - r.height() * 0.1));
    p.drawLine(QPointF(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.1),
               QPointF(r.right() - r.width() * 0.3, r.bottom() - r.height() * 0.1));
    const qreal beamY = r.top() + r.height() * 0.25;
    p.drawLine(QPointF(r.left() + r.width() * 0.1, beamY), QPointF(r.right() - r.width() * 0.1, beamY));
    for (qreal x : {r.left() + r.width() * 0.2, r.right() - r.width() * 0.2}) {
        const QRectF pan(x - r.width() * 0.14, beamY + r.height() * 0.25, r.width() * 0.28, r.height() * 0.16);
        p.drawLine(QPointF(x, beamY), pan.topLeft() + QPointF(0, pan.height() / 2));
        p.drawLine(QPointF(x, beamY), pan.topRight() + QPointF(0, pan.height() / 2));
        p.drawChord(pan, 180 * 16, 180 * 16);
    }
    p.restore();
}

QPixmap badgePicture(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pm.rect()).adjusted(2, 2, -2, -2);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0, 110, 110));
    g.setColorAt(1, QColor(0, 60, 70));
    p.setPen(QPen(QColor(210, 180, 60), 2));
    p.setBrush(g);
    p.drawRoundedRect(r, 14, 14);
    drawBalance(p, QRectF(r.left() + 10, r.top() + 12, r.height() - 24, r.height() - 24), QColor(240, 220, 120));
    p.setPen(Qt::white);
    p.setFont(fontOf({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")}, 28, true));
    const QRectF text(r.left() + r.height() - 4, r.top() + 14, r.width() - r.height() - 4, r.height() * 0.5);
    p.drawText(text, Qt::AlignCenter, QStringLiteral("BALVORA"));
    p.setPen(QColor(240, 220, 120));
    p.setFont(fontOf({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")}, 11, true));
    p.drawText(text.translated(0, text.height() - 8), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("plot weighing at harvest"));
    return pm;
}

// A sprouting plant over furrows.
QPixmap logoPicture(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(QPen(QColor(120, 80, 40), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i)
        p.drawArc(QRectF(w * 0.1, h * (0.72 + i * 0.08), w * 0.8, h * 0.2), 20 * 16, 140 * 16);
    p.setPen(QPen(QColor(20, 120, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w / 2, h * 0.78), QPointF(w / 2, h * 0.3));
    p.setBrush(QColor(60, 170, 60));
    QPainterPath left;
    left.moveTo(w / 2, h * 0.5);
    left.cubicTo(w * 0.1, h * 0.45, w * 0.1, h * 0.2, w * 0.15, h * 0.15);
    left.cubicTo(w * 0.35, h * 0.2, w * 0.5, h * 0.3, w / 2, h * 0.5);
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(w / 2, h * 0.38);
    right.cubicTo(w * 0.9, h * 0.33, w * 0.9, h * 0.08, w * 0.85, h * 0.04);
    right.cubicTo(w * 0.65, h * 0.08, w * 0.5, h * 0.18, w / 2, h * 0.38);
    p.drawPath(right);
    return pm;
}

} // namespace

TForm1::TForm1(const QString &memoryFolder, QWidget *parent)
    : TForm1(StorageFolders::probe(memoryFolder), parent)
{
}

TForm1::TForm1(const StorageFolders &folders, QWidget *parent)
    : QMainWindow(parent)
    , m_folders(folders)
    , m_registers(folders.read)
{
    if (folders.redirected())
        m_registers.memory.writeInto(folders.write);
    createControls();
    FormCreate();
}

TForm1::~TForm1()
{
    // The grid goes after the table it shows.
    DBGrid1->setModel(nullptr);
}

void TForm1::createControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(".:: Balvora Module"));
    setFont(sansFont(11));
    {
        QPixmap icon(32, 32);
        icon.fill(Qt::transparent);
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        drawBalance(p, QRectF(2, 2, 28, 28), teal);
        p.end();
        setWindowIcon(QIcon(icon));
    }

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(563, 529 - statusBarHeight);
    setCentralWidget(client);

    Image2 = new QLabel(client);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(8, 97, 283, 120);
    Image2->setPixmap(badgePicture(Image2->size()));

    Image1 = new QLabel(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(272, 97, 82, 111);
    Image1->setScaledContents(true);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setPixmap(logoPicture(Image1->size()));

    Edit2 = new QLineEdit(client);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(11, 16, 269, 37);
    Edit2->setFont(sansFont(24));
    Edit2->setValidator(new UpperCaseValidator(Edit2));
    setColors(Edit2, QPalette::Base, teal, QPalette::Text, Qt::white);
    Edit2->installEventFilter(this);

    Button_Open = new QPushButton(QStringLiteral("ON !"), client);
    Button_Open->setObjectName(QStringLiteral("Button_Open"));
    Button_Open->setGeometry(360, 97, 195, 56);
    Button_Open->setFont(sansFont(21, true));
    Button_Open->setCursor(Qt::PointingHandCursor);
    setColors(Button_Open, QPalette::Button, {}, QPalette::ButtonText, green);

    Button_Settings = new QPushButton(QStringLiteral(".:: Settings ::."), client);
    Button_Settings->setObjectName(QStringLiteral("Button_Settings"));
    Button_Settings->setGeometry(8, 455, 226, 49);
    Button_Settings->setFont(sansFont(13, true));
    Button_Settings->setCursor(Qt::PointingHandCursor);
    setColors(Button_Settings, QPalette::Button, {}, QPalette::ButtonText, olive);

    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(479, 454, 41, 47);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    struct Lamp
    {
        int number;
        const char *caption;
        QColor color;
    };
    const Lamp lamps[] = {{1, "CTS", purple}, {2, "DSR", purple}, {3, "RLSD", purple},
                          {4, "Ring", Qt::yellow}, {5, "Tx", red}, {6, "Rx", red}};
    for (const Lamp &lamp : lamps) {
        auto *led = new ComLed(Panel1);
        led->setObjectName(QStringLiteral("ComLed%1").arg(lamp.number));
        led->setColor(lamp.color);
        led->setGeometry(8, 5, 25, 25);
        auto *label = new QLabel(QString::fromLatin1(lamp.caption), Panel1);
        label->setObjectName(QStringLiteral("Label%1").arg(lamp.number));
        label->move(14, 29);
        label->adjustSize();
        if (lamp.number == 6) {
            ComLed6 = led;
        } else {
            led->hide();
            label->hide();
        }
    }

    Edit1 = new QLineEdit(QStringLiteral("|........|"), client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(292, 15, 263, 76);
    Edit1->setReadOnly(true);
    Edit1->setFrame(false);
    Edit1->setAlignment(Qt::AlignCenter);
    {
        QFont f = fontOf({QStringLiteral("Arial Black"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")}, 48);
        f.setWeight(QFont::Black);
        Edit1->setFont(f);
    }
    setColors(Edit1, QPalette::Base, windowFrame, QPalette::Text, Qt::white);

    Button1 = new QPushButton(QStringLiteral("--COM Closed--"), client);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(376, 159, 161, 49);
    Button1->setFont(sansFont(11, true));
    Button1->setCursor(Qt::PointingHandCursor);
    Button1->setEnabled(false);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(17, 340, 475, 81);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->hide();

    BitBtn1 = new QPushButton(QIcon(glyph(true)), QStringLiteral(".:: INSERT REGISTER ::. "), client);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(11, 56, 266, 35);
    BitBtn1->setFont(sansFont(12, true));
    BitBtn1->setCursor(Qt::PointingHandCursor);
    BitBtn1->setDefault(true);
    setColors(BitBtn1, QPalette::Button, {}, QPalette::ButtonText, hotLight);

    DBGrid1 = new QTableView(client);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(8, 231, 547, 206);
    DBGrid1->setModel(&m_registers.table);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setFont(sansFont(19, true));
    DBGrid1->horizontalHeader()->setFont(sansFont(11));
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
    DBGrid1->verticalHeader()->setFixedWidth(12);
    {
        // Display widths of the two fields, in characters of the cell font.
        // A wider substitute font shrinks them in proportion rather than scroll sideways.
        const int digit = DBGrid1->fontMetrics().horizontalAdvance(u'0');
        int plot = 25 * digit + 4, yield = 20 * digit + 4;
        const int room = DBGrid1->width() - 2 * DBGrid1->frameWidth() - DBGrid1->verticalHeader()->width()
            - DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 1;
        if (plot + yield > room) {
            plot = plot * room / (plot + yield);
            yield = room - plot;
        }
        DBGrid1->setColumnWidth(RegisterTable::Plot, plot);
        DBGrid1->setColumnWidth(RegisterTable::Yield, yield);
    }

    BitBtn2 = new QPushButton(QIcon(glyph(false)), QStringLiteral("Delete Register !"), client);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(248, 454, 187, 50);
    BitBtn2->setFont(sansFont(11, true));
    BitBtn2->setCursor(Qt::PointingHandCursor);

    Label10 = new QLabel(QStringLiteral("ATENTION- REGISTER WILL NOT INSERT - CLICK ON RED FIELD"), client);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->move(8, 3);
    Label10->setFont(sansFont(11, true));
    setColors(Label10, QPalette::Window, Qt::yellow, QPalette::WindowText, red);
    Label10->adjustSize();
    Label10->hide();

    Label9 = new QLabel(QStringLiteral("Label9"), client);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->move(39, 212);
    Label9->setFont(sansFont(11, true));
    setColors(Label9, QPalette::Window, palette().color(QPalette::Midlight), QPalette::WindowText, green);
    Label9->adjustSize();

    Label7 = new QLabel(QStringLiteral("Label7"), client);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->move(8, 435);
    Label7->setFont(sansFont(16, true));
    Label7->adjustSize();

    Label8 = new QLabel(QStringLiteral(":: Status ::"), client);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->move(441, 440);
    Label8->setFont(fontOf({QStringLiteral("Courier"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")}, 13, true));
    Label8->adjustSize();

    Image1->raise();
    Label10->raise();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(statusBarHeight);
    {
        auto *credit = new QLabel(QStringLiteral(" Developed by the field-trials software team"), StatusBar1);
        credit->setFixedWidth(400);
        auto *maker = new QLabel(QStringLiteral("BV"), StatusBar1);
        maker->setFixedWidth(30);
        maker->setAlignment(Qt::AlignCenter);
        StatusBar1->addWidget(credit);
        StatusBar1->addWidget(maker);
    }
    setStatusBar(StatusBar1);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Arquivo1 = MainMenu1->addMenu(QStringLiteral(".:: File"));
    Arquivo1->setObjectName(QStringLiteral("Arquivo1"));
    const auto item = [this](const char *name, const QString &caption) {
        QAction *action = Arquivo1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    AbrirDados1 = item("AbrirDados1", QStringLiteral("Open Data"));
    AbrirDados1->setEnabled(false);
    Exportardados1 = item("Exportardados1", QStringLiteral("Export Data"));
    LimparMemria1 = item("LimparMemria1", QStringLiteral("Clear memory"));
    Sair1 = item("Sair1", QStringLiteral("Close"));
    setMenuBar(MainMenu1);
    connect(Exportardados1, &QAction::triggered, this, &TForm1::Exportardados1Click);
    connect(LimparMemria1, &QAction::triggered, this, &TForm1::LimparMemria1Click);
    connect(Sair1, &QAction::triggered, this, &TForm1::Sair1Click);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));
    SaveDialog1->setNameFilters(nameFilters(QStringLiteral("Arquivo texto (*.txt)|*.txt")));
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);

    ComPort = new ::ComPort(this);
    ComPort->setObjectName(QStringLiteral("ComPort"));
    connect(ComPort, &::ComPort::afterOpen, this, &TForm1::ComPortOpen);
    connect(ComPort, &::ComPort::afterClose, this, &TForm1::ComPortClose);
    connect(ComPort, &::ComPort::rxChar, this, &TForm1::ComPortRxChar);
    connect(ComPort, &::ComPort::rxLampChanged, ComLed6, &ComLed::setLit);

    connect(Button_Open, &QPushButton::clicked, this, &TForm1::Button_OpenClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button_Settings, &QPushButton::clicked, this, &TForm1::Button_SettingsClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);

    // Asked when the session ends, like a close: the memory is written.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        bool canClose = true;
        FormCloseQuery(canClose);
    });

    setTabOrder(Edit2, Button_Open);
    setTabOrder(Button_Open, Button_Settings);
    setTabOrder(Button_Settings, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Memo1);
    setTabOrder(Memo1, BitBtn1);
    setTabOrder(BitBtn1, DBGrid1);
    setTabOrder(DBGrid1, BitBtn2);

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    Edit2->setFocus();
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    if (const QScreen *s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::FormCreate()
{
    guarded([&] {
        m_registers.start();
        setRegisterCounter();
        setLastUpdateLabel();
        selectRow(m_registers.table.rowCount() - 1);
    });
    if (m_registers.memory.recovering()) {
        QString notice;
        if (m_folders.redirected()) {
            notice = QStringLiteral("Cannot write in the program's folder \"%1\". %2. ")
                         .arg(QDir::toNativeSeparators(QDir::cleanPath(m_folders.read)), m_folders.refusal);
        }
        Dialogs::current().information(notice + QStringLiteral("The registers of this session are kept in \"%1\".")
                                                    .arg(QDir::toNativeSeparators(m_registers.memory.savePath())));
    }
}

void TForm1::FormCloseQuery(bool &canClose)
{
    canClose = false;
    guarded([&] {
        m_registers.memory.save();
        canClose = true;
    });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TForm1::Sair1Click()
{
    close();
}

void TForm1::Edit2Enter()
{
    setColors(Edit2, QPalette::Base, teal, QPalette::Text, {});
    Label10->hide();
}

void TForm1::Edit2Exit()
{
    setColors(Edit2, QPalette::Base, red, QPalette::Text, {});
    Label10->show();
}

bool TForm1::Edit2KeyPress(QKeyEvent *event)
{
    if (event->text() != QLatin1String(" "))
        return false;
    guarded([] { Dialogs::current().message(QStringLiteral("Spaces are not allowed")); });
    return true;
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit2) {
        switch (event->type()) {
        case QEvent::FocusIn:
            Edit2Enter();
            break;
        case QEvent::FocusOut: {
            // Another window or a menu taking the keyboard is no move to another control.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Edit2Exit();
            break;
        }
        case QEvent::KeyPress:
            if (Edit2KeyPress(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Enter is the insert button's unless a button has the focus; Esc is always the delete button's.
void TForm1::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled())
            button->click();
        else
            BitBtn1Click();
        event->accept();
        return;
    case Qt::Key_Escape:
        BitBtn2Click();
        event->accept();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void TForm1::resetField()
{
    Edit2->clear();
    Edit2->setFocus();
}

void TForm1::setRegisterCounter()
{
    Label7->setText(m_registers.memory.counterText());
    Label7->adjustSize();
}

void TForm1::setLastUpdateLabel()
{
    Label9->setText(m_registers.memory.lastUpdateLabel());
    Label9->adjustSize();
}

void TForm1::selectRow(int row)
{
    if (row >= 0 && row < m_registers.table.rowCount())
        DBGrid1->setCurrentIndex(m_registers.table.index(row, 0));
}

int TForm1::currentRow() const
{
    if (m_registers.table.rowCount() == 0)
        return -1;
    const QModelIndex current = DBGrid1->currentIndex();
    // The table's cursor is always on a row while it has one.
    return current.isValid() ? current.row() : 0;
}

void TForm1::BitBtn1Click()
{
    guarded([&] {
        const Registers::Insertion result = m_registers.insert(Edit2->text(), Edit1->text());
        switch (result.refusal) {
        case Registers::Refusal::Duplicate:
            selectRow(result.row);
            Dialogs::current().message(QStringLiteral("This plot has already been added!"));
            break;
        case Registers::Refusal::TooShort:
            Dialogs::current().message(
                QStringLiteral("You must insert a CODE of at least 8 DIGITS for the plot or OPEN the communication port!"));
            break;
        case Registers::Refusal::None:
            selectRow(result.row);
            setRegisterCounter();
            setLastUpdateLabel();
            m_registers.memory.save();
            break;
        }
        resetField();
    });
}

void TForm1::BitBtn2Click()
{
    guarded([&] {
        const int row = currentRow();
        const QString plot = m_registers.table.plot(row);
        if (!Dialogs::current().confirm(QStringLiteral("Do you want to delete the plot? ") + plot + QStringLiteral(" ?"))) {
            resetField();
            return;
        }
        if (plot.isEmpty()) {
            Dialogs::current().message(QStringLiteral("No plot selected to delete"));
            resetField();
            return;
        }
        const int removed = m_registers.remove(row);
        Dialogs::current().information(QString::number(removed) + QStringLiteral(" Plot deleted, code -> ") + plot);
        setRegisterCounter();
        setLastUpdateLabel();
        m_registers.memory.save();
        resetField();
    });
}

void TForm1::LimparMemria1Click()
{
    guarded([&] {
        if (!Dialogs::current().confirm(QStringLiteral("Do you want to clear the data memory ? "))) {
            Edit2->setFocus();
            return;
        }
        m_registers.clear();
        resetField();
        Label7->setText(QStringLiteral("N\u00FAmero de registros -> 0"));
        Label7->adjustSize();
    });
}

void TForm1::Exportardados1Click()
{
    guarded([&] {
        const QString text = m_registers.memory.text();
        QString name = Dialogs::current().fileName(*SaveDialog1);
        if (name.isEmpty())
            return;
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".txt");
        name = QFileInfo(name).absoluteFilePath();
        SaveDialog1->selectFile(name);
        LineList::saveText(name, text + QStringLiteral("\r\n"));
        Dialogs::current().message(QStringLiteral("Arquivo ") + QDir::toNativeSeparators(name) + u'\r'
                                   + QString(33, u' ') + QStringLiteral("SAVE WITH SUCCESS !"));
    });
}

void TForm1::Button_OpenClick()
{
    guarded([&] {
        ComPort->open();
        Edit2->clear();
        Edit2->setFocus();
        Button_Open->setEnabled(false);
        Button1->setEnabled(true);
        Button_Settings->setEnabled(false);
    });
}

void TForm1::ComPortOpen()
{
    Button_Open->setText(QStringLiteral("--COM Open--"));
    Button1->setText(QStringLiteral("Close"));
}

// The balance may still be sending: wait a little, and refuse while bytes keep arriving.
void TForm1::Button1Click()
{
    if (m_closePending)
        return;
    m_closePending = true;
    QTimer::singleShot(closeWaitMs, this, [this] {
        m_closePending = false;
        guarded([&] {
            if (ComPort->inputCount() > 0) {
                Dialogs::current().message(QStringLiteral("TURN OFF THE SCALE BEFORE CLOSE COM1"));
                return;
            }
            ComPort->close();
            Button_Open->setEnabled(true);
            Button1->setEnabled(false);
            Button_Settings->setEnabled(true);
        });
    });
}

void TForm1::ComPortClose()
{
    Button_Open->setText(QStringLiteral("Open"));
    Button1->setText(QStringLiteral("--COM Closed--"));
}

void TForm1::Button_SettingsClick()
{
    guarded([&] { ComPort->showSetupDialog(this); });
}

void TForm1::ComPortRxChar(int)
{
    guarded([&] {
        const QString chunk = ComPort->readText(ComPort->inputCount());
        Edit1->setText(chunk.mid(1, 7));
    });
}
