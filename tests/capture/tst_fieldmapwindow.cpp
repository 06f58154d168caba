// The field map window beside tarvel's main window, on a display with a window manager.
#include "ComMainForm.h"
#include "ComPort.h"
#include "FieldMapView.h"
#include "FieldMapWindow.h"
#include "Journal.h"
#include "PseudoTerminal.h"
#include "ScriptedDialogs.h"
#include "Weighing.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using tarvel::FieldMapWindow;
using tarvel::TForm1;

namespace {

const QString fixture = QStringLiteral(FIXTURE_DIR "/fieldmap30.csv");

QString code(int plot) { return QStringLiteral("FM_PLOT_%1").arg(plot, 3, 10, QLatin1Char('0')); }

void screenshot(QWidget *window, const QString &name)
{
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    const QString path = QStringLiteral(SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
    QVERIFY(window->grab().save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

// A click as the user makes it, through the window manager when xdotool is there.
void userClick(QWidget *widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        return;
    }
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(global.x()),
                                                           QString::number(global.y()), "click", "1"}),
             0);
}

// A balance on a pseudo-terminal, the window's port opened on it, and the operator's scans:
// each plot weighed along the window's whole road, from the line's bytes to the register.
class Balance
{
public:
    explicit Balance(TForm1 &form) : m_form(form)
    {
        m_form.findChild<ComPort *>(QStringLiteral("ComPort"))->settings.port = m_pty.slaveDevice();
    }
    // The window shown where the map has room beside it, its port opened and the
    // plot-code field ready for the scanner.
    void showAndOpen()
    {
        m_form.move(20, 20);
        m_form.show();
        QVERIFY(QTest::qWaitForWindowActive(&m_form));
        QTest::mouseClick(m_form.findChild<QPushButton *>(QStringLiteral("Button_Open")), Qt::LeftButton);
        QTest::qWait(int(Weighing::quietMs) + 50);
        m_form.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setFocus();
    }
    // The bag on the pan, shown once its line is whole; then the plot's code with its Enter.
    void weigh(int plot, const QByteArray &reading)
    {
        auto *display = m_form.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QVERIFY(m_pty.write(reading + "\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(display->text(), QString::fromLatin1(reading.mid(1, 7)), 3000);
        scan(plot);
    }
    void scan(int plot)
    {
        auto *field = m_form.findChild<QLineEdit *>(QStringLiteral("Edit2"));
        QTest::keyClicks(field, code(plot));
        QTest::keyClick(field, Qt::Key_Return);
    }

private:
    TForm1 &m_form;
    PseudoTerminal m_pty;
};

} // namespace

class TestFieldMapWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The user's remembered layout and trait stay out of the tests.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    }
    void mapFollowsTheWeighing();
    void noMapWithoutPlaces();
    void suspectAsksAndIsOutlined();
    void mapBesideACentredWindow();

private:
    QTemporaryDir m_settingsDir;
};

