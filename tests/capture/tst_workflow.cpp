#include "ComLed.h"
#include "ComMainForm.h"
#include "ComPort.h"
#include "LineList.h"
#include "PseudoTerminal.h"
#include "ScriptedDialogs.h"
#include "SessionEndQuery.h"
#include "SetupDialog.h"
#include "Unt_Shimadzu.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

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

    void clickOpen()
    {
        QTest::mouseClick(button("Button_Open"), Qt::LeftButton);
    }

    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<PseudoTerminal> pty = std::make_unique<PseudoTerminal>();
    std::unique_ptr<TForm1> form;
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
        QCOMPARE(b.weight(), QStringLiteral("2.34"));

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
        b.pty->close();
        QTRY_COMPARE(b.buttonStates(), QStringLiteral("Open on, --COM Closed-- off, settings on"));
        QCOMPARE(b.weight(), QStringLiteral("|........|"));
        QVERIFY(!b.get<ComLed>("ComLed6")->isLit());
        QCOMPARE(b.dialogs.errors().size(), 1);
        qInfo() << b.dialogs.errors();
        QVERIFY2(QRegularExpression(QStringLiteral("^The com port %1 stopped answering \\(.+\\)$")
                                        .arg(QRegularExpression::escape(b.pty->slaveDevice())))
                     .match(b.dialogs.errors().first())
                     .hasMatch(),
                 qPrintable(b.dialogs.errors().first()));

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
};

QTEST_MAIN(TestWorkflow)
#include "tst_workflow.moc"
