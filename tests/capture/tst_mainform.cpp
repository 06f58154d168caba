/*
 * Tests the main weighing window end to end under Qt Test. Each slot builds a Fixture, which saves
 * a register memory into a temporary folder, opens the window over that folder and reaches its
 * controls by object name. ScriptedDialogs answers the dialogs instead of showing them, so a test
 * queues confirm, file and dialog answers beforehand and compares the recorded texts afterwards.
 * Port readings arrive by emitting the ComPort's received signal directly, and plots are typed
 * into Edit2 and ended with Enter. That way a reading travels the program's own wiring to the
 * grid, memoria.txt and the journal, and results are checked on screen and by reading the files
 * back with LineList.
 */
#include "ComMainForm.h"
#include "CodePage.h"
#include "ComPort.h"
#include "LayoutCheck.h"
#include "LineList.h"
#include "RegisterMemory.h"
#include "ScriptedDialogs.h"
#include "SetupDialog.h"
#include "ShippedFonts.h"
#include "Unt_Shimadzu.h"
#include "Unt_Sobre.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <functional>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#endif

using tarvel::TForm1;
using tarvel::TForm2;
using tarvel::TForm3;
using tarvel::SetupDialog;

using Kind = ScriptedDialogs::Kind;

namespace {

// Closes the window while its memory cannot be written: held open by another
// program on Windows; elsewhere a file-size limit, the only thing that stops root.
bool closeUnableToWrite(QWidget &w, const QString &path)
{
#ifdef Q_OS_WIN
    // FILE_SHARE_READ is the only share mode, so while this handle is open any later open that
    // asks for write access is refused by Windows, and the window's save at close cannot replace
    // the file.
    const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                    GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The close has to run while the handle is still held; the handle is released afterwards
    // whatever close() returned, so the test leaves no lock behind for later slots.
    const bool closed = w.close();
    CloseHandle(held);
    return closed;
#else
    // The path is used only by the Windows branch.
    Q_UNUSED(path);
    // The current limits are read first so exactly these values can be put back afterwards.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process when a write passes the size limit; ignoring it makes
    // such a write fail with an error instead, which the window then has to report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    // Only the soft limit drops, to 16 bytes, and the hard limit is kept, so raising the soft
    // limit back later needs no privilege; the memory's header line alone is longer than 16 bytes,
    // so its save fails.
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool closed = w.close();
    // The limit is restored before the signal handler, so no write can pass the limit while
    // SIGXFSZ is back at its default action.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return closed;
#endif
}

// The "last update" first line of a memory file. The window shows it in Label9, so a test can tell
// whether the file was rewritten by whether Label9 still equals this text.
const QString header0 = QStringLiteral("Last update in database: 09/12/2024 \u00E0s 13:45:07");

QString reg(const QString &code, const QString &weight)
{
    // Expected lines are built by the program's own formatter, so comparisons with the file follow
    // its column layout rather than a copy of it.
    return RegisterMemory::registerLine(code, weight);
}

// A window over a folder of its own, shown and active like the program's.
struct Fixture
{
    // The memory is written before any window exists, so the window reads it when open() builds
    // it; withFile false leaves the folder without memoria.txt, for the first-start and
    // unreadable-memory cases.
    explicit Fixture(const QStringList &lines = {}, bool withFile = true)
    {
        if (withFile)
            LineList::save(path(), lines);
    }
    // The window is given only the folder, and the tests expect it to keep its memory under this
    // name there.
    QString path() const { return dir.filePath("memoria.txt"); }
    TForm1 &open()
    {
        // The window is built only here, so a test can prepare files and dialog answers first;
        // assigning to form destroys any window opened before.
        form = std::make_unique<TForm1>(dir.path());
        form->show();
        form->activateWindow();
        // A window that does not become active only warns; tests that rely on focus assert it
        // themselves, as initialState does for Edit2.
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("window not active");
        return *form;
    }
    template <typename T>
    T *get(const char *name) const
    {
        // Looks the control up by object name anywhere under the form, so open() must have run; a
        // missing control stops the whole run with its name rather than failing later on a null
        // pointer.
        T *child = form->findChild<T *>(QString::fromLatin1(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    QLineEdit *edit2() const { return get<QLineEdit>("Edit2"); }
    QLabel *label(const char *name) const { return get<QLabel>(name); }
    QTableView *grid() const { return get<QTableView>("DBGrid1"); }
    // A burst as the port hands it, after a quiet that starts a line.
    void receive(const QByteArray &bytes) const { emit get<ComPort>("ComPort")->received(bytes, Weighing::quietMs); }
    QStringList plots() const
    {
        QStringList result;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            result << grid()->model()->index(r, 0).data().toString();
        return result;
    }
    void type(const QString &text, int key = Qt::Key_Return)
    {
        // Focus goes to Edit2 first, as a scanner types into whatever has focus; key defaults to
        // Return, and Key_Enter tests the keypad key.
        edit2()->setFocus();
        QTest::keyClicks(edit2(), text);
        QTest::keyClick(edit2(), Qt::Key(key));
    }

    // Members are destroyed in reverse order: the form first, while the folder and the scripted
    // dialogs it may still use at close both exist; dialogs is built before the form, so the
    // form's dialogs are scripted from the start.
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
};

QColor fieldColor(QLineEdit *edit)
{
    // The Base colour is the field's background: teal while it has focus, red once it has lost it.
    return edit->palette().color(QPalette::Base);
}

} // namespace

// Each slot builds its own Fixture and temporary folder, so no register, file or dialog answer
// carries over from one test to the next; only the fonts installed at start are shared.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The fonts the program draws with, as main installs them.
        ShippedFonts::install();
    }

    // As a user sees the window in each state its captions take: no control
    // leaves the window or lies on another, every caption fits its control.
    void layoutAsAUserSeesIt_data()
    {
        // Each state string is matched in layoutAsAUserSeesIt; an unknown string would check the
        // start state.
        QTest::addColumn<QString>("state");
        QTest::newRow("at start") << "start";
        QTest::newRow("warning shown") << "warning";
        QTest::newRow("port open") << "open";
        QTest::newRow("port closed again") << "closed";
    }

