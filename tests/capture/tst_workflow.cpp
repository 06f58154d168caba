#include "ComLed.h"
#include "ComMainForm.h"
#include "BalanceFormat.h"
#include "ComPort.h"
#include "Journal.h"
#include "LineList.h"
#include "PseudoTerminal.h"
#include "ScriptedDialogs.h"
#include "SessionEndQuery.h"
#include "SetupDialog.h"
#include "Unt_Shimadzu.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <functional>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

using tarvel::TForm1;
using tarvel::TForm2;
using tarvel::SetupDialog;

using Kind = ScriptedDialogs::Kind;

namespace {

// The capture window on a folder of its own, its port on a fresh pseudo-terminal.
struct Bench
{
    Bench() { start(); }

    void start()
    {
        form = std::make_unique<TForm1>(dir.path());
        form->findChild<ComPort *>("ComPort")->settings.port = pty->slaveDevice();
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    template <typename T = QWidget>
    T *get(const char *name) const
    {
        T *child = form->findChild<T *>(QString::fromLatin1(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    QPushButton *button(const char *name) const { return get<QPushButton>(name); }
    QLineEdit *edit2() const { return get<QLineEdit>("Edit2"); }
    QString weight() const { return get<QLineEdit>("Edit1")->text(); }

    // Enabled state of open, close and settings, with the captions of the first two.
    QString buttonStates() const
    {
        const auto state = [&](const char *name) {
            return button(name)->text() + (button(name)->isEnabled() ? " on" : " off");
        };
        return state("Button_Open") + ", " + state("Button1") + ", settings" + (button("Button_Settings")->isEnabled() ? " on" : " off");
    }

    // Sends one burst and waits until the display changes to what it should show.
    void receive(const QByteArray &burst, const QString &shown)
    {
        get<QLineEdit>("Edit1")->setText("-");
        QVERIFY(pty->write(burst));
        QTRY_COMPARE_WITH_TIMEOUT(weight(), shown, 3000);
    }

    // The balance then quiet for a moment, as a station's is while the operator reaches for a bag:
    // what comes next starts a line, not the tail of one under way.
    void clickOpen()
    {
        QTest::mouseClick(button("Button_Open"), Qt::LeftButton);
        QTest::qWait(int(Weighing::quietMs) + 50);
    }

    QString words() const { return get<QLabel>("WeightWords")->text(); }

    // The station's set-up as tarvel.ini keeps it, read by the window now.
    void setUp(const QVariantMap &values)
    {
        const QString ini = dir.filePath("setup.ini");
        {
            QSettings store(ini, QSettings::IniFormat);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                store.setValue(it.key(), it.value());
        }
        form->keepSetupIn(std::make_unique<QSettings>(ini, QSettings::IniFormat));
    }

    // A code as a scanner types it, with its Enter.
    void scan(const QString &code)
    {
        QTest::keyClicks(edit2(), code);
        QTest::keyClick(edit2(), Qt::Key_Return);
    }
    QString lastRegister() const { return LineList::load(dir.filePath("memoria.txt")).last(); }

    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<PseudoTerminal> pty = std::make_unique<PseudoTerminal>();
    std::unique_ptr<TForm1> form;
};

// scale-sim on a pseudo-terminal of its own, with the options given.
struct Sim
{
    explicit Sim(const QStringList &options)
    {
        process.start(QStringLiteral(SCALE_SIM), options + QStringList{"-q"});
        if (process.waitForReadyRead(5000))
            device = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~Sim()
    {
        resume();
        process.kill();
        process.waitForFinished();
    }
    // The balance's output stops and the line stays: a cable out at the balance's end.
    void pause() { ::kill(pid_t(process.processId()), SIGSTOP); }
    void resume() { ::kill(pid_t(process.processId()), SIGCONT); }
    void pressPrintKey() { process.write("\n"); }
    // With --pan: a bag of this weight put on, or 0 for the pan emptied.
    void put(const QByteArray &weight) { process.write(weight + "\n"); }

    QProcess process;
    QString device;
};

} // namespace

class TestWorkflow : public QObject
{
    Q_OBJECT

private slots:
    void openShowsEachBurstAndCloses()
    {
        Bench b;
        b.edit2()->setText("GONE");
        b.clickOpen();
        QVERIFY(b.dialogs.shown.isEmpty());
        QCOMPARE(b.buttonStates(), QStringLiteral("--COM Open-- off, Close on, settings off"));
        QVERIFY(b.edit2()->hasFocus());
        QVERIFY(b.edit2()->text().isEmpty());
        QVERIFY(!b.get<QLabel>("Label10")->isVisible());

        b.receive("\x02" "0012.345X", "0012.34");
        b.receive("\x02" "12.5", "12.5");
        b.receive("\x02", "");
        b.receive(QByteArray("\x02" "1\0" "2\x80\xff", 6), QStringLiteral("12\u20AC\u00FF"));
        // A reading split over two bursts: each is cut on its own.
        b.receive("\x02" "00", "00");
        b.receive("12.34", "2.34");

        QTest::mouseClick(b.button("Button1"), Qt::LeftButton);
        QTRY_COMPARE(b.buttonStates(), QStringLiteral("Open on, --COM Closed-- off, settings on"));
        QVERIFY(b.dialogs.shown.isEmpty());
        // A closed port's last reading is no weight for the next plot.
        QCOMPARE(b.weight(), QStringLiteral("|........|"));

        b.clickOpen();
        QCOMPARE(b.buttonStates(), QStringLiteral("--COM Open-- off, Close on, settings off"));
    }

    void closeIsRefusedWhileTheBalanceSends()
    {
        Bench b;
        b.clickOpen();
        // Faster than the window reads, so bytes always wait, as with a balance left on.
        QTimer balance;
        QObject::connect(&balance, &QTimer::timeout, [&] { b.pty->write(QByteArray(64, '\x02') + "0001.00"); });
        balance.start(10);

        QTest::mouseClick(b.button("Button1"), Qt::LeftButton);
        QTRY_COMPARE(b.dialogs.messages(), QStringList{"TURN OFF THE SCALE BEFORE CLOSE COM1"});
        QCOMPARE(b.buttonStates(), QStringLiteral("--COM Open-- off, Close on, settings off"));

        // Once the balance stops, a close goes through (a click while its last
        // bytes were still on the line may be refused once more).
        balance.stop();
        const auto closeIfIdle = [&] {
            if (b.button("Button1")->isEnabled() && b.dialogs.messages().size() < 20)
                QTest::mouseClick(b.button("Button1"), Qt::LeftButton);
            return b.buttonStates() == QStringLiteral("Open on, --COM Closed-- off, settings on");
        };
        QTRY_VERIFY_WITH_TIMEOUT(closeIfIdle(), 10000);
    }

    // A pulled cable: the port closes as the close command would, and no register
    // takes the last reading of a balance that is gone.
    void deviceVanishingWhileOpen()
    {
        Bench b;
        b.clickOpen();
        b.receive("\x02" "0012.34", "0012.34");
        // Half a scan in the field when the cable goes: nothing of it is left to glue the next scan to.
        QTest::keyClicks(b.edit2(), "SLV-MLT-3");
        b.pty->close();
        QTRY_COMPARE(b.buttonStates(), QStringLiteral("Open on, --COM Closed-- off, settings on"));
        QVERIFY(b.edit2()->text().isEmpty());
        QVERIFY(b.edit2()->hasFocus());
        QCOMPARE(b.weight(), QStringLiteral("|........|"));
        QVERIFY(!b.get<ComLed>("ComLed6")->isLit());
        QCOMPARE(b.dialogs.errors().size(), 1);
        // The system's own reason: the device is gone, not an error left over from an earlier call.
        QCOMPARE(b.dialogs.errors().first(),
                 QStringLiteral("The com port %1 stopped answering (%2)").arg(b.pty->slaveDevice(), qt_error_string(ENOENT)));

        // Open again on a balance that is back.
        b.pty = std::make_unique<PseudoTerminal>();
        b.form->findChild<ComPort *>("ComPort")->settings.port = b.pty->slaveDevice();
        b.clickOpen();
        QCOMPARE(b.buttonStates(), QStringLiteral("--COM Open-- off, Close on, settings off"));
        b.receive("\x02" "0001.50", "0001.50");
    }

    // What the setup dialog shows and what OK hands over is what the line is set to at the next open.
    void settingsReachThePortThroughTheDialog_data()
    {
        QTest::addColumn<QStringList>("choices"); // baud rate, data bits, stop bits, parity, flow control
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        QTest::newRow("the balance's defaults") << QStringList() << "OK" << "2400 8N1 none";
        QTest::newRow("all changed") << QStringList{"9600", "7", "2", "Even", "Hardware"} << "OK" << "9600 7E2 hardware";
        QTest::newRow("odd parity, software flow") << QStringList{"4800", "8", "1", "Odd", "Software"} << "OK"
                                                   << "4800 8O1 software";
        QTest::newRow("cancelled") << QStringList{"9600", "7", "2", "Even", "Hardware"} << "Cancel" << "2400 8N1 none";
    }

    void settingsReachThePortThroughTheDialog()
    {
        QFETCH(QStringList, choices);
        QFETCH(QString, button);
        QFETCH(QString, line);
        ScriptedDialogs dialogs;
        QTemporaryDir dir;
        PseudoTerminal pty;
        TForm1 form(dir.path());
        form.show();
        // Held from before the port takes the line for itself, to read its settings.
        const int watch = ::open(QFile::encodeName(pty.slaveDevice()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        QVERIFY(watch >= 0);
        auto closeWatch = qScopeGuard([&] { ::close(watch); });

        // Shown: what the port holds; answered with the device and then the choices.
        const auto answer = [&](const QStringList &lists, const QString &press) {
            QStringList shown;
            QTimer::singleShot(0, [&, lists, press] {
                auto *dialog = qobject_cast<SetupDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                const QList<QComboBox *> boxes{dialog->baudRateBox(), dialog->dataBitsBox(), dialog->stopBitsBox(),
                                               dialog->parityBox(), dialog->flowControlBox()};
                shown << dialog->portBox()->currentText();
                for (QComboBox *box : boxes)
                    shown << box->currentText();
                dialog->portBox()->setEditText(pty.slaveDevice());
                for (qsizetype i = 0; i < lists.size(); ++i)
                    boxes[i]->setCurrentText(lists[i]);
                QTest::mouseClick(dialog->findChild<QPushButton *>(press), Qt::LeftButton);
            });
            QTest::mouseClick(form.findChild<QPushButton *>("Button_Settings"), Qt::LeftButton);
            return shown;
        };
        QCOMPARE(answer({}, "OK"), (QStringList{"COM1", "2400", "8", "1", "None", "None"}));
        if (!choices.isEmpty())
            answer(choices, button);

        QTest::mouseClick(form.findChild<QPushButton *>("Button_Open"), Qt::LeftButton);
        QCOMPARE(dialogs.errors(), QStringList());
        termios tio{};
        QCOMPARE(tcgetattr(watch, &tio), 0);
        const QMap<speed_t, QString> speeds{{B2400, "2400"}, {B4800, "4800"}, {B9600, "9600"}};
        const QString flow = (tio.c_cflag & CRTSCTS) ? "hardware" : (tio.c_iflag & (IXON | IXOFF)) ? "software" : "none";
        // A pseudo-terminal keeps 8 bits without parity whatever it is asked, so
        // those two are read from what the port was handed.
        const PortSettings handed = form.findChild<ComPort *>("ComPort")->settings;
        const QMap<int, QString> parities{{QSerialPort::NoParity, "N"}, {QSerialPort::EvenParity, "E"},
                                          {QSerialPort::OddParity, "O"}};
        QCOMPARE(speeds.value(cfgetospeed(&tio), "?") + " " + QString::number(handed.dataBits)
                     + parities.value(handed.parity, "?") + ((tio.c_cflag & CSTOPB) ? "2" : "1") + " " + flow,
                 line);
    }

    void weighInsertDeleteAndRestart()
    {
        Bench b;
        b.clickOpen();
        const QStringList codes{"PLOT0001", "PLOT0002", "PLOT0003"};
        const QStringList weights{"0010.50", "0020.75", "0031.00"};
        for (int i = 0; i < codes.size(); ++i) {
            b.receive("\x02" + weights[i].toLatin1() + "\r\n", weights[i]);
            QTest::keyClicks(b.edit2(), codes[i].toLower());
            QTest::keyClick(b.edit2(), Qt::Key_Return);
        }
        QVERIFY(b.dialogs.shown.isEmpty());
        QCOMPARE(b.get<QLabel>("Label7")->text(), QStringLiteral("Number of registers -> 3"));

        auto *grid = b.get<QTableView>("DBGrid1");
        grid->setCurrentIndex(grid->model()->index(1, 0));
        b.dialogs.confirmAnswers = {true};
        QTest::keyClick(b.edit2(), Qt::Key_Escape);
        QCOMPARE(b.dialogs.texts(Kind::Information), QStringList{"1 Plot deleted, code -> PLOT0002"});

        QTest::mouseClick(b.button("Button1"), Qt::LeftButton);
        QTRY_VERIFY(b.button("Button_Open")->isEnabled());
        QVERIFY(b.form->close());
        b.form.reset();

        b.dialogs.clear();
        b.start();
        QVERIFY(b.dialogs.shown.isEmpty());
        grid = b.get<QTableView>("DBGrid1");
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("PLOT0001"));
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("0010.50"));
        QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("PLOT0003"));
        QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("0031.00"));
        QCOMPARE(b.get<QLabel>("Label7")->text(), QStringLiteral("Number of registers -> 2"));
    }

    // A shutdown or log-off asks both capture windows, shown or not, like a close.
    void sessionEndWritesTheRegisterOrRefusesTheLogoff_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("writable");
        for (const QString window : {"main", "typed-weight"}) {
            QTest::addRow("%s window", qPrintable(window)) << window << true;
            QTest::addRow("%s window, file cannot be written", qPrintable(window)) << window << false;
        }
    }

    void sessionEndWritesTheRegisterOrRefusesTheLogoff()
    {
        QFETCH(QString, window);
        QFETCH(bool, writable);
        auto *manager = qApp->findChild<QSessionManager *>();
        if (!manager)
            QSKIP("this platform has no session manager");

        ScriptedDialogs dialogs;
        QTemporaryDir dir;
        std::unique_ptr<QWidget> form;
        QString file;
        QString kept;
        // First starts: nothing is in a file until something writes it.
        if (window == "main") {
            form = std::make_unique<TForm1>(dir.path());
            file = dir.filePath("memoria.txt");
            kept = "  ----------------- DATA STORAGE SYSTEM FOR ELECTRONIC SCALES ----------------- ";
        } else {
            auto typed = std::make_unique<TForm2>(dir.path() + u'/');
            typed->Memo1->appendPlainText("typed by hand");
            file = typed->memoryPath();
            kept = "typed by hand";
            form = std::move(typed);
        }
        QVERIFY(!QFileInfo::exists(file));
        if (!writable)
            QVERIFY(QDir().mkdir(file));
        QSignalSpy refused(form->findChild<SessionEndQuery *>(), &SessionEndQuery::logoffRefused);

        emit qApp->commitDataRequest(*manager);
        if (writable) {
            QCOMPARE(refused.count(), 0);
            QCOMPARE(dialogs.errors(), QStringList());
            QVERIFY(LineList::load(file).contains(kept));
        } else {
            QCOMPARE(refused.count(), 1);
            QCOMPARE(dialogs.errors().size(), 1);
            QVERIFY2(dialogs.errors().first().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(file)),
                     qPrintable(dialogs.errors().first()));
            QVERIFY(QDir().rmdir(file));
        }
    }