void TestFieldMapWindow::mapFollowsTheWeighing()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TForm1 form(dir.path());
    Balance balance(form);
    balance.showAndOpen();
    auto *field = form.findChild<QLineEdit *>(QStringLiteral("Edit2"));
    QAction *open = form.findChild<QAction *>(QStringLiteral("FieldMap1"));
    QVERIFY(!open->isEnabled());

    const auto accept = [](QDialog &) { return true; };
    dialogs.fileAnswers << fixture;
    dialogs.dialogAnswers << accept;
    form.findChild<QAction *>(QStringLiteral("LoadLayout1"))->trigger();
    QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
    QVERIFY(open->isEnabled());

    QTRY_COMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_M, Qt::ControlModifier);
    FieldMapWindow *map = form.fieldMap();
    QVERIFY(map);
    QVERIFY(QTest::qWaitForWindowExposed(map));
    // Beside the main window, and the plot-code field keeps the keys.
    QTRY_VERIFY(map->frameGeometry().width() > map->width());
    QVERIFY2(!map->frameGeometry().intersects(form.frameGeometry()), "the map opened over the main window");
    QTest::qWait(200);
    QVERIFY(form.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(map->windowTitle(), QStringLiteral("Field map - trial FM24 - 0 weighed, 30 to weigh, 0 suspects"));

    auto *view = map->findChild<FieldMapView *>(QStringLiteral("Map"));
    auto *next = map->findChild<QLabel *>(QStringLiteral("NextPlot"));
    auto *info = map->findChild<QLabel *>(QStringLiteral("PlotInfo"));
    QCOMPARE(next->text(), QStringLiteral("Next: FM_PLOT_001\nrow 1, column 1"));
    QVERIFY(!view->cells()[0].fill.isValid());

    form.registers().journal.setPerson(QStringLiteral("Ana Souza"));
    const QList<std::pair<int, QByteArray>> weighings = {
        {1, "+0010.20"}, {2, "+0011.40"}, {3, "+0009.80"}, {4, "+0012.60"}, {5, "+0010.90"}, {6, "+0011.10"},
        {12, "+0008.70"}, {11, "+0010.00"}, {10, "+0011.80"}, {29, "+0010.50"}};
    for (const auto &[plot, reading] : weighings) {
        balance.weigh(plot, reading);
        // No timer between the register and the map: it is drawn anew at once.
        QVERIFY2(view->cells()[plot - 1].fill.isValid(), qPrintable(code(plot)));
        QVERIFY(view->cells()[plot - 1].marked);
    }
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(form.registers().table.rowCount(), weighings.size());
    // The file's order goes on after the last weighed plot, 29, to one without a place.
    QCOMPARE(next->text(), QStringLiteral("Next: FM_PLOT_030\nno place in the field"));
    QVERIFY(!view->cells()[6].fill.isValid());
    QVERIFY(!view->cells()[1].marked);
    // The lightest and the heaviest plot stand at the scale's ends.
    QCOMPARE(view->cells()[11].fill, QColor(0x440154));
    QCOMPARE(view->cells()[3].fill, QColor(0xfde725));
    QVERIFY(map->windowTitle().startsWith(QStringLiteral("Field map - trial FM24 - 10 weighed, 20 to weigh, 0 suspects")));
    QCOMPARE(map->findChild<QLabel *>(QStringLiteral("Legend"))->text(), QStringLiteral("8.7 to 12.6"));

    // The session's suspects are outlined and counted.
    map->model().setSuspects({3});
    QVERIFY(view->cells()[3].outlined);
    QVERIFY(map->windowTitle().contains(QStringLiteral("1 suspects")));

    // Pointing at a plot, or clicking it, shows its registers and leaves the keys where they were.
    const double side = std::min(view->width() / 6.0, view->height() / 5.0);
    const QPointF origin = QRectF(view->rect()).center() - QPointF(side * 3, side * 2.5);
    const QPoint plot2 = (origin + QPointF(side * 1.5, side * 0.5)).toPoint();
    QCOMPARE(view->cellAt(plot2), 1);
    userClick(view, plot2);
    QTRY_VERIFY2(info->text().startsWith(QStringLiteral("FM_PLOT_002 (row 1, column 2): 0011.40 at ")), qPrintable(info->text()));
    QVERIFY2(info->text().endsWith(QStringLiteral(" by Ana Souza")), qPrintable(info->text()));
    QTest::qWait(200);
    QVERIFY(form.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), field);
    balance.weigh(7, "+0010.40");
    QCOMPARE(next->text(), QStringLiteral("Next: FM_PLOT_008\nrow 2, column 2"));
    QVERIFY(view->cells()[6].marked);
    screenshot(map, QStringLiteral("field-map"));
    screenshot(&form, QStringLiteral("field-map-main-window"));

    // Saved as PNG and PDF; the PNG reads back at its size, weighed cells coloured.
    dialogs.fileAnswers << dir.filePath(QStringLiteral("map")) << dir.filePath(QStringLiteral("map.pdf"));
    auto *save = map->findChild<QPushButton *>(QStringLiteral("SaveMap1"));
    save->click();
    save->click();
    QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
    const QImage png(dir.filePath(QStringLiteral("map.png")));
    QCOMPARE(png.size(), QSize(6 * FieldMapWindow::savedCellPixels, 5 * FieldMapWindow::savedCellPixels));
    const auto centre = [](int row, int column) {
        return QPoint((column - 1) * FieldMapWindow::savedCellPixels + FieldMapWindow::savedCellPixels / 2,
                      (row - 1) * FieldMapWindow::savedCellPixels + FieldMapWindow::savedCellPixels / 2);
    };
    QCOMPARE(png.pixelColor(centre(2, 6)), QColor(0x440154));
    QCOMPARE(png.pixelColor(centre(5, 1)), QColor(Qt::white));
    QFile pdf(dir.filePath(QStringLiteral("map.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QCOMPARE(dialogs.messages().size(), 2);

    // Another layout, or none, closes the map; without one Ctrl+M opens nothing.
    form.findChild<QAction *>(QStringLiteral("CloseLayout1"))->trigger();
    QVERIFY(!form.fieldMap());
    QVERIFY(!open->isEnabled());
    QTest::keyClick(field, Qt::Key_M, Qt::ControlModifier);
    QVERIFY(!form.fieldMap());
}

void TestFieldMapWindow::noMapWithoutPlaces()
{
    QTemporaryDir dir;
    const QString layout = dir.filePath(QStringLiteral("bare.csv"));
    QFile file(layout);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plot_name,plot_number\r\nBARE_PLOT_01,1\r\nBARE_PLOT_02,2\r\n");
    file.close();
    ScriptedDialogs dialogs;
    TForm1 form(dir.path());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    dialogs.fileAnswers << layout;
    dialogs.dialogAnswers << [](QDialog &) { return true; };
    form.findChild<QAction *>(QStringLiteral("LoadLayout1"))->trigger();
    QVERIFY(form.trialPlots());
    QVERIFY(!form.findChild<QAction *>(QStringLiteral("FieldMap1"))->isEnabled());
    QTest::keyClick(form.findChild<QLineEdit *>(QStringLiteral("Edit2")), Qt::Key_M, Qt::ControlModifier);
    QVERIFY(!form.fieldMap());
}


// A weight over the trait's maximum asks in the Yes/No box; No records nothing and
// empties the field, Yes records it, notes it in the journal and outlines it on the map.
void TestFieldMapWindow::suspectAsksAndIsOutlined()
{
    // The layout remembered by the test before stays out of this one.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fieldtrials"), QStringLiteral("tarvel")).clear();
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    {
        TForm1 form(dir.path());
        Balance balance(form);
        balance.showAndOpen();
        auto *field = form.findChild<QLineEdit *>(QStringLiteral("Edit2"));
        dialogs.fileAnswers << fixture;
        dialogs.dialogAnswers << [](QDialog &) { return true; };
        form.findChild<QAction *>(QStringLiteral("LoadLayout1"))->trigger();
        dialogs.dialogAnswers << [](QDialog &d) {
            static_cast<QInputDialog &>(d).setTextValue(QStringLiteral("grain weight - kg|CO_321:0001234"));
            return true;
        };
        form.findChild<QAction *>(QStringLiteral("TraitName1"))->trigger();
        dialogs.dialogAnswers << [](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("maximum"))->setText(QStringLiteral("20"));
            d.findChild<QDoubleSpinBox *>(QStringLiteral("deviations"))->setValue(4);
            return true;
        };
        form.findChild<QAction *>(QStringLiteral("WeightChecks1"))->trigger();
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
        QTest::keyClick(field, Qt::Key_M, Qt::ControlModifier);
        FieldMapWindow *map = form.fieldMap();
        QVERIFY(map && QTest::qWaitForWindowExposed(map));
        auto *view = map->findChild<FieldMapView *>(QStringLiteral("Map"));

        balance.weigh(1, "+0010.20");
        balance.weigh(2, "+0025.00");
        const QString question = QStringLiteral("Plot FM_PLOT_002 weighs 0025.00, over the trait's maximum of 20 kg "
                                                "(the trial's median is 10.2 kg). Record it?");
        QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::Confirm), QStringList{question});
        QCOMPARE(form.registers().table.rowCount(), 1);
        QVERIFY(field->text().isEmpty());
        QVERIFY(!view->cells()[1].fill.isValid());

        // The bag still on the pan, the plot scanned again.
        dialogs.confirmAnswers << true;
        balance.scan(2);
        QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::Confirm), (QStringList{question, question}));
        QCOMPARE(form.registers().table.rowCount(), 2);
        QCOMPARE(form.registers().journal.entries().constLast()[JournalEntry::Detail], Journal::suspectNote);
        QVERIFY(view->cells()[1].outlined);
        QVERIFY(!view->cells()[0].outlined);
        QVERIFY(map->windowTitle().contains(QStringLiteral("2 weighed, 28 to weigh, 1 suspects")));
        QVERIFY(dialogs.messages().isEmpty());
        screenshot(map, QStringLiteral("field-map-suspect"));
    }
    // The journal keeps the suspect across a restart.
    TForm1 again(dir.path());
    QTRY_VERIFY(again.trialPlots());
    again.findChild<QAction *>(QStringLiteral("FieldMap1"))->trigger();
    QVERIFY(again.fieldMap());
    QCOMPARE(again.fieldMap()->model().suspectCount(), 1);
    QVERIFY(again.fieldMap()->model().plots()[1].suspect);
}