    void layoutAsAUserSeesIt()
    {
        QFETCH(QString, state);
        Fixture f;
        TForm1 &w = f.open();
        if (state == u"warning") {
            // Focus leaving Edit2 is what shows the warning label, so focusing another button
            // brings the window into the warning state; QTRY waits until the label is actually
            // visible.
            f.get<QPushButton>("BitBtn2")->setFocus();
            QTRY_VERIFY(f.label("Label10")->isVisible());
        }
        // "closed" opens the port first and closes it again, so the captions checked are the ones
        // the close restores, which can differ from the start's.
        if (state == u"open" || state == u"closed")
            w.ComPortOpen();
        if (state == u"closed")
            w.ComPortClose();
        // As the design places them: the logo stands on the badge's edge, the
        // last-update line on its foot, and the warning bar's last pixel row meets
        // the weight display's top.
        const QStringList faults = layoutFaults(
            &w, {QStringLiteral("Image2/Image1"), QStringLiteral("Image2/Label9"), QStringLiteral("Edit1/Label10")});
        // The three pairs are the overlaps the design calls for and are not counted as faults; any
        // other fault fails the test, with all faults listed.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The program's other two windows, were anything to show them.
    void otherWindowsLayout()
    {
        QTemporaryDir dir;
        // The typed-weight window is given this folder, so its register file is saved, empty,
        // before the window is built.
        LineList::save(dir.filePath(QStringLiteral("memoria_shimadzu.txt")), {});
        TForm2 typedWeight(dir.path());
        TForm3 about;
        // Cast to QWidget pointers so the two different window types fit one initializer list.
        for (QWidget *window : {static_cast<QWidget *>(&typedWeight), static_cast<QWidget *>(&about)}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QStringList faults = layoutFaults(window);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        }
    }

    // Codes of one trial differ at their end, the plot: a code too long for its
    // cell must still show it, so two rows that differ only there look different.
    void longCodesShowTheirEnd()
    {
        const QString start = QStringLiteral("Trial2026_Namulonge_Set1-rep1-block4-");
        Fixture f({header0, RegisterMemory::bannerLine(), reg(start + "plot0101", "0012.34"), reg(start + "plot0188", "0012.34")});
        f.open();
        QTableView *grid = f.grid();
        // With the selection cleared both cells are painted on the same background, so any pixel
        // difference comes from the text alone.
        grid->selectionModel()->clear();
        const QRect first = grid->visualRect(grid->model()->index(0, 0));
        const QRect second = grid->visualRect(grid->model()->index(1, 0));
        // This checks the test's own premise: if the code fitted its cell there would be no
        // elision, and the comparison below would prove nothing.
        QVERIFY2(grid->fontMetrics().horizontalAdvance(start + "plot0101") > first.width(),
                 "the code fits its cell: nothing to elide");
        const QImage cells = grid->viewport()->grab().toImage();
        // If the text were elided at its end, both cells would show the same shared start and
        // their images would be equal.
        QVERIFY(cells.copy(first) != cells.copy(second));
        // The full code is still reachable through the tooltip.
        QCOMPARE(grid->model()->index(1, 0).data(Qt::ToolTipRole).toString(), start + "plot0188");
    }

    void initialState()
    {
        Fixture f;
        TForm1 &w = f.open();
        QCOMPARE(w.windowTitle(), QStringLiteral(".:: Balvora Module"));
        // The fixed height includes the status bar, while the width is the central widget's alone;
        // equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(w.centralWidget()->height() + w.statusBar()->height(), 529);
        QCOMPARE(w.centralWidget()->width(), 563);
        QCOMPARE(w.minimumSize(), w.maximumSize());

        QVERIFY(f.edit2()->hasFocus());
        QVERIFY(f.edit2()->text().isEmpty());
        QCOMPARE(fieldColor(f.edit2()), QColor(0, 128, 128));
        QVERIFY(!f.label("Label10")->isVisible());
        QCOMPARE(f.label("Label10")->text(), QStringLiteral("ATENTION- REGISTER WILL NOT INSERT - CLICK ON RED FIELD"));
        QCOMPARE(f.get<QLineEdit>("Edit1")->text(), QStringLiteral("|........|"));
        QVERIFY(f.get<QLineEdit>("Edit1")->isReadOnly());
        QCOMPARE(f.label("Label8")->text(), QStringLiteral(":: Status ::"));
        QVERIFY(f.get<QWidget>("ComLed6")->isVisible());
        QCOMPARE(f.label("Label6")->text(), QStringLiteral("Rx"));
        // The status panel holds the Rx lamp and its caption, nothing hidden.
        const QList<QWidget *> panel = f.get<QWidget>("Panel1")->findChildren<QWidget *>();
        // Exactly two children, so nothing else hides in the panel, visible or not.
        QCOMPARE(panel.size(), 2);
        for (QWidget *control : panel)
            QVERIFY2(control->isVisible(), qPrintable(control->objectName()));

        struct Button
        {
            const char *name;
            const char *caption;
            bool enabled;
        };
        // Button1 carries the port state: disabled and captioned "--COM Closed--" until the port
        // opens; captions are compared exactly, the trailing space of BitBtn1 included.
        for (const Button &b : {Button{"Button_Open", "ON !", true}, Button{"Button1", "--COM Closed--", false},
                                Button{"Button_Settings", ".:: Settings ::.", true},
                                Button{"BitBtn1", ".:: INSERT REGISTER ::. ", true},
                                Button{"BitBtn2", "Delete Register !", true}}) {
            auto *button = f.get<QPushButton>(b.name);
            QCOMPARE(button->text(), QString::fromLatin1(b.caption));
            QCOMPARE(button->isEnabled(), b.enabled);
        }

        QCOMPARE(f.grid()->model()->objectName(), QStringLiteral("cdsDados"));
        QCOMPARE(f.grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Plot"));
        QCOMPARE(f.grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Yield"));
        QCOMPARE(f.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);

        const QList<QAction *> menus = f.get<QMenuBar>("MainMenu1")->actions();
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0]->text(), QStringLiteral(".:: File"));
        QStringList items;
        for (QAction *a : f.get<QMenu>("Arquivo1")->actions())
            items << a->objectName() + '=' + a->text() + (a->isEnabled() ? "" : " (off)");
        QCOMPARE(items, (QStringList{"AbrirDados1=Open Data (off)", "Exportardados1=Export Data",
                                     "LimparMemria1=Clear memory", "=", "LoadLayout1=Load trial layout...",
                                     "CloseLayout1=Close trial layout (off)",
                                     "ExportToWeigh1=Export plots to weigh... (off)",
                                     "ExportWeightsCsv1=Export weights for a spreadsheet...",
                                     "ExportFieldBook1=Export weights for Field Book...",
                                     "ExportBreedbase1=Export weights for Breedbase...", "TraitName1=Trait name...",
                                     "WeightChecks1=Weight checks...",
                                     "Person1=Person weighing...", "ExportHistory1=Export register history...",
                                     "FieldMap1=Field map (off)", "GetPlots1=Get plots from the database...",
                                     "Database1=Database...", "=", "Sair1=Close"}));

        QStringList order;
        QWidget *at = f.edit2();
        // Walks the focus chain from Edit2, listing only visible widgets, and stops when the chain
        // returns to Edit2 or after 40 entries, so a chain that never closes still ends.
        do {
            if (at->isVisible())
                order << at->objectName();
            at = at->nextInFocusChain();
        } while (at != f.edit2() && order.size() < 40);
        const QStringList expected{"Edit2", "Button_Open", "Button_Settings", "Edit1", "Button1", "BitBtn1", "DBGrid1", "BitBtn2"};
        // Only the expected controls are kept, so other visible widgets in the chain do not
        // matter; what is checked is their relative order.
        QStringList focusable;
        for (const QString &name : order) {
            if (expected.contains(name))
                focusable << name;
        }
        QCOMPARE(focusable, expected);
        // Nothing may pop up at startup over a well-formed memory.
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void fieldTurnsRedWithTheWarningWhenItLosesTheFocus()
    {
        Fixture f;
        f.open();
        // TabFocusReason reproduces a user tabbing away from the field.
        f.get<QWidget>("Button_Settings")->setFocus(Qt::TabFocusReason);
        QCOMPARE(fieldColor(f.edit2()), QColor(255, 0, 0));
        QVERIFY(f.label("Label10")->isVisible());
        // A real mouse click on the field brings back the teal colour and hides the warning.
        QTest::mouseClick(f.edit2(), Qt::LeftButton);
        QVERIFY(f.edit2()->hasFocus());
        QCOMPARE(fieldColor(f.edit2()), QColor(0, 128, 128));
        QVERIFY(!f.label("Label10")->isVisible());
    }

    void keysOfTheField()
    {
        Fixture f;
        f.open();
        QTest::keyClicks(f.edit2(), "ab1");
        QTest::keyClick(f.edit2(), Qt::Key_Space);
        // A code with a space is refused whole, so a scan that holds one leaves nothing behind.
        QVERIFY(f.edit2()->text().isEmpty());
        QCOMPARE(f.dialogs.messages(), QStringList{"Spaces are not allowed"});
        QVERIFY(f.edit2()->hasFocus());
        // Pasted text is not filtered, only raised.
        f.edit2()->insert("c d");
        QCOMPARE(f.edit2()->text(), QStringLiteral("C D"));
    }

    void enterInsertsAndEscDeletes()
    {
        Fixture f({header0, RegisterMemory::bannerLine()});
        f.open();
        f.type("ABC1234");
        // Keypad Enter on the empty field gets the same refusal as Return on the seven-character
        // code before it, so the message is expected twice.
        f.type("", Qt::Key_Enter);
        QCOMPARE(f.dialogs.messages(),
                 QStringList(2, "You must insert a CODE of at least 8 DIGITS for the plot or OPEN the communication port!"));

        f.dialogs.clear();
        QTest::keyClick(f.edit2(), Qt::Key_Escape);
        // No row is selected in an empty grid, so the question names no plot, which leaves two
        // spaces before the "?".
        QCOMPARE(f.dialogs.texts(Kind::Confirm), QStringList{"Do you want to delete the plot?  ?"});
        QVERIFY(f.dialogs.messages().isEmpty());

        // Enter on another button presses that button, not the insert button.
        f.dialogs.clear();
        // Eight characters is long enough to be inserted, so a row count still zero afterwards
        // shows that Return went to the focused delete button and not to insert.
        f.edit2()->setText("XYZ00001");
        f.get<QWidget>("BitBtn2")->setFocus();
        QTest::keyClick(f.get<QWidget>("BitBtn2"), Qt::Key_Return);
        QCOMPARE(f.dialogs.texts(Kind::Confirm).size(), 1);
        QCOMPARE(f.grid()->model()->rowCount(), 0);

        // Esc with the grid focused still deletes.
        f.dialogs.clear();
        // The grid has its own handling of Esc; the delete question must still appear once.
        f.grid()->setFocus();
        QTest::keyClick(f.grid(), Qt::Key_Escape);
        QCOMPARE(f.dialogs.texts(Kind::Confirm).size(), 1);
    }

    // The port's burst goes to the weighing as the program wires it: shown, then
    // recorded by Enter in memoria.txt, with its line in the journal first.
    void portBurstReachesTheMemory()
    {
        Fixture f;
        f.open();
        auto *port = f.form->findChild<ComPort *>(QStringLiteral("ComPort"));
        QVERIFY(port);
        // The second argument is the quiet before the burst; Fixture::receive passes
        // Weighing::quietMs for the same purpose, so the burst starts a new line.
        emit port->received("+0012.34\r\n", 1000);
        QCOMPARE(f.get<QLineEdit>("Edit1")->text(), QStringLiteral("0012.34"));
        // White text marks a fresh reading not yet recorded.
        QCOMPARE(f.get<QLineEdit>("Edit1")->palette().color(QPalette::Text), QColor(Qt::white));
        f.type("PLOT0001");
        QVERIFY(f.dialogs.shown.isEmpty());
        QCOMPARE(LineList::load(f.path()).last(), reg("PLOT0001", "0012.34"));
        const JournalEntry &entry = f.form->registers().journal.entries().constLast();
        QCOMPARE(entry[JournalEntry::Event], Journal::insertEvent);
        QCOMPARE(entry.registerLine(), reg("PLOT0001", "0012.34"));
        // Raw keeps the bytes as received, sign and all, while the register holds only the shown
        // weight.
        QVERIFY2(entry[JournalEntry::Raw].startsWith(QStringLiteral("+0012.34")), qPrintable(entry[JournalEntry::Raw]));
        QCOMPARE(f.label("Label7")->text(), QStringLiteral("Number of registers -> 1"));
        QCOMPARE(f.grid()->currentIndex().row(), 0);
        QCOMPARE(f.label("WeightWords")->text(), QStringLiteral("recorded"));
    }

    void insertRegisters()
    {
        Fixture f({header0, RegisterMemory::bannerLine(), reg("XYZ00001", "0100.00")});
        f.open();
        QCOMPARE(f.label("Label7")->text(), QStringLiteral("Number of registers -> 1"));
        QCOMPARE(f.label("Label9")->text(), header0);

        // No reading has arrived yet, so this plot is recorded with the empty display
        // "|........|", as row 1 shows below.
        f.type("BEFORE01");
        f.receive("+0012.34\r\n");
        // Typed in lower case, stored in upper case as ABC12345.
        f.type("abc12345");
        // The reading is recorded once: the next plot waits for a new one.
        QCOMPARE(f.get<QLineEdit>("Edit1")->palette().color(QPalette::Text), QColor(128, 128, 128));
        // A new code with no new reading since ABC12345 is refused, and the message names the plot
        // the last reading went to.
        f.type("LONG" + QString(20, u'9'));
        QCOMPARE(f.dialogs.messages(), QStringList{"No new weight has arrived since plot ABC12345, so nothing was recorded. "
                                                   "Put the next bag on and press the balance's print key again."});
        f.dialogs.clear();
        f.receive("+0012.34\r\n");
        QCOMPARE(f.get<QLineEdit>("Edit1")->palette().color(QPalette::Text), QColor(Qt::white));
        // A stream (the empty pan repeated) that stops: its reading greys on its own once it is stale.
        for (int i = 0; i < 3; ++i)
            f.receive("+0000.00\r\n");
        f.receive("+0012.40\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(f.get<QLineEdit>("Edit1")->palette().color(QPalette::Text), QColor(128, 128, 128), 4000);
        QCOMPARE(f.label("WeightWords")->text(), QStringLiteral("old"));
        // The next bag, once the balance speaks again.
        f.receive("+0012.50\r\n");
        f.type("LONG" + QString(20, u'9'));
        QVERIFY(f.dialogs.shown.isEmpty());
        // The grid shows a code whole, past the field's 20 characters.
        QCOMPARE(f.plots(), (QStringList{"XYZ00001", "BEFORE01", "ABC12345", "LONG" + QString(20, u'9')}));
        QCOMPARE(f.grid()->model()->index(1, 1).data().toString(), QStringLiteral("|........|"));
        QCOMPARE(f.grid()->model()->index(2, 1).data().toString(), QStringLiteral("0012.34"));
        QCOMPARE(f.grid()->currentIndex().row(), 3);
        QCOMPARE(f.label("Label7")->text(), QStringLiteral("Number of registers -> 4"));
        // Each insert rewrites the last-update line with the current time, so Label9 no longer
        // equals header0.
        QVERIFY(f.label("Label9")->text().contains(" at "));
        QVERIFY(f.edit2()->text().isEmpty());
        QVERIFY(f.edit2()->hasFocus());
        // On disk at once, not only at close.
        const QStringList onDisk = LineList::load(f.path());
        QCOMPARE(onDisk.mid(2), (QStringList{reg("XYZ00001", "0100.00"), reg("BEFORE01", "|........|"),
                                            reg("ABC12345", "0012.34"), reg("LONG" + QString(20, u'9'), "0012.50")}));
        // The file's first line is exactly what Label9 shows.
        QCOMPARE(onDisk[0], f.label("Label9")->text());

        // The same codes again, the long one included: refused, the registered row selected.
        for (const QString &again : {QStringLiteral("XYZ00001"), "LONG" + QString(20, u'9')}) {
            f.dialogs.clear();
            f.type(again);
            QCOMPARE(f.dialogs.messages(), QStringList{"This plot has already been added!"});
            // A duplicate selects the row already registered: row 0 for XYZ00001, row 3 for the
            // long code.
            QCOMPARE(f.grid()->currentIndex().row(), again.startsWith("XYZ") ? 0 : 3);
            QVERIFY(f.edit2()->text().isEmpty());
        }
        QCOMPARE(f.grid()->model()->rowCount(), 4);
        // Refusals leave the file byte for byte as it was.
        QCOMPARE(LineList::load(f.path()), onDisk);
    }

    void deleteTheSelectedRegister()
    {
        // ABC123456 starts with ABC12345, so deleting the second must match the code exactly, not
        // as a prefix.
        Fixture f({header0, RegisterMemory::bannerLine(), reg("ABC123456", "1"), reg("ABC12345", "2"), reg("XYZ00001", "3")});
        f.open();
        // Row 1 holds ABC12345.
        f.grid()->setCurrentIndex(f.grid()->model()->index(1, 0));

        // Answering No leaves the rows and the last-update line untouched.
        f.dialogs.confirmAnswers = {false};
        QTest::keyClick(f.edit2(), Qt::Key_Escape);
        QCOMPARE(f.dialogs.texts(Kind::Confirm), QStringList{"Do you want to delete the plot? ABC12345 ?"});
        QCOMPARE(f.grid()->model()->rowCount(), 3);
        QCOMPARE(f.label("Label9")->text(), header0);

        f.dialogs.clear();
        f.grid()->setCurrentIndex(f.grid()->model()->index(1, 0));
        f.dialogs.confirmAnswers = {true};
        // The delete button goes through the same confirmation as Esc; with Yes it reports the
        // code removed.
        f.get<QPushButton>("BitBtn2")->click();
        QCOMPARE(f.dialogs.texts(Kind::Information), QStringList{"1 Plot deleted, code -> ABC12345"});
        QCOMPARE(f.plots(), (QStringList{"ABC123456", "XYZ00001"}));
        QCOMPARE(f.label("Label7")->text(), QStringLiteral("Number of registers -> 2"));
        QVERIFY(f.label("Label9")->text().contains(QStringLiteral(" \u00E0s ")));
        QVERIFY(f.edit2()->hasFocus());
        // The first line is skipped because the delete rewrote its time.
        QCOMPARE(LineList::load(f.path()).mid(1),
                 (QStringList{RegisterMemory::bannerLine(), reg("ABC123456", "1"), reg("XYZ00001", "3")}));
    }

    // Esc on a typo, then a person's Enter a moment later: the real box has No
    // preselected, so the register stays.
    void deleteConfirmationPreselectsNo()
    {
        Fixture f({header0, RegisterMemory::bannerLine(), reg("XYZ00001", "0100.00")});
        f.open();
        // With no scripted dialogs installed a real QMessageBox opens; the scope guard puts the
        // scripted ones back even when a check below fails.
        Dialogs::install(nullptr);
        auto scripted = qScopeGuard([&] { Dialogs::install(&f.dialogs); });
        QString preselected;
        // The timer fires inside the modal loop that the Esc key click starts, so the box is
        // already the active modal widget by then.
        QTimer::singleShot(700, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Without a box the preselected text stays empty and the comparison below fails.
            if (!box)
                return;
            preselected = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
            // Should Enter not close it, the test ends anyway.
            QTimer::singleShot(500, box, &QMessageBox::reject);
        });
        QTest::keyClick(f.edit2(), Qt::Key_Escape);
        QCOMPARE(preselected, QStringLiteral("&No"));
        QCOMPARE(f.plots(), QStringList{"XYZ00001"});
        // Header, banner and the one register: the file was not rewritten without it.
        QCOMPARE(LineList::load(f.path()).size(), 3);
    }

    void deleteWithNoPlot_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty grid") << QStringList();
        // A row rebuilt from a memory line of one item has no plot to delete either.
        QTest::newRow("row of an empty code") << QStringList{header0, RegisterMemory::bannerLine(), "x", reg("ABC12345", "1")};
    }

    void deleteWithNoPlot()
    {
        QFETCH(QStringList, lines);
        Fixture f(lines);
        f.open();
        // The first row is selected when there is one; with an empty grid nothing can be.
        if (!lines.isEmpty())
            f.grid()->setCurrentIndex(f.grid()->model()->index(0, 0));
        const QByteArray before = LineList::readFile(f.path());
        f.dialogs.confirmAnswers = {true};
        f.get<QPushButton>("BitBtn2")->click();
        QCOMPARE(f.dialogs.texts(Kind::Confirm), QStringList{"Do you want to delete the plot?  ?"});
        QCOMPARE(f.dialogs.messages(), QStringList{"No plot selected to delete"});
        QVERIFY(f.dialogs.texts(Kind::Information).isEmpty());
        // Rows are the memory's lines minus header and banner: none for the empty case, two, "x"
        // and ABC12345, for the other.
        QCOMPARE(f.grid()->model()->rowCount(), qMax(0, int(lines.size()) - 2));
        // The file is compared as bytes, so not even a rewrite with the same lines passes.
        QCOMPARE(LineList::readFile(f.path()), before);
    }

    void clearMemory()
    {
        Fixture f({header0, RegisterMemory::bannerLine(), reg("ABC12345", "1")});
        f.open();
        // Text left in the field must survive a declined clear.
        f.edit2()->setText("KEEP");
        QAction *clear = f.get<QAction>("LimparMemria1");
        clear->trigger();
        QCOMPARE(f.dialogs.texts(Kind::Confirm), QStringList{"Do you want to clear the data memory ? "});
        QCOMPARE(f.edit2()->text(), QStringLiteral("KEEP"));
        QCOMPARE(f.grid()->model()->rowCount(), 1);

        f.dialogs.confirmAnswers = {true};
        clear->trigger();
        QCOMPARE(f.grid()->model()->rowCount(), 0);
        QCOMPARE(f.label("Label7")->text(), QStringLiteral("Number of registers -> 0"));
        QVERIFY(f.edit2()->text().isEmpty());
        const QStringList onDisk = LineList::load(f.path());
        // Only the header and the banner remain after clearing.
        QCOMPARE(onDisk.size(), 2);
        QVERIFY(onDisk[0].contains(QStringLiteral(" \u00E0s ")));
        // The last update is the clear's.
        QVERIFY2(onDisk[0].startsWith(f.label("Label9")->text()), qPrintable(f.label("Label9")->text()));
        QCOMPARE(onDisk[1], QStringLiteral("  ----------------- DATA STORAGE SYSTEM FOR ELECTRONIC SCALES ----------------- "));
    }

    void exportTheMemory()
    {
        Fixture f({header0, RegisterMemory::bannerLine(), reg("ABC12345", "0012.34")});
        f.open();
        QAction *exportData = f.get<QAction>("Exportardados1");

        // No file answer is queued, so the dialog returns nothing, as a cancel would.
        exportData->trigger(); // cancelled
        // File dialogs are recorded by their object name.
        QCOMPARE(f.dialogs.texts(Kind::File), QStringList{"SaveDialog1"});
        QVERIFY(f.dialogs.messages().isEmpty());

        const QString target = f.dir.filePath("export");
        f.dialogs.fileAnswers = {target};
        exportData->trigger();
        // ".txt" is added to a name typed without a suffix; the export is the memory's lines
        // joined, ended with CRLF and encoded with the program's code page.
        QCOMPARE(LineList::readFile(target + ".txt"),
                 CodePage::encode(LineList::joined({header0, RegisterMemory::bannerLine(), reg("ABC12345", "0012.34")}) + "\r\n"));
        // The success message reproduces the program's layout, a carriage return and 33 spaces,
        // with the path in native separators.
        QCOMPARE(f.dialogs.messages(), QStringList{"Arquivo " + QDir::toNativeSeparators(target + ".txt") + "\r" + QString(33, u' ') + "SAVE WITH SUCCESS !"});
#ifndef Q_OS_WIN
        // Windows' own dialog takes a selection only when it is shown next; until
        // then Qt reads back nothing.
        QCOMPARE(f.get<QFileDialog>("SaveDialog1")->selectedFiles().value(0), target + ".txt");
#endif

        f.dialogs.clear();
        // A folder with the target's name makes creating the file fail, which must be reported as
        // an error rather than a success message.
        QDir(f.dir.path()).mkdir("taken.txt");
        f.dialogs.fileAnswers = {f.dir.filePath("taken.txt")};
        exportData->trigger();
        QVERIFY(f.dialogs.messages().isEmpty());
        QCOMPARE(f.dialogs.errors().size(), 1);
        QVERIFY(f.dialogs.errors()[0].startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(f.dir.filePath("taken.txt")))));
    }