    // The whole window against scale-sim speaking each maker's layout: a negative
    // reading with decimals and unit reaches the display and memoria.txt, unstable
    // readings are refused while they move, and Automatic names the family.
    void everyFormatThroughScaleSim_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("chosen"); // the window's format
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("kept");
        for (const BalanceFormatInfo &f : BalanceFormats::all()) {
            const QString key = QString::fromLatin1(f.key);
            if (f.format == BalanceFormat::Automatic)
                continue;
            if (f.format == BalanceFormat::Classic) {
                QTest::newRow("classic") << key << key << "001.250" << "001.250";
                continue;
            }
            QTest::addRow("%s", f.key) << key << key << "-1.250 kg" << "-1.250kg";
            QTest::addRow("%s, automatic", f.key) << key << "auto" << "-1.250 kg" << "-1.250kg";
        }
    }

    void everyFormatThroughScaleSim()
    {
        QFETCH(QString, format);
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        QFETCH(QString, kept);
        const BalanceFormatInfo &info = BalanceFormats::info(*BalanceFormats::byKey(format));

        QProcess sim;
        sim.start(QStringLiteral(SCALE_SIM), {"-f", format, "-w", "-1.25", "-d", "3", "-U", "kg", "-u", "2", "-i", "250", "-q"});
        QVERIFY(sim.waitForReadyRead(5000));
        const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
        auto stop = qScopeGuard([&] {
            sim.kill();
            sim.waitForFinished();
        });

        Bench b;
        const QString ini = b.dir.filePath("setup.ini");
        {
            QSettings store(ini, QSettings::IniFormat);
            store.setValue("serial/port", device);
            store.setValue("balance/format", chosen);
            // A tared container's minus is a weight at this station.
            store.setValue("balance/emptyPan", -10);
        }
        b.form->keepSetupIn(std::make_unique<QSettings>(ini, QSettings::IniFormat));
        b.clickOpen();
        QCOMPARE(b.dialogs.errors(), QStringList());
        using State = BalanceReading::State;

        if (info.reportsStability && info.format != BalanceFormat::Adam) {
            QTRY_COMPARE_WITH_TIMEOUT(b.form->reading().state, State::Unstable, 5000);
            QTest::keyClicks(b.edit2(), "MOVING01");
            QTest::keyClick(b.edit2(), Qt::Key_Return);
            QCOMPARE(b.dialogs.messages().size(), 1);
            QVERIFY(b.dialogs.messages().first().startsWith("The weight is not stable yet"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(b.weight(), shown, 5000);
        QTest::keyClicks(b.edit2(), "PLOT0001");
        QTest::keyClick(b.edit2(), Qt::Key_Return);
        QCOMPARE(b.get<QTableView>("DBGrid1")->model()->rowCount(), 1);
        QCOMPARE(LineList::load(b.dir.filePath("memoria.txt")).last(), RegisterMemory::registerLine("PLOT0001", kept));
        if (chosen == "auto")
            QCOMPARE(b.get<QStatusBar>("StatusBar1")->currentMessage(), "Balance format found: " + info.name);
    }

    // A slow line: the first reading after opening is whole, never a piece of it.
    void slowLinesArriveWhole_data()
    {
        QTest::addColumn<int>("baud");
        for (const int baud : {110, 300, 600, 1200})
            QTest::addRow("%d baud", baud) << baud;
    }

    void slowLinesArriveWhole()
    {
        QFETCH(int, baud);
        Sim sim({"-b", QString::number(baud), "-p", "-i", "1500", "-w", "12.34,23.45"});
        QVERIFY(!sim.device.isEmpty());
        Bench b;
        b.setUp({{"serial/port", sim.device}, {"serial/baudRate", baud}});
        QStringList shown;
        connect(b.get<QLineEdit>("Edit1"), &QLineEdit::textChanged, this, [&](const QString &text) { shown << text; });
        b.clickOpen();
        // Two readings in turn, so each shows as a change of the display.
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 2, 8000);
        for (const QString &text : shown)
            QVERIFY2(text == u"0012.34" || text == u"0023.45", qPrintable(shown.join(u'|')));
        b.scan("PLOT0001");
        QCOMPARE(b.lastRegister(), RegisterMemory::registerLine("PLOT0001", shown.last()));
    }

    // A balance's pace is learned: one sending every 300 ms is a stream, goes old
    // when it stops, and a bag left on it is not the next plot's.
    void aStreamAndTheBagLeftOnIt()
    {
        Sim sim({"-f", "and", "-i", "300", "-w", "150"});
        Bench b;
        b.setUp({{"serial/port", sim.device}, {"balance/format", "and"}});
        b.clickOpen();
        QTRY_COMPARE_WITH_TIMEOUT(b.weight(), QStringLiteral("150.00 g"), 3000);
        QTest::qWait(1000);
        b.scan("PLOT0001");
        QCOMPARE(b.lastRegister(), RegisterMemory::registerLine("PLOT0001", "150.00g"));
        QCOMPARE(b.words(), QStringLiteral("recorded"));
        QTest::qWait(700);
        QCOMPARE(b.words(), QStringLiteral("recorded"));
        b.scan("PLOT0002");
        QCOMPARE(b.dialogs.messages(), QStringList{"The pan has not been emptied since plot PLOT0001: take the bag off, "
                                                   "then put the next one on."});
        QCOMPARE(b.get<QLineEdit>("Edit1")->palette().color(QPalette::Text), QColor(128, 128, 128));

        sim.pause();
        QTRY_COMPARE_WITH_TIMEOUT(b.words(), QStringLiteral("old"), 4000);
        b.scan("PLOT0002");
        QCOMPARE(b.dialogs.messages().size(), 2);
        QVERIFY2(b.dialogs.messages().last().startsWith("The balance stopped sending 2 seconds ago"), qPrintable(b.dialogs.messages().last()));
        // The port is still open: the words are not about opening it.
        QVERIFY(b.button("Button1")->isEnabled());
    }

    // A bag is weighed once: a bag left on a streaming balance, drifting, touched or
    // wobbling, is refused for the next plot until the pan has shown empty; then a
    // bag of the same weight is recorded with no question.
    void aBagLeftOnIsRefusedUntilThePanEmpties_data()
    {
        QTest::addColumn<QStringList>("habit");
        QTest::newRow("drifting") << QStringList{"--drift", "3"};
        QTest::newRow("touched") << QStringList{"--touch", "8"};
        QTest::newRow("wobbling") << QStringList{"--wobble", "4"};
    }

    void aBagLeftOnIsRefusedUntilThePanEmpties()
    {
        QFETCH(QStringList, habit);
        Sim sim(QStringList{"-f", "and", "-i", "100", "-U", "kg", "--pan"} + habit);
        QVERIFY(!sim.device.isEmpty());
        Bench b;
        // Any reading may be taken, a touch's unstable one too: only the interlock refuses.
        b.setUp({{"serial/port", sim.device}, {"balance/format", "and"}, {"balance/stableOnly", false}});
        b.clickOpen();
        QTRY_COMPARE_WITH_TIMEOUT(b.weight(), QStringLiteral("0.00 kg"), 5000);
        sim.put("12.34");
        QTRY_COMPARE_WITH_TIMEOUT(b.weight(), QStringLiteral("12.34 kg"), 5000);
        // The first bag of an empty memory needs no empty pan before it.
        b.scan("PLOT0001");
        QCOMPARE(b.dialogs.shown.size(), 0);
        QVERIFY2(b.lastRegister().startsWith(RegisterMemory::registerLine("PLOT0001", "12.3")), qPrintable(b.lastRegister()));

        // A second and more of the bag's habits.
        QTest::qWait(1200);
        b.scan("PLOT0002");
        QCOMPARE(b.dialogs.messages(), QStringList{"The pan has not been emptied since plot PLOT0001: take the bag off, "
                                                   "then put the next one on."});
        QCOMPARE(b.words(), QStringLiteral("recorded"));

        sim.put("0");
        QTRY_COMPARE_WITH_TIMEOUT(b.weight(), QStringLiteral("0.00 kg"), 5000);
        sim.put("12.34");
        QTRY_COMPARE_WITH_TIMEOUT(b.weight(), QStringLiteral("12.34 kg"), 5000);
        b.scan("PLOT0002");
        QCOMPARE(b.dialogs.shown.size(), 1);
        QVERIFY2(b.lastRegister().startsWith(RegisterMemory::registerLine("PLOT0002", "12.3")), qPrintable(b.lastRegister()));
    }

    // A balance switched to another speed mid-stream: the display shows its noise in
    // red, and Enter names the speed and parity, not the cable.
    void anotherSpeedIsNamed()
    {
        Sim sim({"-f", "and", "-i", "100", "-U", "kg", "-w", "0", "--switch-baud", "1500:4800"});
        QVERIFY(!sim.device.isEmpty());
        Bench b;
        b.setUp({{"serial/port", sim.device}, {"balance/format", "and"}});
        b.clickOpen();
        QTRY_COMPARE_WITH_TIMEOUT(b.weight(), QStringLiteral("0.00 kg"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(b.get<QLineEdit>("Edit1")->palette().color(QPalette::Text), QColor(255, 64, 64), 8000);
        QCOMPARE(b.words(), QString());
        b.scan("PLOT0001");
        QCOMPARE(b.dialogs.messages().size(), 1);
        const QString said = b.dialogs.messages().first();
        QVERIFY2(said.startsWith("The balance's bytes do not read as a weight (") && said.contains("Check the port's speed (2400 baud) and parity (none)"),
                 qPrintable(said));
    }

    // A send-on-stable balance worked at a 4 s pace: one reading per settled bag, and
    // nothing more; the bag scanned 10 s after it settled is recorded.
    void sendOnStableAtACrewsPace()
    {
        // 8.70 settles at 4 s; the same weight sends nothing more until 9.10 at 16 s.
        Sim sim({"-f", "and", "-t", "-i", "4000", "-U", "kg", "-w", "8.70,8.70,8.70,9.10"});
        QVERIFY(!sim.device.isEmpty());
        Bench b;
        b.setUp({{"serial/port", sim.device}, {"balance/format", "and"}});
        b.clickOpen();
        QTRY_COMPARE_WITH_TIMEOUT(b.weight(), QStringLiteral("8.70 kg"), 8000);
        QTest::qWait(10'000);
        QCOMPARE(b.words(), QString());
        b.scan("PLOT0001");
        QCOMPARE(b.dialogs.shown.size(), 0);
        QCOMPARE(b.lastRegister(), RegisterMemory::registerLine("PLOT0001", "8.70kg"));
    }

    // The readings only a print key or a settled pan sends stay current, and an equal
    // one for the next plot asks first.
    void printKeyAndSendOnStable()
    {
        {
            Sim sim({"-f", "and", "-k", "-w", "150"});
            Bench b;
            b.setUp({{"serial/port", sim.device}, {"balance/format", "and"}});
            b.clickOpen();
            QCOMPARE(b.words(), QStringLiteral("waiting for the balance"));
            sim.pressPrintKey();
            QTRY_COMPARE_WITH_TIMEOUT(b.weight(), QStringLiteral("150.00 g"), 3000);
            b.scan("PLOT0001");
            b.scan("PLOT0002");
            QCOMPARE(b.dialogs.messages(), QStringList{"No new weight has arrived since plot PLOT0001, so nothing was recorded. "
                                                       "Put the next bag on and press the balance's print key again."});
            QVERIFY(b.edit2()->text().isEmpty());
            sim.pressPrintKey();
            QTRY_COMPARE_WITH_TIMEOUT(b.words(), QString(), 3000);
            b.scan("PLOT0002");
            QCOMPARE(b.dialogs.texts(Kind::Confirm), QStringList{"The balance shows 150.00 g, the same as plot PLOT0001, "
                                                                 "and has shown nothing else since. Is this a new bag?"});
            QCOMPARE(b.form->registers().table.rowCount(), 1);
            b.dialogs.confirmAnswers << true;
            b.scan("PLOT0002");
            QCOMPARE(b.lastRegister(), RegisterMemory::registerLine("PLOT0002", "150.00g"));
        }
        // Send-on-stable: an empty pan while the port opens, then 150 (lifted and put
        // back, which sends nothing), then 250.
        Sim sim({"-f", "and", "-t", "-i", "700", "-w", "0,0,0,0,0,0,150,150,0,150,250,250,250,250,250"});
        Bench b;
        b.setUp({{"serial/port", sim.device}, {"balance/format", "and"}});
        b.clickOpen();
        QTRY_COMPARE_WITH_TIMEOUT(b.weight(), QStringLiteral("150.00 g"), 8000);
        QTest::qWait(2200);
        QCOMPARE(b.words(), QString());
        b.scan("PLOT0001");
        QCOMPARE(b.lastRegister(), RegisterMemory::registerLine("PLOT0001", "150.00g"));
        QTRY_COMPARE_WITH_TIMEOUT(b.weight(), QStringLiteral("250.00 g"), 5000);
        b.scan("PLOT0002");
        QCOMPARE(b.lastRegister(), RegisterMemory::registerLine("PLOT0002", "250.00g"));
        QVERIFY(b.dialogs.shown.isEmpty());
    }

    // An empty pan, printable noise and a scanner's repeated read: refused, saying why.
    void noWeightForThePlot_data()
    {
        QTest::addColumn<QStringList>("sim"); // empty: noise written on the line
        QTest::addColumn<QVariantMap>("setup");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty pan, A&D")
            << QStringList{"-f", "and", "-i", "300", "-w", "0"} << QVariantMap{{"balance/format", "and"}} << "0.00 g" << "PLOT0001"
            << "The balance shows 0.00 g: the pan is empty (at or under 0), so nothing was recorded. "
               "Put the bag on the balance and scan the plot again.";
        QTest::newRow("empty pan, characters 2 to 8")
            << QStringList{"-i", "300", "-w", "0"} << QVariantMap() << "0000.00" << "PLOT0001"
            << "The balance shows 0000.00: the pan is empty (at or under 0), so nothing was recorded. "
               "Put the bag on the balance and scan the plot again.";
        QTest::newRow("under the station's limit")
            << QStringList{"-f", "and", "-i", "300", "-w", "0.4"} << QVariantMap{{"balance/format", "and"}, {"balance/emptyPan", 0.5}}
            << "0.40 g" << "PLOT0001"
            << "The balance shows 0.40 g: the pan is empty (at or under 0.5), so nothing was recorded. "
               "Put the bag on the balance and scan the plot again.";
        QTest::newRow("printable noise")
            << QStringList() << QVariantMap() << "Z*j" << "PLOT0001"
            << "The balance's bytes do not read as a weight (Z*j), so nothing was recorded. Check the port's speed "
               "(2400 baud) and parity (none) and the balance format (\"Characters 2 to 8\") in the settings.";
        QTest::newRow("a triple read")
            << QStringList{"-i", "300", "-w", "12.34"} << QVariantMap() << "0012.34" << "PLOTC003PLOTC003PLOTC003"
            << "The label was read more than once: PLOTC003PLOTC003PLOTC003 is PLOTC003 repeated, so nothing was recorded. "
               "Scan the plot again.";
    }

    void noWeightForThePlot()
    {
        QFETCH(QStringList, sim);
        QFETCH(QVariantMap, setup);
        QFETCH(QString, shown);
        QFETCH(QString, code);
        QFETCH(QString, message);
        std::unique_ptr<Sim> balance;
        Bench b;
        if (!sim.isEmpty()) {
            balance = std::make_unique<Sim>(sim);
            setup.insert("serial/port", balance->device);
        }
        b.setUp(setup);
        b.clickOpen();
        // A 4800-baud balance read at 2400: bursts of printable bytes and no line end.
        QTimer noise;
        connect(&noise, &QTimer::timeout, [&] { b.pty->write("HZ*j"); });
        if (sim.isEmpty())
            noise.start(400);
        QTRY_COMPARE_WITH_TIMEOUT(b.weight(), shown, 3000);
        if (sim.isEmpty())
            QCOMPARE(b.get<QLineEdit>("Edit1")->palette().color(QPalette::Text), QColor(255, 64, 64));
        b.scan(code);
        QCOMPARE(b.dialogs.messages(), QStringList{message});
        QCOMPARE(b.form->registers().table.rowCount(), 0);
        QVERIFY(b.edit2()->text().isEmpty());
    }

    // "Ask the balance on Enter": the request goes out, the answer is recorded for
    // the code, a second Enter meanwhile records nothing, and silence ends in a message.
    void askTheBalanceOnEnter_data()
    {
        QTest::addColumn<QString>("format");
        for (const BalanceFormatInfo &f : BalanceFormats::all()) {
            if (!f.stableRequest.isEmpty())
                QTest::addRow("%s", f.key) << QString::fromLatin1(f.key);
        }
        QTest::addRow("nobody answers") << QString();
    }

    void askTheBalanceOnEnter()
    {
        QFETCH(QString, format);
        QProcess sim;
        QString device;
        auto stop = qScopeGuard([&] {
            sim.kill();
            sim.waitForFinished();
        });
        if (!format.isEmpty()) {
            sim.start(QStringLiteral(SCALE_SIM), {"-f", format, "-a", "-w", "2.5,3", "-U", "g", "-q"});
            QVERIFY(sim.waitForReadyRead(5000));
            device = QString::fromLocal8Bit(sim.readLine()).trimmed();
        }
        Bench b;
        const QString ini = b.dir.filePath("setup.ini");
        {
            QSettings store(ini, QSettings::IniFormat);
            store.setValue("serial/port", format.isEmpty() ? b.pty->slaveDevice() : device);
            store.setValue("balance/format", format.isEmpty() ? "and" : format);
            store.setValue("balance/askOnEnter", true);
        }
        b.form->keepSetupIn(std::make_unique<QSettings>(ini, QSettings::IniFormat));
        b.clickOpen();
        QCOMPARE(b.dialogs.errors(), QStringList());

        QTest::keyClicks(b.edit2(), "PLOT0001");
        QTest::keyClick(b.edit2(), Qt::Key_Return);
        QVERIFY(b.edit2()->text().isEmpty());
        if (format.isEmpty())
            QCOMPARE(b.words(), QStringLiteral("asking the balance ..."));
        QTest::keyClicks(b.edit2(), "PLOT0002");
        QTest::keyClick(b.edit2(), Qt::Key_Return);
        QCOMPARE(b.dialogs.messages(), QStringList{"The balance has not answered yet for plot PLOT0001, "
                                                   "so nothing else was recorded."});
        auto *grid = b.get<QTableView>("DBGrid1");
        if (format.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(b.dialogs.messages().size(), 2, 6000);
            QCOMPARE(b.dialogs.messages().last(), "The balance did not answer within 3 seconds, "
                                                  "so nothing was recorded for plot PLOT0001.");
            QCOMPARE(grid->model()->rowCount(), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 1, 5000);
        QCOMPARE(LineList::load(b.dir.filePath("memoria.txt")).last(), RegisterMemory::registerLine("PLOT0001", "2.50g"));
        // The next Enter asks again and gets the next reading.
        QTest::keyClicks(b.edit2(), "PLOT0003");
        QTest::keyClick(b.edit2(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 2, 5000);
        QCOMPARE(LineList::load(b.dir.filePath("memoria.txt")).last(), RegisterMemory::registerLine("PLOT0003", "3.00g"));
        QCOMPARE(b.dialogs.messages().size(), 1);
        // The journal keeps the answer's evidence: asked, stable, the line as it came.
        Journal journal(b.dir.filePath("memoria-journal.tsv"));
        journal.read();
        QStringList events;
        for (const JournalEntry &e : journal.entries())
            events << e[JournalEntry::Event];
        QCOMPARE(events, (QStringList{"format", "port open", "insert", "insert"}));
        const JournalEntry &answer = journal.entries().last();
        QCOMPARE(answer[JournalEntry::Plot], QStringLiteral("PLOT0003"));
        QCOMPARE(answer[JournalEntry::Source], BalanceFormats::info(*BalanceFormats::byKey(format)).name);
        QCOMPARE(answer[JournalEntry::Asked], QStringLiteral("yes"));
        QCOMPARE(answer[JournalEntry::Stable], QStringLiteral("yes"));
        QCOMPARE(answer[JournalEntry::Value], QStringLiteral("3.00"));
        QCOMPARE(answer[JournalEntry::Unit], QStringLiteral("g"));
        QVERIFY2(answer[JournalEntry::Raw].contains(u'3') && !answer[JournalEntry::Raw].contains(u'\r'),
                 qPrintable(answer[JournalEntry::Raw]));
        QVERIFY(answer[JournalEntry::Seconds].toDouble() < 5);
    }

    // A technician sees what the balance sent and what it was read as, and keeps it in a file.
    void balanceLinesAreShownAndSaved()
    {
        Bench b;
        const QString saved = b.dir.filePath("balance-lines.bin");
        const auto settings = [&](const std::function<void(SetupDialog *)> &change) {
            QString shown;
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<SetupDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                shown = dialog->findChild<QPlainTextEdit *>("BalanceLines")->toPlainText();
                change(dialog);
                dialog->findChild<QPushButton *>("OK")->click();
            });
            QTest::mouseClick(b.button("Button_Settings"), Qt::LeftButton);
            return shown;
        };
        QCOMPARE(settings([&](SetupDialog *dialog) {
                     const int and_ = dialog->formatBox()->findText("A&D standard format");
                     dialog->formatBox()->setCurrentIndex(and_);
                     dialog->findChild<QLineEdit *>("SaveLinesTo")->setText(saved);
                     dialog->portBox()->setEditText(b.pty->slaveDevice());
                     dialog->findChild<QDoubleSpinBox *>("EmptyPan")->setValue(1.5);
                 }),
                 QString());
        b.clickOpen();
        const QByteArray sent("ST,+00001.00  g\r\nhello\x02\r\n");
        QVERIFY(b.pty->write(sent));
        QTRY_COMPARE(b.weight(), QStringLiteral("1.00 g"));
        // The station's empty pan, set beside the format.
        b.scan("PLOT0001");
        QVERIFY2(b.dialogs.messages().value(0).startsWith("The balance shows 1.00 g: the pan is empty (at or under 1.5)"),
                 qPrintable(b.dialogs.messages().join(u'\n')));
        QTRY_COMPARE(QFileInfo(saved).size(), qint64(sent.size()));
        QCOMPARE(LineList::readFile(saved), sent);
        QTest::mouseClick(b.button("Button1"), Qt::LeftButton);
        QTRY_VERIFY(b.button("Button_Settings")->isEnabled());
        QCOMPARE(settings([](SetupDialog *) {}),
                 QStringLiteral("ST,+00001.00  g  ->  \"1.00 g\" stable\nhello<STX>  ->  not a reading"));
    }
};

QTEST_MAIN(TestWorkflow)
#include "tst_workflow.moc"
