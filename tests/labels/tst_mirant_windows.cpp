/*
 * Drives the program's label windows through Qt Test. Each test runs against a fresh set of
 * windows over a temporary program folder, feeds scripted answers to the file, message, mapping
 * and report-output dialogs, and then checks the windows, their label table and what the dialogs
 * recorded. init builds the folder with three empty report projects, then the dialog hooks, the
 * modal recorder and the windows; cleanup tears them down in the reverse order. ModalWatch logs
 * each modal showing and rejects it instead of blocking, unless a test resets it to get the real
 * modal loop. Small helpers write semicolon-separated plot files and queue a file answer and an
 * output answer before clicking a job window's load button.
 */
#include "BarcodeReader.h"
#include "Controls.h"
#include "BrokenLineFiles.h"
#include "WindowDialogs.h"
#include "LabelOrdering.h"
#include "LabelRenderer.h"
#include "LabelWindows.h"
#include "LayoutCheck.h"
#include "LayoutMappings.h"
#include "MissingTool.h"
#include "ReportModel.h"
#include "ReportProject.h"
#include "ScriptedDialogs.h"
#include "ScriptedReportDialogs.h"
#include "TemporaryProgramFolder.h"
#include "Unt_Colheita.h"
#include "Unt_Inicio.h"
#include "Unt_LenziMatricial.h"
#include "Unt_Main.h"
#include "Unt_modelo.h"
#include "Unt_Sobre.h"
#include "Unt_Sobre_Laser_Film.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextLayout>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace mirant;

namespace {

// Opening of the error text for a report project that cannot be found; missingProject expects the
// error to begin with it followed by a carriage return.
const QString missingProjectText = QStringLiteral("The following reporting project does not exist:");

// Modal showings are recorded instead of blocking; `whileShown` runs with the
// window really shown, as a user would see it.
struct ModalWatch
{
    // Class names such as "mirant::TForm1", one for each modal showing, in the order the showings
    // happened.
    QStringList shown;
    // Optional hook: when set, the runner makes the form visible, calls this with it, and hides it
    // again before returning.
    std::function<void(Form &)> whileShown;

    // Every test gets a fresh watch from init, so the runner is installed before any window is
    // made.
    ModalWatch()
    {
        // The runner returns Rejected for every showing, so the code that asked for the modal
        // window sees it as cancelled, and nothing blocks.
        Form::setModalRunner([this](Form &form) {
            shown << QString::fromLatin1(form.metaObject()->className());
            if (whileShown) {
                form.show();
                whileShown(form);
                form.hide();
            }
            return int(QDialog::Rejected);
        });
    }
    // An empty function hands modal showings back to the real loop; modalShowingBlocksTheLauncher
    // depends on this when it resets the watch.
    ~ModalWatch() { Form::setModalRunner({}); }
};

// Writes bytes to path; WriteOnly truncates, so writing the same name again replaces the earlier
// content.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds count plot lines after an optional heading, each ending in CRLF; plot numbers start at
// 1001, so plots(3) holds 1001, 1002 and 1003 in the third field.
QByteArray plots(int count, const QByteArray &heading = {})
{
    QByteArray csv = heading;
    for (int i = 0; i < count; ++i)
        csv += "SLV;MLT;" + QByteArray::number(1001 + i) + ";TRAT-A;1;2016\r\n";
    return csv;
}

} // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it; a slot
// ending in _data supplies the rows for the slot of the same name.
class MirantWindowsTest : public QObject
{
    Q_OBJECT

private:
    // A working folder with the three projects (empty files: blank reports).
    std::unique_ptr<TemporaryProgramFolder> m_dir;
    // File and general dialogs answered from queues (fileAnswers, dialogAnswers), with the errors,
    // messages and dialog names they raised recorded for the checks.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Report output answered from outputAnswers, one entry per run, where an empty optional
    // cancels the output dialog; it records output and preview captions and calls onPreview while
    // a preview runs.
    std::unique_ptr<ScriptedReportDialogs> m_report;
    // Reset in a test that needs the real modal loop.
    std::unique_ptr<ModalWatch> m_modal;
    // The windows under test, made anew for every test, so state left by one test never reaches
    // the next.
    std::unique_ptr<LabelWindows> m_windows;

    // Writes bytes into the temporary folder under name and returns the full path, ready to queue
    // as a file answer.
    QString csv(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir->filePath(name);
        writeFile(path, bytes);
        return path;
    }

    // Maps a data row's window name to its job window; any name other than Form1 or Form4 gives
    // Form6.
    LabelJobWindow *jobWindow(const QString &name)
    {
        if (name == u"Form1")
            return m_windows->Form1;
        if (name == u"Form4")
            return m_windows->Form4;
        return m_windows->Form6;
    }

    // The load command with a chosen file and the output dialog answered.
    void load(LabelJobWindow *window, const QString &file, bool previewIt = true)
    {
        // The answers are used in order: the file dialog takes this path, then the output dialog
        // takes the next output answer.
        m_dialogs->fileAnswers << file;
        m_report->outputAnswers << (previewIt ? std::optional(ScriptedReportDialogs::toPreview())
                                              : std::optional<Delivery>());
        // The click starts the whole load, which consumes both queued answers.
        window->loadButton->click();
    }

private slots:
    // The three project names are the ones the strips, harvest and matrix jobs use, as the
    // missingProject and jobWarningsInOneBox tests show.
    void init()
    {
        m_dir = std::make_unique<TemporaryProgramFolder>();
        // Empty files under relatorios stand for the three report projects.
        for (const char *name : {"relatorio_etiq_inicio.rav", "relatorio_etiqcolheita.rav",
                                 "relatorio_lenzimatricial.rav"})
            writeFile(m_dir->filePath(QStringLiteral("relatorios/") + QLatin1String(name)), {});
        // The hooks are made before the windows and destroyed after them, so they exist for as
        // long as any window can raise a dialog.
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_report = std::make_unique<ScriptedReportDialogs>();
        m_modal = std::make_unique<ModalWatch>();
        m_windows = std::make_unique<LabelWindows>();
    }