    // Stored with "?", "ŁÓDŹ-1" and "ŻÓDŹ-1" would be one code: refused with a plain message.
    void codeOutsideTheCodePageIsRefused()
    {
        Fixture f({header0, RegisterMemory::bannerLine(), reg("ABC12345", "0012.34")});
        f.open();
        const QByteArray before = LineList::readFile(f.path());
        // Typed as a scanner of another keyboard layout would give it.
        f.edit2()->setText(QStringLiteral("ŁÓDŹ-123456"));
        QTest::keyClick(f.edit2(), Qt::Key_Return);
        QCOMPARE(f.dialogs.messages(), QStringList{QStringLiteral("The code \"ŁÓDŹ-123456\" holds characters the register "
                                                                  "file cannot keep (ŁŹ). Use letters, digits and signs "
                                                                  "of Western European text.")});
        QCOMPARE(f.grid()->model()->rowCount(), 1);
        QCOMPARE(f.edit2()->text(), QString());
        QCOMPARE(LineList::readFile(f.path()), before);
        f.dialogs.clear();
        // Accented Western European letters such as Á are kept and accepted.
        f.edit2()->setText(QStringLiteral("ÁGUA-ECP-1001"));
        QTest::keyClick(f.edit2(), Qt::Key_Return);
        QVERIFY(f.dialogs.messages().isEmpty());
        QCOMPARE(f.grid()->model()->rowCount(), 2);
    }