// The main window in the middle of the screen, where no side has room for the map:
// the map still opens beside it, on the same screen, and names the next plot whole
// however long its code.
void TestFieldMapWindow::mapBesideACentredWindow()
{
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fieldtrials"), QStringLiteral("tarvel")).clear();
    QTemporaryDir dir;
    const QString layout = dir.filePath(QStringLiteral("long.csv"));
    QFile file(layout);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plot_name,plot_number,row_number,col_number\r\n");
    for (int plot = 1; plot <= 6; ++plot)
        file.write(QStringLiteral("Trial2026_Namulonge_Set1_rep1_block4_plot%1,%1,%2,%3\r\n")
                       .arg(plot).arg((plot - 1) / 3 + 1).arg((plot - 1) % 3 + 1).toUtf8());
    file.close();
    ScriptedDialogs dialogs;
    TForm1 form(dir.path());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QRect screen = form.screen()->availableGeometry();
    form.move(screen.center().x() - form.frameGeometry().width() / 2, screen.top() + 40);
    QTRY_VERIFY(std::abs(form.frameGeometry().center().x() - screen.center().x()) < 10);
    dialogs.fileAnswers << layout;
    dialogs.dialogAnswers << [](QDialog &) { return true; };
    form.findChild<QAction *>(QStringLiteral("LoadLayout1"))->trigger();
    QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
    form.findChild<QAction *>(QStringLiteral("FieldMap1"))->trigger();
    FieldMapWindow *map = form.fieldMap();
    QVERIFY(map && QTest::qWaitForWindowExposed(map));
    QTRY_VERIFY(map->frameGeometry().width() > map->width());
    QTest::qWait(200);
    QVERIFY2(!map->frameGeometry().intersects(form.frameGeometry()), "the map covers the main window");
    QVERIFY(screen.contains(map->frameGeometry()));
    QVERIFY(screen.contains(form.frameGeometry()));

    auto *next = map->findChild<QLabel *>(QStringLiteral("NextPlot"));
    QCOMPARE(next->text(), QStringLiteral("Next: Trial2026_Namulonge_Set1_rep1_block4_plot1\nrow 1, column 1"));
    for (const QString &word : next->text().split(QRegularExpression(QStringLiteral("\\s+"))))
        QVERIFY2(QFontMetrics(next->font()).horizontalAdvance(word) <= next->contentsRect().width(), qPrintable(word));
    QVERIFY(next->height() >= next->heightForWidth(next->width()));
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    QVERIFY(form.screen()->grabWindow(0).save(QStringLiteral(SCREENSHOT_DIR "/field-map-beside-centred.png")));
}

QTEST_MAIN(TestFieldMapWindow)
#include "tst_fieldmapwindow.moc"