    // Runs after every test, even a failed one.
    void cleanup()
    {
        // The windows go first, while the hooks they use still exist; the folder is removed last.
        m_windows.reset();
        m_modal.reset();
        m_report.reset();
        m_dialogs.reset();
        m_dir.reset();
        // The URL opener is static and outlives the windows; developerWindow installs a lambda
        // that holds a reference to one of its locals, so it is cleared here.
        TForm2::setUrlOpener({});
    }

    // Checks the state right after the windows are made: creation order, nothing visible, default
    // choices, no dialogs, the title, and the launcher's layout.
    void startUp()
    {
        QStringList classes;
        for (QWidget *window : m_windows->creationOrder()) {
            classes << QString::fromLatin1(window->metaObject()->className());
            QVERIFY(!window->isVisible());
        }
        // Seven windows, launcher first.
        QCOMPARE(classes, QStringList({"mirant::TForm5", "mirant::TForm1", "mirant::TForm2", "mirant::TForm3", "mirant::TForm4",
                                       "mirant::TForm6", "mirant::TForm9"}));
        // The creation steps.
        QCOMPARE(m_windows->Form1->RadioGroup1->itemIndex(), 0);
        QCOMPARE(m_windows->Form4->RadioGroup2->itemIndex(), 0);
        // Making the windows raised none of the scripted dialogs.
        QVERIFY(m_dialogs->shown.isEmpty());
        // Nothing set a title: the error box is captioned after the executable.
        QCOMPARE(applicationTitle(), QStringLiteral("tst_mirant_windows"));

        // Every control the launcher makes is shown, inside its client area.
        TForm5 *launcher = m_windows->Form5;
        launcher->showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(launcher));
        QWidget *client = launcher->centralWidget();
        // The launcher's client area has a fixed size of 347 by 437 pixels.
        QCOMPARE(client->size(), QSize(347, 437));
        // Only direct children are checked; controls nested inside a group are covered by their
        // group's geometry.
        for (QWidget *control : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
            QVERIFY2(client->rect().contains(control->geometry()), qPrintable(control->objectName()));
        }
        launcher->hide();
    }

    // Checks that runMirant switches the current directory back to the executable's folder,
    // starting from a different one.
    void runStartsInTheProgramFolder()
    {
        // Starting from the temporary directory makes the final directory check meaningful.
        QDir::setCurrent(QDir::tempPath());
        bool launcherShown = false;
        // The zero timer fires once runMirant's event loop is running; it closes the visible
        // launcher, which should end the program.
        QTimer::singleShot(0, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *launcher = qobject_cast<TForm5 *>(window); launcher && launcher->isVisible()) {
                    launcherShown = true;
                    launcher->close();
                }
            }
        });
        // Watchdog: if the loop is still running after 5000 ms, the exit code 1 fails the QCOMPARE
        // below instead of hanging the run.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stuck.start(5000);
        // Zero is the exit code expected when the launcher is closed.
        QCOMPARE(runMirant(*qApp), 0);
        QVERIFY(launcherShown);
        // The report projects are looked up from here.
        QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
    }

    // Each row lists a window's control names in their expected tab order, starting from the first
    // control.
    void tabOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("launcher") << "Form5" << QStringList{"BitBtn1", "BitBtn2", "BitBtn4"};
        QTest::newRow("strips") << "Form1" << QStringList{"BitBtn1", "BitBtn3", "BitBtn4", "RadioGroup1"};
        QTest::newRow("harvest") << "Form4" << QStringList{"btCarrega", "RadioGroup2", "BitBtn3", "BitBtn4"};
        QTest::newRow("matrix") << "Form6" << QStringList{"btCarrega", "BitBtn3", "BitBtn4"};
    }

    // Walks the focus chain once around and compares the order in which the listed names are met.
    void tabOrder()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, order);
        QWidget *form = nullptr;
        for (QWidget *created : m_windows->creationOrder())
            if (created->objectName() == window)
                form = created;
        QVERIFY(form);
        // The focus chain from the first control, each control named once (a group by its name).
        QWidget *first = form->findChild<QWidget *>(order.first());
        // Names collected in the order they are met.
        QStringList seen;
        QWidget *w = first;
        // The walk ends when it returns to the first control, so each widget in the chain is
        // visited once.
        do {
            // Each widget in the chain counts as its nearest listed ancestor, itself included, so
            // a radio button counts as its RadioGroup.
            for (QWidget *named = w; named && named != form; named = named->parentWidget()) {
                if (order.contains(named->objectName())) {
                    // Consecutive repeats collapse, so two buttons of RadioGroup1 in a row give
                    // one entry.
                    if (seen.isEmpty() || seen.last() != named->objectName())
                        seen << named->objectName();
                    break;
                }
            }
            w = w->nextInFocusChain();
        } while (w != first);
        // removeDuplicates keeps each name's first place, so a name met again later in the chain
        // does not change the order.
        seen.removeDuplicates();
        QCOMPARE(seen, order);
    }

    // Each row names a launcher button or menu action and the class of the window it should show.
    void launcherCommands_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("opens");
        QTest::newRow("strips model") << "BitBtn1" << "mirant::TForm1";
        QTest::newRow("harvest model") << "BitBtn2" << "mirant::TForm4";
        QTest::newRow("Laser Film Paper") << "LaserFilmPaper1" << "mirant::TForm9";
        QTest::newRow("File description") << "Filedescription1" << "mirant::TForm3";
        QTest::newRow("Developer") << "Developer1" << "mirant::TForm2";
    }

    // Triggers the command and checks through ModalWatch which window it showed.
    void launcherCommands()
    {
        QFETCH(QString, control);
        QFETCH(QString, opens);
        TForm5 *launcher = m_windows->Form5;
        // Buttons are tried first; a name that is no button is taken as a QAction.
        if (auto *button = launcher->findChild<QAbstractButton *>(control))
            button->click();
        else
            launcher->findChild<QAction *>(control)->trigger();
        // Exactly one showing, of the expected class.
        QCOMPARE(m_modal->shown, QStringList{opens});
    }

    // With the real modal loop, opening the strips window blocks the launcher until the strips
    // window is closed.
    void modalShowingBlocksTheLauncher()
    {
        // Without the watch, BitBtn1's click below enters Form1's real modal loop.
        m_modal.reset(); // the real modal loop
        TForm5 *launcher = m_windows->Form5;
        launcher->showCentred();
        QWidget *modalSeen = nullptr;
        // The zero timer runs inside that modal loop: it notes which widget is modal, then closes
        // Form1 with its BitBtn4 so the loop ends.
        QTimer::singleShot(0, [&] {
            modalSeen = QApplication::activeModalWidget();
            m_windows->Form1->BitBtn4->click();
        });
        // The click returns only after Form1's modal loop has ended.
        launcher->BitBtn1->click();
        QCOMPARE(modalSeen, static_cast<QWidget *>(m_windows->Form1));
        QVERIFY(m_windows->Form1->isHidden());
        QVERIFY(launcher->isVisible());
        launcher->hide();
    }

    // Three ways to close the launcher; each must end the event loop with exit code 0.
    void closingTheLauncherEndsTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close button") << "BitBtn4";
        QTest::newRow("menu .:: Close") << "Close1";
        // An empty entry means a plain close(), as the window's close box does.
        QTest::newRow("close box") << "";
    }

    // Closing the launcher by any of the rows must make QApplication::exec return 0.
    void closingTheLauncherEndsTheProgram()
    {
        QFETCH(QString, how);
        TForm5 *launcher = m_windows->Form5;
        launcher->showCentred();
        // The program's own event loop, as main runs it.
        QTimer::singleShot(0, [&] {
            if (how == u"BitBtn4")
                launcher->BitBtn4->click();
            else if (how == u"Close1")
                launcher->Close1->trigger();
            else
                launcher->close();
        });
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stuck.start(5000);
        // The watchdog above exits with 1 if the launcher's closing never ends the loop.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!launcher->isVisible());
    }

    // Checks the two read-only information texts line by line, including the no-break spaces they
    // keep.
    void informationTexts()
    {
        // QTextEdit's plain text turns no-break spaces into spaces; the raw text keeps them.
        const auto lines = [](QTextEdit *edit) {
            // Blocks in the raw text are separated by Unicode paragraph separators, so the split
            // gives one entry per paragraph.
            return edit->document()->toRawText().split(QChar::ParagraphSeparator);
        };
        const QString nbsp(QChar::Nbsp);

        TForm3 *model = m_windows->Form3;
        const QStringList modelLines = lines(model->RichEdit1);
        // 41 paragraphs in the input-file model text; the whole list must also equal
        // TForm3::documentationLines().
        QCOMPARE(modelLines.size(), 41);
        QCOMPARE(modelLines, TForm3::documentationLines());
        QCOMPARE(modelLines[15], nbsp.repeated(8) + QStringLiteral("LOCAL - TRIAL - PLOT"));
        QCOMPARE(modelLines[27], nbsp + QStringLiteral("commas by semicolons."));
        QCOMPARE(modelLines[20], QStringLiteral("-> In the spreadsheet click \"File\" -> \"Save As\""));
        QVERIFY(model->RichEdit1->isReadOnly());

        TForm9 *laser = m_windows->Form9;
        const QStringList laserLines = lines(laser->RichEdit1);
        QCOMPARE(laserLines.size(), 30);
        QCOMPARE(laserLines[0], QString(46, u' ') + QStringLiteral("LASER FILM"));
        QCOMPARE(laserLines[10], nbsp.repeated(2));
        QCOMPARE(laserLines[29], QStringLiteral("to the field experiments, even without the application of varnish"));
        QVERIFY(laser->RichEdit1->isReadOnly());
    }

    // Every window as a user sees it, with the fonts the program ships: no control
    // leaves its window or lies on another, and every caption fits its control.
    void layoutAsAUserSeesIt()
    {
        // The launcher is shown the way the program shows it, centred; the other windows are shown
        // plainly.
        const auto check = [](QWidget *window) {
            if (auto *launcher = qobject_cast<TForm5 *>(window))
                launcher->showCentred();
            else
                window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QStringList faults = layoutFaults(window);
            // The window is hidden before QVERIFY2, because a failed check returns from this
            // lambda and would otherwise leave it on screen.
            window->hide();
            QVERIFY2(faults.isEmpty(), qPrintable(window->objectName() + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
        };
        // Every window the launcher set makes is checked in its state at creation.
        for (QWidget *window : m_windows->creationOrder())
            check(window);
        // The gauge as a page-by-page load leaves it.
        for (LabelJobWindow *window : {jobWindow("Form1"), jobWindow("Form4")}) {
            window->Gauge1->show();
            check(window);
        }
    }

    // The information texts keep the lines they were written in: a line that fits
    // the original text box, in the widths of the font it names, fits here too.
    void informationTextsKeepTheirLines_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("input-file model") << "Form3";
        QTest::newRow("Laser Film") << "Form9";
    }

    // For each information window, looks for paragraphs that would fit the box in the named font's
    // widths but are wrapped in the layout here.
    void informationTextsKeepTheirLines()
    {
        QFETCH(QString, window);
        // Both TForm3 and TForm9 are Forms, which lets the ternary pick either one.
        auto *form = window == u"Form3" ? static_cast<Form *>(m_windows->Form3) : m_windows->Form9;
        QTextEdit *box = form->findChild<QTextEdit *>(QStringLiteral("RichEdit1"));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Times New Roman's widths: its metric twin, whatever draws it here.
        QFont named(QStringLiteral("Liberation Serif"));
        named.setPixelSize(box->font().pixelSize());
        const QFontMetricsF widths(named);
        // The original box less its sunken border and scroll bar.
        const int room = box->width() - 2 * 2 - 17;
        QStringList wrapped;
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
            // A block counts only if its width in the named font fits the room and Qt's layout
            // still broke it into more than one line.
            if (widths.horizontalAdvance(block.text()) <= room && block.layout()->lineCount() > 1)
                wrapped << block.text();
        }
        form->hide();
        // Any failing paragraphs are listed in the message, separated by '|'.
        QVERIFY2(wrapped.isEmpty(), qPrintable(wrapped.join(u'|')));
    }

    // Opens the laser film window twice and checks where the caret is each time it is shown.
    void laserFilmCaretOnEveryShowing()
    {
        QList<int> carets;
        // Records the caret on each showing and then moves it to 100, so a second reading of 2
        // proves the window puts the caret back when shown again.
        m_modal->whileShown = [&](Form &form) {
            auto *edit = static_cast<TForm9 &>(form).RichEdit1;
            carets << edit->textCursor().position();
            QTextCursor moved = edit->textCursor();
            moved.setPosition(100);
            edit->setTextCursor(moved);
        };
        m_windows->Form5->LaserFilmPaper1->trigger();
        m_windows->Form5->LaserFilmPaper1->trigger();
        // Both showings start with the caret at position 2.
        QCOMPARE(carets, QList<int>({2, 2}));
    }

    // Checks the developer window's two link buttons and its closing by Escape.
    void developerWindow()
    {
        TForm2 *developer = m_windows->Form2;
        QList<QUrl> opened;
        // Records the URLs instead of opening them; cleanup clears this hook, which holds a
        // reference to opened.
        TForm2::setUrlOpener([&](const QUrl &url) { opened << url; });
        developer->show();
        developer->SpeedButton2->click();
        developer->SpeedButton1->click();
        // SpeedButton2 opens cvPage and SpeedButton1 opens groupPage, in the order they were
        // clicked.
        QCOMPARE(opened, QList<QUrl>({TForm2::cvPage, TForm2::groupPage}));
        QVERIFY(developer->isVisible());
        // Escape hides the window and leaves its result Rejected.
        QTest::keyClick(developer, Qt::Key_Escape);
        QVERIFY(developer->isHidden());
        QCOMPARE(developer->result(), int(QDialog::Rejected));
    }

    // The model window has no cancel button, so Escape leaves it open; only Button1 closes it.
    void escapeClosesOnlyWindowsWithACancelButton()
    {
        TForm3 *model = m_windows->Form3;
        model->show();
        QTest::keyClick(model, Qt::Key_Escape);
        QVERIFY(model->isVisible());
        model->Button1->click();
        QVERIFY(model->isHidden());
    }

    // At creation, View is off in the strips and harvest windows until a load; the matrix window
    // has View on and no gauge at all.
    void viewAtCreation()
    {
        QVERIFY(!m_windows->Form1->BitBtn3->isEnabled());
        QVERIFY(!m_windows->Form4->BitBtn3->isEnabled());
        QVERIFY(m_windows->Form6->BitBtn3->isEnabled());
        QVERIFY(m_windows->Form1->Gauge1->isHidden());
        QVERIFY(m_windows->Form4->Gauge1->isHidden());
        // Form6's gauge pointer is null.
        QVERIFY(!m_windows->Form6->Gauge1);
        QCOMPARE(m_windows->Form6->OpenDialog1->nameFilters(),
                 QStringList{"Arquivos separados por ponto e vírgula (*.csv)"});
    }

    // Each row picks a job window, whether the output dialog is answered with a preview, the
    // records expected from 30 plot lines, and the preview caption expected.
    void load_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("previewIt");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("previewCaption");
        QTest::newRow("strips, preview") << "Form1" << true << 30 << "Modulo Gerador de Etiquetas";
        QTest::newRow("strips, output dialog cancelled") << "Form1" << false << 30 << "";
        QTest::newRow("harvest, preview") << "Form4" << true << 30 << "Report Preview";
        // The matrix window reads the first line as a heading, so 30 lines give 29 records.
        QTest::newRow("matrix, heading line") << "Form6" << true << 29 << "Report Preview";
    }

    // Loads 30 plots and checks the table, the dialogs raised and the window state after the load
    // returns.
    void load()
    {
        QFETCH(QString, window);
        QFETCH(bool, previewIt);
        QFETCH(int, records);
        QFETCH(QString, previewCaption);
        LabelJobWindow *job = jobWindow(window);
        load(job, csv(QStringLiteral("plots.csv"), plots(30)), previewIt);

        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join(u'\n')));
        // One file dialog, the one named OpenDialog1.
        QCOMPARE(m_dialogs->texts(ScriptedDialogs::Kind::File), QStringList{"OpenDialog1"});
        QCOMPARE(job->table().recordCount(), records);
        // With the order choice at its default, the table is indexed in alphabetical order.
        QCOMPARE(job->table().indexFieldNames(), alphabeticalOrder);
        // The output dialog is shown once in every row, whether it is answered or cancelled.
        QCOMPARE(m_report->outputCaptions.size(), 1);
        QCOMPARE(m_report->previewCaptions, previewCaption.isEmpty() ? QStringList() : QStringList{previewCaption});
        // Cancelling the output dialog ends the run quietly; the load carries on.
        QVERIFY(job->BitBtn3->isEnabled());
        // Form6 has no gauge, so the gauge checks apply only to the strips and harvest windows.
        if (job->Gauge1) {
            QVERIFY(job->Gauge1->isHidden());
            QCOMPARE(job->Gauge1->progress(), 0);
        }
        // The run has ended by the time the load returns.
        QVERIFY(!job->isRunning());
    }

    void pageByPageLoad_data()
    {
        QTest::addColumn<QString>("window");
        // onPageTwo is how many records end up with OrdemPG 2.
        QTest::addColumn<int>("onPageTwo");
        // 13 records: 11 a page leave page 2 two labels, 12 a page leave it one.
        QTest::newRow("strips") << "Form1" << 2;
        QTest::newRow("harvest") << "Form4" << 1;
    }

    // Loads 13 plots in page order and checks the state during the run, the page numbering, and
    // the state afterwards.
    void pageByPageLoad()
    {
        QFETCH(QString, window);
        QFETCH(int, onPageTwo);
        LabelJobWindow *job = jobWindow(window);
        // Index 1 selects the page-by-page order; the gauge stays hidden until a load.
        job->orderChoice->setItemIndex(1);
        QVERIFY(job->Gauge1->isHidden());

        int gaugeInRun = -1;
        bool blockedInRun = false;
        // onPreview is called while the run is under way, so it samples the gauge and the
        // controls' enabled state at that point.
        m_report->onPreview = [&](const LabelRenderer &) {
            gaugeInRun = job->Gauge1->percentDone();
            blockedInRun = job->isRunning() && !job->loadButton->isEnabled()
                && !job->BitBtn3->isEnabled() && !job->BitBtn4->isEnabled()
                && !job->orderChoice->isEnabled();
            // A second load or a close while the run lasts does nothing.
            job->loadCommand();
            // A second load and a close attempted while the run is under way; the window is still
            // visible afterwards.
            job->BitBtn4Click();
        };
        job->show();
        load(job, csv(QStringLiteral("plots.csv"), plots(13)));

        QVERIFY(m_dialogs->errors().isEmpty());
        QCOMPARE(m_dialogs->texts(ScriptedDialogs::Kind::File).size(), 1);
        // The numbering gauge is already at 100 percent when the preview runs.
        QCOMPARE(gaugeInRun, 100);
        QVERIFY(blockedInRun);
        QVERIFY(job->isVisible());
        QCOMPARE(job->table().indexFieldNames(), pageByPageOrder);
        QVERIFY(!job->Gauge1->isHidden());
        // The numbering's gauge stays full after the run.
        QCOMPARE(job->Gauge1->maxValue(), 13);
        QCOMPARE(job->Gauge1->percentDone(), 100);
        QVERIFY(job->BitBtn3->isEnabled() && job->loadButton->isEnabled() && job->orderChoice->isEnabled());
        int pageTwo = 0;
        // Counts the records numbered for page 2.
        for (int row = 0; row < 13; ++row)
            pageTwo += job->table().value(row, LabelField::OrdemPG).toInt() == 2;
        QCOMPARE(pageTwo, onPageTwo);
        // In page order the last row, index 12, is the one numbered for page 2.
        QCOMPARE(job->table().value(12, LabelField::OrdemPG).toInt(), 2); // page order
        job->hide();

        // Back to the alphabetical choice: View waits for a load, the gauge goes.
        job->orderChoice->setItemIndex(0);
        QVERIFY(!job->BitBtn3->isEnabled());
        QVERIFY(job->Gauge1->isHidden());
    }

    // With 5000 records, a gauge that changed on every record would emit 5000 signals; 100 means
    // it changed once per whole percent, every 50 records.
    void gaugeRepaintsOnlyWhenThePercentageChanges()
    {
        TForm4 *job = m_windows->Form4;
        job->RadioGroup2->setItemIndex(1);
        // Counts every valueChanged signal the gauge emits during the load.
        QSignalSpy changes(job->Gauge1, &QProgressBar::valueChanged);
        load(job, csv(QStringLiteral("many.csv"), plots(5000)));
        QCOMPARE(job->table().recordCount(), 5000);
        // 1% .. 100%, where it stays after the run.
        QCOMPARE(changes.size(), 100);
        QCOMPARE(job->Gauge1->percentDone(), 100);
    }

    // After an alphabetical load of 5 plots, switching to page order turns View off but leaves the
    // table as it was.
    void orderChangeDisablesView()
    {
        TForm1 *job = m_windows->Form1;
        load(job, csv(QStringLiteral("plots.csv"), plots(5)));
        QVERIFY(job->BitBtn3->isEnabled());
        // Index 1 is the page-by-page choice.
        job->RadioGroup1->setItemIndex(1);
        QVERIFY(!job->BitBtn3->isEnabled());
        QVERIFY(job->Gauge1->isHidden()); // shown only by a page-by-page load
        // The table keeps the last load's order.
        QCOMPARE(job->table().indexFieldNames(), alphabeticalOrder);
    }

    void fileDialogCancelledOrFileMissing_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("dialog cancelled") << false;
        QTest::newRow("file gone") << true;
    }

    // A cancelled file dialog or a file that no longer exists must leave the previous load's 7
    // records and the window state untouched.
    void fileDialogCancelledOrFileMissing()
    {
        QFETCH(bool, missing);
        TForm4 *job = m_windows->Form4;
        // A first load of 7 plots gives a previous state to compare against.
        load(job, csv(QStringLiteral("plots.csv"), plots(7)));
        job->RadioGroup2->setItemIndex(1); // View off, as a later order change leaves it
        // The recordings are cleared so the checks below see only the second attempt.
        m_dialogs->clear();
        m_report->outputCaptions.clear();

        const QString gone = m_dir->filePath(QStringLiteral("gone.csv"));
        // An empty answer cancels the file dialog; the gone path names a file that was never
        // written.
        m_dialogs->fileAnswers << (missing ? gone : QString());
        job->btCarrega->click();

        // The previous 7 records are still there.
        QCOMPARE(job->table().recordCount(), 7);
        QVERIFY(!job->BitBtn3->isEnabled());
        QVERIFY(job->Gauge1->isHidden());
        QVERIFY(m_report->outputCaptions.isEmpty());
        if (missing) {
            QCOMPARE(m_dialogs->errors().size(), 1);
            // The error begins with the missing path in native separators, for example with
            // backslashes on Windows.
            QVERIFY2(m_dialogs->errors()[0].startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(gone))),
                     qPrintable(m_dialogs->errors()[0]));
        } else {
            QVERIFY(m_dialogs->errors().isEmpty());
        }
    }

    // Removes the strips project, then runs a page-order load of 12 plots, which must stop at the
    // run with one error.
    void missingProject()
    {
        TForm1 *job = m_windows->Form1;
        // The path is relative to the current directory, so the removal succeeds only when that
        // directory is the temporary program folder.
        QVERIFY(QFile::remove(QStringLiteral("relatorios/relatorio_etiq_inicio.rav")));
        job->RadioGroup1->setItemIndex(1);
        load(job, csv(QStringLiteral("plots.csv"), plots(12)));

        QCOMPARE(m_dialogs->errors().size(), 1);
        // The error starts with the fixed text and a carriage return, ends with a quote and names
        // the project file.
        QVERIFY2(m_dialogs->errors()[0].startsWith(missingProjectText + u'\r'), qPrintable(m_dialogs->errors()[0]));
        QVERIFY(m_dialogs->errors()[0].endsWith(u'"'));
        QVERIFY(m_dialogs->errors()[0].contains(QStringLiteral("relatorio_etiq_inicio.rav")));
        // The load stopped at the run: View as it was, the gauge where the numbering ended.
        QCOMPARE(job->table().recordCount(), 12);
        QVERIFY(!job->BitBtn3->isEnabled());
        // Numbering reached all 12 records before the run stopped.
        QCOMPARE(job->Gauge1->progress(), 12);
        QVERIFY(job->loadButton->isEnabled() && !job->isRunning());
    }

    // View in the matrix window works with no load: the preview opens on an empty table without an
    // error, and View stays on.
    void matrixViewOnEmptyTable()
    {
        TForm6 *job = m_windows->Form6;
        m_report->outputAnswers << ScriptedReportDialogs::toPreview();
        // Uses the preview answer queued just above.
        job->BitBtn3->click();
        QVERIFY(m_dialogs->errors().isEmpty());
        QCOMPARE(m_report->previewCaptions, QStringList{"Report Preview"});
        QCOMPARE(job->table().recordCount(), 0);
        QVERIFY(job->BitBtn3->isEnabled());
    }

    // View after a load of 9 plots must not move the current record, and the load must survive
    // closing and reopening the window.
    void viewKeepsTheCurrentRecordAndTheState()
    {
        TForm1 *job = m_windows->Form1;
        load(job, csv(QStringLiteral("plots.csv"), plots(9)));
        // Record 4 is made current before View.
        job->table().setCurrentRecord(4);
        m_report->outputAnswers << ScriptedReportDialogs::toPreview();
        job->BitBtn3->click();
        QCOMPARE(job->table().currentRecord(), 4);
        // Two preview captions: one from the load and one from View.
        QCOMPARE(m_report->previewCaptions.size(), 2);

        // Closed and opened again from the launcher: the same load.
        job->BitBtn4->click();
        // The launcher shows the same Form1 object again, so its table still holds 9 records.
        m_windows->Form5->BitBtn1->click();
        QCOMPARE(m_modal->shown, QStringList{"mirant::TForm1"});
        QCOMPARE(job->table().recordCount(), 9);
        QVERIFY(job->BitBtn3->isEnabled());
    }

    // A layout download through the mapping dialog; a cancelled dialog or a refused
    // layout leaves the last load's labels, order and View as they were.
    // A job's warnings (codes outside ASCII, codes the weighing refuses, codes the
    // sizes cut) are said together, in one box, before the output dialog.
    void jobWarningsInOneBox()
    {
        // Puts the real harvest project in the folder in place of the blank one before a load
        // whose three lines each give a warning.
        const QString project = QStringLiteral("relatorios/relatorio_etiqcolheita.rav");
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("relatorios")));
        // The blank project from init is removed first, so that the copy does not fail on an
        // existing file.
        QFile::remove(m_dir->filePath(project));
        // Absolute, so that the Windows build finds the source folder on its drive.
        QVERIFY(QFile::copy(QFileInfo(QStringLiteral(PROJECTS_DIR "/relatorio_etiqcolheita.rav")).absoluteFilePath(),
                            m_dir->filePath(project)));
        load(m_windows->Form4, csv(QStringLiteral("warned.csv"), "L\xC9N;ECP;1001;T;1;2016\r\nL;E;1;T;1;2016\r\n"
                                                                 "SLV;MLT24;PARCELA0001A;T;1;2024\r\n"));
        const QStringList messages = m_dialogs->messages();
        // All three warnings arrive in a single message box.
        QCOMPARE(messages.size(), 1);
        for (const char *said : {"fewer than 8 characters (line 2)",
                                 "line 3 SLV-MLT24-PARCELA0001A printed as SLV-MLT24-PARCELA000", "outside ASCII"})
            QVERIFY2(messages[0].contains(QLatin1String(said)), qPrintable(messages[0]));
        QCOMPARE(m_report->outputCaptions.size(), 1);
    }

    // One broken line among 10,000: one box naming it, nothing printed, the last
    // load's labels kept; a quote in the six-field file is read and warned of.
    void brokenLineAmongTenThousand_data() { BrokenLineFiles::cases(); }

    // Rows come from BrokenLineFiles::cases: whether the big file is a layout, the broken line, an
    // optional design, whether the job stops, and the text the box must contain.
    void brokenLineAmongTenThousand()
    {
        QFETCH(bool, layout);
        QFETCH(QByteArray, broken);
        QFETCH(QByteArray, design);
        QFETCH(bool, stops);
        QFETCH(QString, said);
        TForm4 *job = m_windows->Form4;
        // A first load of 3 plots gives the labels that must be kept when the job stops.
        load(job, csv(QStringLiteral("today.csv"), plots(3)));
        // When a design is given, it is opened first and must end up checked as the saved design.
        if (!design.isEmpty()) {
            m_dialogs->fileAnswers << csv(QStringLiteral("big.json"), design);
            job->openDesign->trigger();
            QVERIFY(job->savedDesign->isChecked());
        }
        // Only the big file's run is counted from here on, and its output dialog is answered with
        // a preview.
        m_report->outputCaptions.clear();
        m_report->outputAnswers.clear();
        m_report->outputAnswers << ScriptedReportDialogs::toPreview();

        const QString big = csv(QStringLiteral("big.csv"), BrokenLineFiles::file(layout, broken));
        m_dialogs->fileAnswers << big;
        if (layout) {
            // For a layout, the mapping dialog is accepted as it is proposed.
            m_dialogs->dialogAnswers << [](QDialog &) { return true; };
            job->LoadLayout1->trigger();
        } else {
            job->loadButton->click();
        }

        // Cases that stop report in an error box; the others report in a message box.
        const QStringList boxes = stops ? m_dialogs->errors() : m_dialogs->messages();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(said), qPrintable(boxes[0]));
        // A design's symbols are judged as the job runs, its file loaded and mapped.
        const bool stopsLoading = stops && design.isEmpty();
        // Only a stop with no design keeps the earlier 3 records; a design's stop comes after the
        // file is loaded.
        QCOMPARE(job->table().recordCount(), stopsLoading ? 3 : BrokenLineFiles::plots);
        QCOMPARE(m_report->outputCaptions.size(), stops ? 0 : 1);
        // When the load stopped early, no mapping dialog was shown at all.
        if (stopsLoading)
            QVERIFY(m_dialogs->texts(ScriptedDialogs::Kind::Dialog).isEmpty());
    }

    // Each row gives a layout file, whether the mapping dialog is accepted, the labels expected as
    // BarCode|Tratamento|OrdemPG, and any error expected.
    void layoutLoad_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("labels"); // BarCode|Tratamento|OrdemPG in the table's order
        QTest::addColumn<QString>("error");
        // The plots are out of order, with plot 10 first, so the accepted row shows that they sort
        // as numbers: 1, 2, 10.
        const QByteArray download = "plot_name,accession_name,plot_number,rep_number,location_name,trial_name\r\n"
                                    "ECP_PLOT_10,IAC 3,10,1,LDN,ECP\r\nECP_PLOT_1,IAC 1,1,1,LDN,ECP\r\n"
                                    "ECP_PLOT_2,IAC 2,2,2,LDN,ECP\r\n";
        // The barcode is the plot's name; plots sort as numbers.
        QTest::newRow("accepted") << download << true
                                  << QStringList{"ECP_PLOT_1|IAC 1|1", "ECP_PLOT_2|IAC 2|1", "ECP_PLOT_10|IAC 3|1"}
                                  << "";
        QTest::newRow("dialog cancelled") << download << false << QStringList{"A-B-7||1"} << "";
        // Row numbers count the heading as row 1, so the first plot line is row 2 and the added
        // line is row 5.
        QTest::newRow("a code twice") << download + "ecp_plot_10,IAC 4,11,2,LDN,ECP\r\n" << true << QStringList{"A-B-7||1"}
                                      << "codes that several plots share, or that differ only in case: ECP_PLOT_10 and ecp_plot_10 (rows 2, 5)";
    }

    // Loads one record in page order, then downloads a layout through the mapping dialog and
    // checks the labels, the order, View and any error.
    void layoutLoad()
    {
        QFETCH(QByteArray, layout);
        QFETCH(bool, accepted);
        QFETCH(QStringList, labels);
        QFETCH(QString, error);
        TForm4 *job = m_windows->Form4;
        // Page order; every row then expects the page-by-page index.
        job->RadioGroup2->setItemIndex(1);
        // A single record that gives the previous label A-B-7 with an empty treatment, on page 1.
        load(job, csv(QStringLiteral("today.csv"), "A;B;7;;;\r\n"));
        m_report->outputCaptions.clear();

        m_dialogs->fileAnswers << csv(QStringLiteral("layout.csv"), layout);
        // The dialog is refused unless it proposes plot_number for the plot column; it then picks
        // accession_name for the treatment and returns the row's answer, where false acts as
        // cancel.
        m_dialogs->dialogAnswers << [accepted](QDialog &dialog) {
            auto *plot = dialog.findChild<QComboBox *>(QStringLiteral("plotColumn"));
            auto *treatment = dialog.findChild<QComboBox *>(QStringLiteral("treatmentColumn"));
            if (!plot || plot->currentText() != u"plot_number" || !treatment)
                return false;
            treatment->setCurrentText(QStringLiteral("accession_name"));
            return accepted;
        };
        m_report->outputAnswers << ScriptedReportDialogs::toPreview();
        job->LoadLayout1->trigger();

        QCOMPARE(m_dialogs->texts(ScriptedDialogs::Kind::Dialog), QStringList{"ColumnMappingDialog"});
        QStringList shown;
        for (int row = 0; row < job->table().recordCount(); ++row) {
            shown << QStringList{job->table().text(row, LabelField::BarCode), job->table().text(row, LabelField::Tratamento),
                                 job->table().value(row, LabelField::OrdemPG).toString()}.join(u'|');
        }
        QCOMPARE(shown, labels);
        // The order is kept whether the layout was taken or refused.
        QCOMPARE(job->table().indexFieldNames(), pageByPageOrder);
        // The output dialog appears only when the layout was accepted and raised no error.
        QCOMPARE(m_report->outputCaptions.size(), accepted && error.isEmpty() ? 1 : 0);
        QVERIFY(job->BitBtn3->isEnabled());
        QCOMPARE(m_dialogs->errors().size(), error.isEmpty() ? 0 : 1);
        if (!error.isEmpty())
            QVERIFY2(m_dialogs->errors()[0].contains(error), qPrintable(m_dialogs->errors()[0]));
    }

    // The columns a person chose in the mapping dialog are remembered for the
    // layout's columns: the next load of that trial proposes them.
    void layoutMappingRemembered()
    {
        // Picks a treatment column in the mapping dialog and checks that the next proposal for the
        // same layout offers it.
        TForm4 *job = m_windows->Form4;
        const QString layout = csv(QStringLiteral("remembered.csv"),
                                   "plot_name,accession_name,plot_number,rep_number,location_name,trial_name\r\n"
                                   "RMB_PLOT_1,IAC 1,1,1,LDN,RMB\r\nRMB_PLOT_2,IAC 2,2,1,LDN,RMB\r\n");
        // Before the load, the proposal for this file does not choose accession_name, so the check
        // at the end shows that the choice was remembered.
        QVERIFY(LayoutMappings::proposed(LayoutReader::read(layout), layout).mapping.column(LayoutRole::Treatment)
                != u"accession_name");
        m_dialogs->fileAnswers << layout;
        // Only the treatment column is changed; the other proposed columns are accepted.
        m_dialogs->dialogAnswers << [](QDialog &dialog) {
            auto *treatment = dialog.findChild<QComboBox *>(QStringLiteral("treatmentColumn"));
            if (!treatment)
                return false;
            treatment->setCurrentText(QStringLiteral("accession_name"));
            return true;
        };
        m_report->outputAnswers << ScriptedReportDialogs::toPreview();
        job->LoadLayout1->trigger();

        QCOMPARE(job->table().recordCount(), 2);
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join(u'\n')));
        // The same file is now proposed with accession_name as the treatment.
        QCOMPARE(LayoutMappings::proposed(LayoutReader::read(layout), layout).mapping.column(LayoutRole::Treatment),
                 QStringLiteral("accession_name"));
    }

    // A sheet whose first 7 places are used: the job window's output dialog starts
    // at label 8 and deals the page-by-page job again, so the PDF's labels, read
    // back place by place and page by page, still make ordered strips; the
    // preview lays the same pages out.
    void startAtLabel()
    {
        // Fails with FAIL_MISSING_TOOL when the barcode reader or pdftoppm is unavailable.
        if (!haveBarcodeReader() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            FAIL_MISSING_TOOL("needs zxing-cpp for /usr/bin/python3 (Debian packages python3-zxing-cpp, python3-pil) and pdftoppm (poppler-utils): one is missing");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir->path()); // no user's offsets
        const QString project = QStringLiteral("relatorios/relatorio_etiqcolheita.rav");
        QFile::remove(m_dir->filePath(project));
        QVERIFY(QFile::copy(QStringLiteral(PROJECTS_DIR "/relatorio_etiqcolheita.rav"), m_dir->filePath(project)));
        // The real project gives the page geometry: margins, label places, label size and the
        // number of labels per page.
        const Report report = loadProjectFile(m_dir->filePath(project)).reportToRun();
        const int perPage = report.labelsPerPage();
        QCOMPARE(perPage, 12);

        TForm4 *job = m_windows->Form4;
        job->RadioGroup2->setItemIndex(1);
        const QString pdf = m_dir->filePath(QStringLiteral("labels.pdf"));
        // With the scripted output gone, the real output dialog appears and runs its own modal
        // loop.
        m_report.reset(); // the real output dialog
        QString offered;
        QTimer answer;
        // The load's click blocks in that dialog, so this timer polls every 20 ms for the modal
        // OutputDialog, records its start range and page count, starts at label 8 and prints to
        // the PDF file.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != u"OutputDialog")
                return;
            answer.stop();
            auto *start = dialog->findChild<QSpinBox *>(QStringLiteral("startLabel"));
            offered = QStringLiteral("%1-%2").arg(start->minimum()).arg(start->maximum());
            start->setValue(8);
            offered += u' ' + dialog->findChild<QRadioButton *>(QStringLiteral("allPages"))->text();
            dialog->findChild<QRadioButton *>(QStringLiteral("destFile"))->setChecked(true);
            dialog->findChild<QLineEdit *>(QStringLiteral("fileName"))->setText(pdf);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        answer.start(20);
        // 7 used places plus 30 labels take 37 places; at 12 a page that needs 4 pages, with 1
        // label on the last.
        m_dialogs->fileAnswers << csv(QStringLiteral("plots.csv"), plots(30));
        job->loadButton->click();
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join(u'\n')));
        // 7 used places and 30 labels fill four pages.
        QCOMPARE(offered, QStringLiteral("1-12 &All pages (4)"));

        QProcess raster;
        // Renders every page at 100 dpi in grey; pdftoppm writes page-1.png to page-4.png.
        raster.start(QStringLiteral("pdftoppm"), {"-r", "100", "-gray", "-png", pdf, m_dir->filePath(QStringLiteral("page"))});
        QVERIFY(raster.waitForFinished(60000) && raster.exitCode() == 0);
        QStringList images;
        for (int page = 1; page <= 4; ++page)
            images << m_dir->filePath(QStringLiteral("page-%1.png").arg(page));
        const QList<QList<ReadBarcode>> found = readBarcodesWithZxing(images);
        QCOMPARE(found.size(), 4);
        // Each code by its place, then its page: the strips' order once cut.
        QMap<std::pair<int, int>, QString> byPlaceThenPage;
        // Places are measured from the page's top-left margin, in millimetres.
        const QPointF margins(report.page.marginLeft, report.page.marginTop);
        for (int page = 0; page < 4; ++page) {
            for (const ReadBarcode &code : found[page]) {
                // Pixels at 100 dpi to millimetres: a corner at pixel 100 lies at 25.4 mm.
                const QPointF mm = code.corner * 25.4 / 100;
                int place = -1;
                // The label's place is the first place rectangle, moved by the margins, that
                // contains the code's corner.
                for (int p = 0; p < perPage && place < 0; ++p)
                    if (QRectF(margins + report.places[p], report.labelSize).contains(mm))
                        place = p;
                QVERIFY2(place >= 0, qPrintable(code.text));
                // On the first page, places 0 to 6 (labels 1 to 7) must stay empty.
                QVERIFY2(page > 0 || place >= 7, qPrintable(code.text)); // the used places stay empty
                // The map orders its keys by place first and page second, so values() lists place
                // 0 on every page, then place 1, and so on: the order of the strips once the
                // sheets are cut.
                byPlaceThenPage.insert({place, page}, code.text);
            }
        }
        QStringList expected;
        for (int i = 0; i < 30; ++i)
            expected << QStringLiteral("SLV-MLT-%1").arg(1001 + i);
        // Once cut, the strips read SLV-MLT-1001 to SLV-MLT-1030 in order.
        QCOMPARE(byPlaceThenPage.values(), expected);

        // The preview shows the same pages: the first label in place 8.
        m_report = std::make_unique<ScriptedReportDialogs>();
        Delivery preview = ScriptedReportDialogs::toPreview();
        // Place 8 counted from 1 is index 7 in report.places, the corner checked at the end.
        preview.firstPlace = 8;
        m_report->outputAnswers << preview;
        QPointF firstCorner;
        // Records the corner of the first label on the preview's first page.
        m_report->onPreview = [&](const LabelRenderer &pages) {
            PageDescription page;
            pages.describePage(0, page);
            firstCorner = page.labels.constFirst().corner;
        };
        job->BitBtn3->click();
        QCOMPARE(m_report->previewPageCounts, QList<int>{4});
        // Four preview pages, with the first label in place index 7.
        QCOMPARE(firstCorner, margins + report.places[7]);
    }

    // Checks the harvest window's menu entries and the matrix window's menu.
    void jobWindowMenus()
    {
        TForm4 *job = m_windows->Form4;
        job->show();
        // An empty answer cancels the file dialog that loadEntry opens.
        m_dialogs->fileAnswers << QString();
        job->loadEntry->trigger();
        QCOMPARE(m_dialogs->texts(ScriptedDialogs::Kind::File), QStringList{"OpenDialog1"});
        // The model window is shown modally and recorded by ModalWatch.
        job->fileModelEntry->trigger();
        QCOMPARE(m_modal->shown, QStringList{"mirant::TForm3"});
        job->closeEntry->trigger();
        QVERIFY(job->isHidden());
        // The matrix window's menu holds the design entries only.
        TForm6 *matrix = m_windows->Form6;
        QVERIFY(matrix->findChild<QMenuBar *>());
        // The matrix window's menu has the three design entries, and the job-window entries are
        // null pointers there.
        QVERIFY(matrix->designEntry && matrix->modelsOwnDesign && matrix->openDesign);
        QVERIFY(!matrix->loadEntry && !matrix->LoadLayout1 && !matrix->fileModelEntry && !matrix->closeEntry);
    }
};

// QTEST_MAIN creates the application object and runs the test slots; the moc include supplies the
// meta-object code for the test class defined in this file.
QTEST_MAIN(MirantWindowsTest)
#include "tst_mirant_windows.moc"