    void exportOntoARegisterIsRefused_data()
    {
        QTest::addColumn<QString>("target"); // {dir}: the memory's folder
        QTest::addColumn<QString>("link");   // "symbolic" or "hard" link made to memoria.txt first
        QTest::addColumn<QString>("command");
        const QString data = QStringLiteral("Exportardados1");
        QTest::newRow("the memory") << "{dir}/memoria.txt" << "" << data;
        QTest::newRow("the memory, another spelling") << "{dir}/./memoria.txt" << "" << data;
        QTest::newRow("the typed-weight register") << "{dir}/memoria_shimadzu.txt" << "" << data;
        QTest::newRow("the journal") << "{dir}/memoria-journal.tsv" << "" << data;
        QTest::newRow("the typed-weight journal") << "{dir}/memoria_shimadzu-journal.tsv" << "" << data;
#ifdef Q_OS_UNIX
        QTest::newRow("a symbolic link to the memory") << "{dir}/link.txt" << "symbolic" << data;
#endif
        QTest::newRow("a hard link to the memory") << "{dir}/hard.txt" << "hard" << data;
        // The CSV exports keep to the same rule: a typed name with its own suffix is taken as it stands.
        QTest::newRow("the history as the memory") << "{dir}/memoria.txt" << "" << "ExportHistory1";
        QTest::newRow("the history as the journal") << "{dir}/memoria-journal.tsv" << "" << "ExportHistory1";
    }

    // The export dialog opens in the program's folder: exporting as memoria.txt
    // would put the memory and an extra line end in place of the live memory.
    void exportOntoARegisterIsRefused()
    {
        QFETCH(QString, target);
        QFETCH(QString, link);
        QFETCH(QString, command);
        Fixture f({header0, RegisterMemory::bannerLine(), reg("ABC12345", "0012.34")});
        f.open();
        // The placeholder is filled in only here, once the fixture's folder exists.
        target.replace("{dir}", f.dir.path());
        // The typed-weight register is created so the test can show it is left alone.
        LineList::saveText(f.dir.filePath("memoria_shimadzu.txt"), u"typed\r\n");
        // Journal targets are made beforehand with a header line, so they exist to be protected.
        if (target.endsWith(".tsv"))
            LineList::saveText(target, u"number\ttime\r\n");
        // Bytes of an existing target are kept to show the refused export did not overwrite it.
        const QByteArray targetBefore = QFile::exists(target) ? LineList::readFile(target) : QByteArray();
        if (link == "symbolic")
            QVERIFY(QFile::link(f.path(), target));
        if (link == "hard") {
            std::error_code error;
            // Filesystems without hard links skip this row instead of failing it.
            std::filesystem::create_hard_link(QFileInfo(f.path()).filesystemFilePath(),
                                              QFileInfo(target).filesystemFilePath(), error);
            if (error)
                QSKIP("no hard links here");
        }
        const QByteArray memory = LineList::readFile(f.path());
        f.dialogs.fileAnswers = {target};
        // The journal may not exist yet; a missing one counts as empty bytes.
        const auto journalBytes = [&] {
            const QString journal = f.dir.filePath("memoria-journal.tsv");
            return QFile::exists(journal) ? LineList::readFile(journal) : QByteArray();
        };
        const QByteArray journal = journalBytes();
        f.get<QAction>(qPrintable(command))->trigger();
        QVERIFY(f.dialogs.messages().isEmpty());
        // The message names the target resolved to an absolute path in native separators, so "./"
        // spellings and links are named as the file they reach.
        QCOMPARE(f.dialogs.errors(), QStringList{QStringLiteral("The file \"%1\" holds the registers themselves; "
                                                                "export to another file.")
                                                     .arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()))});
        QCOMPARE(LineList::readFile(f.path()), memory);
        QCOMPARE(LineList::readFile(f.dir.filePath("memoria_shimadzu.txt")), QByteArray("typed\r\n"));
        // When the target is itself a journal file, its bytes are checked through targetBefore
        // below instead.
        if (!target.endsWith(".tsv"))
            QCOMPARE(journalBytes(), journal);
        if (!targetBefore.isEmpty())
            QCOMPARE(LineList::readFile(target), targetBefore);
    }

    void missingMemoryIsAFirstStart()
    {
        Fixture f({}, false);
        f.open();
        QVERIFY(f.dialogs.shown.isEmpty());
        QCOMPARE(f.label("Label7")->text(), QStringLiteral("Number of registers -> 0"));
        // A fresh last-update line is written on first start, in the same " às " form as a loaded
        // header.
        QVERIFY(f.label("Label9")->text().contains(QStringLiteral(" \u00E0s ")));
        f.type("ABC12345");
        QCOMPARE(f.label("Label7")->text(), QStringLiteral("Number of registers -> 1"));
        // Header, banner and the new register.
        QCOMPARE(LineList::load(f.path()).size(), 3);
    }

    void unreadableMemoryIsKeptAside()
    {
        Fixture f({}, false);
        // A folder under the memory's name makes the file unreadable.
        QVERIFY(QDir(f.dir.path()).mkdir("memoria.txt"));
        f.open();
        QCOMPARE(f.dialogs.errors().size(), 1);
        QVERIFY2(f.dialogs.errors()[0].startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(f.path()))),
                 qPrintable(f.dialogs.errors()[0]));
        QVERIFY(f.dialogs.errors()[0].endsWith(u'.'));
        const QString recovery = f.dir.filePath("memoria-recovered.txt");
        QCOMPARE(f.dialogs.texts(Kind::Information),
                 QStringList{QStringLiteral("The registers of this session are kept in \"%1\".").arg(QDir::toNativeSeparators(recovery))});
        // Nothing was loaded, so both labels still show their design-time captions, which equal
        // their object names.
        QCOMPARE(f.label("Label7")->text(), QStringLiteral("Label7"));
        QCOMPARE(f.label("Label9")->text(), QStringLiteral("Label9"));

        f.type("ABC12345");
        QCOMPARE(f.plots(), QStringList{"ABC12345"});
        // The close succeeds because the session goes to the recovery file, and the folder in the
        // memory's place is left as it was.
        QVERIFY(f.form->close());
        QVERIFY(QFileInfo(f.path()).isDir());
        QCOMPARE(LineList::load(recovery).last(), reg("ABC12345", "|........|"));
    }

    void closeThatCannotWriteKeepsTheWindowOpen()
    {
        Fixture f({header0, RegisterMemory::bannerLine(), reg("ABC12345", "1")});
        TForm1 &w = f.open();
        const QByteArray before = LineList::readFile(f.path());

        // The window has to refuse to close when its memory cannot be saved, so no register is
        // lost.
        const bool closed = closeUnableToWrite(w, f.path());

        QVERIFY(!closed);
        QVERIFY(w.isVisible());
        QCOMPARE(f.dialogs.errors().size(), 1);
        QVERIFY2(f.dialogs.errors()[0].startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(f.path()))),
                 qPrintable(f.dialogs.errors()[0]));
        // The failed save left the memory byte for byte as it was.
        QCOMPARE(LineList::readFile(f.path()), before);

        // By now the write limit is lifted, so Close from the menu saves and hides the window.
        f.get<QAction>("Sair1")->trigger();
        QVERIFY(!w.isVisible());
    }

    void settingsLeaveTheFieldRedUntilItIsClicked()
    {
        Fixture f;
        f.open();
        QString title;
        // A zero-delay timer runs inside the Setup dialog's modal loop, which the button click
        // starts; QTRY waits until the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            title = QApplication::activeModalWidget()->windowTitle();
            QApplication::activeModalWidget()->close();
        });
        QTest::mouseClick(f.get<QPushButton>("Button_Settings"), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Setup"));
        // Closing the dialog leaves the field red with the warning, until the user clicks the
        // field.
        QCOMPARE(fieldColor(f.edit2()), QColor(255, 0, 0));
        QVERIFY(f.label("Label10")->isVisible());
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void openAMissingPortChangesNothing()
    {
        Fixture f;
        f.open();
#ifdef Q_OS_WIN
        // A COM port no device stands behind: the system's "file not found".
        f.form->findChild<ComPort *>("ComPort")->settings.port = QStringLiteral("COM198");
#else
        // A path in the temporary folder that does not exist.
        f.form->findChild<ComPort *>("ComPort")->settings.port = f.dir.filePath("no-such-tty");
#endif
        f.edit2()->setText("KEEP");
        f.get<QPushButton>("Button_Open")->click();
        // The text's words first, then the port and the system's reason.
        const QString port = f.form->findChild<ComPort *>("ComPort")->settings.port;
        // The error box ends the text with "." unless the system's reason already does (Windows' does).
        QString expected = "Unable to open com port (Error: 2) " + port + ": " + qt_error_string(2);
        if (!expected.endsWith(u'.'))
            expected += u'.';
        QCOMPARE(f.dialogs.errors(), QStringList{expected});
        // A failed open leaves every button, caption and the typed text as they were.
        QCOMPARE(f.get<QPushButton>("Button_Open")->text(), QStringLiteral("ON !"));
        QVERIFY(f.get<QPushButton>("Button_Open")->isEnabled());
        QVERIFY(!f.get<QPushButton>("Button1")->isEnabled());
        QVERIFY(f.get<QPushButton>("Button_Settings")->isEnabled());
        QCOMPARE(f.edit2()->text(), QStringLiteral("KEEP"));
    }

    // What Enter records from a balance that reports stability (A&D here).
    void onlyStableWeightsAreRecorded_data()
    {
        QTest::addColumn<bool>("stableOnly");
        QTest::addColumn<QString>("line"); // empty: nothing received
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("message");
        const QString unstable = "The weight is not stable yet, so nothing was recorded. "
                                 "Wait until the balance settles and scan the plot again.";
        const QString overload = "The balance is overloaded, so nothing was recorded.";
        const QString nothing = "There is no weight from the balance, so nothing was recorded. "
                                "Open the port and check the balance format in the settings.";
        // The expected register is the weight with its unit as the format gives them, leading
        // zeros and padding dropped.
        QTest::newRow("stable") << true << "ST,+00123.45  g" << "123.45g" << "";
        QTest::newRow("unstable, stable only") << true << "US,-0000.250 kg" << "" << unstable;
        QTest::newRow("unstable, option off") << false << "US,+0000.250 kg" << "0.250kg" << "";
        QTest::newRow("overload") << false << "OL,+9999999E+19" << "" << overload;
        QTest::newRow("no reading") << false << "" << "" << nothing;
    }

    void onlyStableWeightsAreRecorded()
    {
        QFETCH(bool, stableOnly);
        QFETCH(QString, line);
        QFETCH(QString, recorded);
        QFETCH(QString, message);
        Fixture f({header0, RegisterMemory::bannerLine()});
        f.open();
        const QString ini = f.dir.filePath("setup.ini");
        {
            QSettings store(ini, QSettings::IniFormat);
            // The balance format and the stability option are written to the ini file before the
            // window reads it.
            store.setValue("balance/format", "and");
            store.setValue("balance/stableOnly", stableOnly);
        }
        // The window reads its set-up from this file from now on.
        f.form->keepSetupIn(std::make_unique<QSettings>(ini, QSettings::IniFormat));
        QCOMPARE(f.get<QLineEdit>("Edit1")->text(), QStringLiteral("|........|"));
        const auto receive = [&](const QString &sent) {
            if (!sent.isEmpty())
                f.receive(sent.toLatin1() + "\r\n");
        };
        auto *display = f.get<QLineEdit>("Edit1");
        // The whole reading is in sight, the longest too.
        for (const QString &sent : {QStringLiteral("ST,-1234.567 kg"), line}) {
            if (line.isEmpty())
                break;
            receive(sent);
            QVERIFY2(display->fontMetrics().horizontalAdvance(display->text()) <= display->contentsRect().width(), qPrintable(sent));
        }
        if (line.startsWith("US"))
            QCOMPARE(display->palette().color(QPalette::Text), QColor(255, 200, 0));

        f.type("abc12345");
        QCOMPARE(f.dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(f.edit2()->text().isEmpty());
        QVERIFY(f.edit2()->hasFocus());
        if (recorded.isEmpty()) {
            QCOMPARE(f.grid()->model()->rowCount(), 0);
            // When nothing is recorded the file keeps only its header and banner.
            QCOMPARE(LineList::load(f.path()).size(), 2);
        } else {
            QCOMPARE(f.grid()->model()->index(0, 1).data().toString(), recorded);
            QCOMPARE(LineList::load(f.path()).last(), reg("ABC12345", recorded));
        }
    }

    // "Balance format found" keeps its room in the status bar: a register does not
    // bring the credit back under it.
    void formatFoundStaysReadable()
    {
        Fixture f({header0, RegisterMemory::bannerLine()});
        f.open();
        const QString ini = f.dir.filePath("setup.ini");
        {
            QSettings store(ini, QSettings::IniFormat);
            store.setValue("balance/format", "auto");
        }
        f.form->keepSetupIn(std::make_unique<QSettings>(ini, QSettings::IniFormat));
        // Two identical lines, enough for the auto format to settle on one format.
        f.receive("ST,+00001.00  g\r\nST,+00001.00  g\r\n");
        auto *bar = f.get<QStatusBar>("StatusBar1");
        QCOMPARE(bar->currentMessage(), QStringLiteral("Balance format found: A&D standard format"));
        const auto credit = [&] {
            for (QLabel *label : bar->findChildren<QLabel *>()) {
                if (label->text().contains("Developed by"))
                    return label;
            }
            qFatal("no credit");
        };
        // The credit stays hidden while the status message is shown.
        QVERIFY(!credit()->isVisible());
        f.type("PLOT0001");
        QCOMPARE(f.grid()->model()->rowCount(), 1);
        // QTRY keeps checking for a while, so a credit that came back shortly after the insert
        // would also fail the test.
        QTRY_VERIFY(!credit()->isVisible());
        QCOMPARE(bar->currentMessage(), QStringLiteral("Balance format found: A&D standard format"));
        // Clearing the message brings the credit back into view.
        bar->clearMessage();
        QVERIFY(credit()->isVisible());
    }

    // The set-up chosen in the dialog is what the next start reads; the first start has the old defaults.
    void setupIsRemembered()
    {
        Fixture f;
        f.open();
        const QString ini = f.dir.filePath("setup.ini");
        f.form->keepSetupIn(std::make_unique<QSettings>(ini, QSettings::IniFormat));
        // The zero-delay timer runs inside the dialog's modal loop, which the Settings click
        // starts; it records what the dialog shows, applies the change and presses OK, so shown is
        // filled by the time the click returns.
        const auto shownInDialog = [](TForm1 &form, const std::function<void(SetupDialog *)> &change) {
            QStringList shown;
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<SetupDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                shown << dialog->portBox()->currentText() << dialog->baudRateBox()->currentText()
                      << dialog->dataBitsBox()->currentText() << dialog->parityBox()->currentText()
                      << dialog->formatBox()->currentText()
                      << (dialog->findChild<QCheckBox *>("StableOnly")->isChecked() ? "stable only" : "any weight");
                change(dialog);
                dialog->findChild<QPushButton *>("OK")->click();
            });
            form.findChild<QPushButton *>("Button_Settings")->click();
            return shown;
        };
        QCOMPARE(shownInDialog(*f.form, [](SetupDialog *dialog) {
                     dialog->portBox()->setEditText("/dev/ttyUSB7");
                     const int kern = dialog->formatBox()->findText("Kern");
                     dialog->formatBox()->setCurrentIndex(kern);
                     // setCurrentIndex alone does not emit activated, which Qt sends only for user
                     // choices, so it is emitted by hand as a user's pick would.
                     emit dialog->formatBox()->activated(kern);
                     dialog->findChild<QCheckBox *>("StableOnly")->setChecked(false);
                 }),
                 (QStringList{"COM1", "2400", "8", "None", "Characters 2 to 8", "stable only"}));
        // The first window is destroyed before a second one reads the same ini file.
        f.form.reset();

        TForm1 again(f.dir.path());
        again.keepSetupIn(std::make_unique<QSettings>(ini, QSettings::IniFormat));
        QCOMPARE(again.findChild<ComPort *>("ComPort")->settings.port, QStringLiteral("/dev/ttyUSB7"));
        // 4800 appears though the baud box was never touched: it follows the format chosen through
        // activated.
        QCOMPARE(shownInDialog(again, [](SetupDialog *) {}),
                 (QStringList{"/dev/ttyUSB7", "4800", "8", "None", "Kern", "any weight"}));
    }
};

// Builds the QApplication and runs the private slots in declaration order.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
