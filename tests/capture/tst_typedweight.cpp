/*
 * Tests the typed-weight register window TForm2 and the about window TForm3 with QtTest. Each test
 * builds a window over a fresh temporary folder that holds the memory file. Helpers spell out the
 * expected header and record lines, so any drift in spacing or width fails a comparison. Other
 * helpers read and write the memory file as raw bytes, so encodings and line breaks are checked
 * exactly. Tests queue confirm answers and file names into a ScriptedDialogs object beforehand,
 * then read back the texts of the boxes it recorded.
 */
#include "CodePage.h"
#include "Journal.h"
#include "LineList.h"
#include "ScriptedDialogs.h"
#include "TarvelSettings.h"
#include "TypedWeighing.h"
#include "TypedWeightRegister.h"
#include "Unt_Shimadzu.h"
#include "Unt_Sobre.h"
#include "UnprivilegedRerun.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using tarvel::TForm2;
using tarvel::TForm3;

namespace {

// The memory file and every expected text use CR LF breaks. memoText converts the editor's LF to
// this, so comparisons are made in file form.
const QString crlf = QStringLiteral("\r\n");

// Spelled out rather than taken from the class, so a wrong count of spaces shows.
QString headerLine2()
{
    // Width traced: 2 spaces + 17 dashes + 1 space + 28 title characters + 3 spaces + 17 dashes +
    // 1 space gives the 69 checked in headerAndInitialContentHaveTheirWidths.
    return QString(2, u' ') + QString(17, u'-') + u' ' + QStringLiteral("SISTEMA PARA COLETA DE DADOS")
        + QString(3, u' ') + QString(17, u'-') + u' ';
}

QString header(int indent)
{
    // Split on CR LF, header(20) yields four lines before any record: an empty line, the dashed
    // title, the indented model line and another empty line. That is why a header-only register
    // counts 0 records.
    return crlf + headerLine2() + crlf + QString(indent, u' ')
        + QStringLiteral("BALANÇAS SHIMADZU UX8200S ") + crlf + crlf;
}

const QString record1 = QStringLiteral("PARCELA   -   P1\t\tPESO   -   10");
const QString record2 = QStringLiteral("PARCELA   -   P2\t\tPESO   -   20");

QString counter(int n)
{
    // The startUp rows show the count is the register's lines minus four, with a trailing break
    // not starting a line. So "x\r\n" (one line) shows -3, and a header with two records shows 2.
    return QStringLiteral("Número de registros -> %1").arg(n);
}

QString memoText(const TForm2 &w)
{
    // QPlainTextEdit gives LF breaks; turning them into CR LF lets the result be compared with
    // file contents and with header().
    return w.Memo1->toPlainText().replace(u'\n', crlf);
}

// As the user would type it at the register's end.
void typeAtEnd(const TForm2 &w, const QString &text)
{
    // Inserting through the document's cursor edits the register as typing would. Later tests rely
    // on this counting as a change that a close, clear or quit then writes.
    QTextCursor cursor(w.Memo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

} // namespace

class TestTypedWeight : public QObject
{
    Q_OBJECT

    QTemporaryDir *dir = nullptr;

    // Ends with a slash so file names can be appended directly; the same folder is passed to each
    // TForm2.
    QString folder() const { return dir->path() + u'/'; }
    QString memoryFile() const { return folder() + QStringLiteral("memoria_shimadzu.txt"); }
    void writeMemory(const QByteArray &bytes)
    {
        // WriteOnly truncates, so an empty array leaves an existing, empty memory file.
        QFile f(memoryFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readMemory() const
    {
        QFile f(memoryFile());
        // A missing or unopenable file reads as an empty array, so startUp checks existence
        // separately to tell a missing file from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Expected file bytes are built with CodePage::encode, so characters are compared in the
    // register's single-byte form.
    static QByteArray ansi(const QString &text) { return CodePage::encode(text); }

    // Shown and active, so focus moves can be seen.
    void showActive(QWidget &w)
    {
        // Waiting until the window is active makes the QApplication::focusWidget checks
        // meaningful.
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

private slots:
    void init()
    {
        // A new temporary folder per test, so no test sees another's memory, journal or export
        // files.
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
    }
    void cleanup()
    {
        // Deleting the QTemporaryDir removes the folder and everything the test left in it.
        delete dir;
        dir = nullptr;
    }

    void headerAndInitialContentHaveTheirWidths()
    {
        // The helper's width is pinned, and the class's initial text and header block have their
        // third lines checked. The header block's third line is 46 characters, matching
        // header(20): 20 spaces plus the 26-character model text.
        QCOMPARE(headerLine2().size(), 69);
        const QStringList initial = LineList::fromBytes(ansi(TypedWeightRegister::initialText()));
        QCOMPARE(initial.size(), 4);
        QCOMPARE(initial[2].size(), 48);
        QCOMPARE(TypedWeightRegister::headerBlock().at(2).size(), 46);
    }

    // Each row gives whether the memory file exists, its raw bytes, the editor text expected in CR
    // LF form and the expected counter label.
    void startUp_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counterText");

        const QString two = header(20) + record1 + crlf + record2;
        // A missing file and an empty file both start with header(20) and a count of 0.
        QTest::newRow("missing file: first start") << false << QByteArray() << header(20) << counter(0);
        QTest::newRow("empty file") << true << QByteArray() << header(20) << counter(0);
        QTest::newRow("one line") << true << QByteArray("x\r\n") << "x\r\n" << counter(-3);
        QTest::newRow("two lines") << true << QByteArray("x\r\ny\r\n") << "x\r\ny\r\n" << counter(-2);
        // Three lines without a final break: 3 - 4 = -1.
        QTest::newRow("three lines, no final break") << true << QByteArray("x\r\ny\r\nz") << "x\r\ny\r\nz" << counter(-1);
        QTest::newRow("only a line break") << true << QByteArray("\r\n") << "\r\n" << counter(-3);
        QTest::newRow("header and 2 records, final CR LF") << true << ansi(two + crlf) << two + crlf << counter(2);
        QTest::newRow("header and 2 records, no final CR LF") << true << ansi(two) << two << counter(2);
        // Every break form is normalised to CR LF. Four lines (a, b, c and an empty one) give 4 -
        // 4 = 0.
        QTest::newRow("LF and lone CR become CR LF") << true << QByteArray("a\nb\rc\n\n") << "a\r\nb\r\nc\r\n\r\n" << counter(0);
        // Bytes without any mark are decoded through the code page.
        QTest::newRow("ANSI") << true << QByteArray("BALAN\xc7" "A \x80\r\n") << QStringLiteral("BALANÇA €\r\n") << counter(-3);
        // A UTF-8 mark switches decoding, and the lone LF still becomes CR LF.
        QTest::newRow("UTF-8 mark") << true << QByteArray("\xef\xbb\xbf" "\xc3\x87\n") << QStringLiteral("Ç\r\n") << counter(-3);
        // The explicit length keeps the embedded zero bytes in the array; with a UTF-16 LE mark
        // the text reads as two lines, so -2.
        QTest::newRow("UTF-16 LE mark") << true << QByteArray("\xff\xfe" "a\0\n\0b\0", 8) << "a\r\nb" << counter(-2);
        // A zero byte ends the text, so "c\r\n" after it is dropped and two lines remain.
        QTest::newRow("NUL ends the text") << true << QByteArray("a\r\nb\0c\r\n", 8) << "a\r\nb" << counter(-2);
    }

    void startUp()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QFETCH(QString, counterText);
        if (exists)
            writeMemory(file);

        ScriptedDialogs dialogs;
        {
            TForm2 w(folder());
            // A freshly built window stays hidden until something shows it.
            QVERIFY(w.isHidden());
            QCOMPARE(memoText(w), text);
            QCOMPARE(w.Label3->text(), counterText);
            QCOMPARE(dialogs.shown.size(), 0);
            // Nothing changed, so neither a close nor the program's end writes.
            QVERIFY(w.close());
        }
        // After the window is destroyed, the file still exists or not exactly as before, with the
        // same bytes. So a missing file is not created and LF-only text is not rewritten with CR
        // LF.
        QCOMPARE(QFile::exists(memoryFile()), exists);
        QCOMPARE(readMemory(), file);
        QCOMPARE(dialogs.shown.size(), 0);
    }

    void unreadableFileIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no read permission") << "permission";
        QTest::newRow("a socket") << "socket";
    }

    // A file that exists but cannot be read keeps its registers: the run writes beside it.
    void unreadableFileIsNeverReplaced()
    {
#ifdef Q_OS_UNIX
        QFETCH(QString, kind);
        const QByteArray stored = ansi(header(20) + record1 + crlf);
#ifdef Q_OS_UNIX
        // The scope guard closes the socket on every exit from the test, including a failed
        // QVERIFY.
        int socketFd = -1;
        auto closeSocket = qScopeGuard([&] {
            if (socketFd >= 0)
                ::close(socketFd);
        });
        if (kind == "permission") {
            // Root ignores permission bits, so this case must run as an ordinary user to make the
            // file unreadable.
            RERUN_AS_UNPRIVILEGED_USER_IF_ROOT();
            writeMemory(stored);
            // An empty permission set removes read and write for everyone.
            QVERIFY(QFile::setPermissions(memoryFile(), QFileDevice::Permissions()));
        } else {
            // No one, root included, can open a socket as a file.
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // Binding a Unix socket to the memory file's path creates a socket file there. The
            // path must be strictly shorter than sun_path to leave room for the terminating NUL.
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(memoryFile());
            QVERIFY(path.size() < qsizetype(sizeof address.sun_path));
            qstrcpy(address.sun_path, path.constData());
            QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        }
#else
        QSKIP("made with Unix permissions and sockets");
#endif
        // With the memory file unreadable, writes are expected to go to this file beside it
        // instead.
        const QString recovery = folder() + QStringLiteral("memoria_shimadzu-recovered.txt");
        // A socket only needs to still exist as a non-regular file. In the permission case, owner
        // access is granted just long enough to compare bytes, then removed so later steps still
        // face an unreadable file.
        const auto fileIsUntouched = [&] {
            if (kind == "socket")
                return !QFileInfo(memoryFile()).isFile() && QFileInfo::exists(memoryFile());
            QFile::setPermissions(memoryFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            const bool same = readMemory() == stored;
            QFile::setPermissions(memoryFile(), QFileDevice::Permissions());
            return same;
        };

        ScriptedDialogs dialogs;
        {
            // A run that changes nothing leaves nothing behind.
            TForm2 w(folder());
            // Opening an unreadable file reports one error.
            QCOMPARE(dialogs.errors().size(), 1);
        }
        QVERIFY(!QFileInfo::exists(recovery));
        QVERIFY(fileIsUntouched());

        // Clearing the recorded dialogs lets the second run's boxes be counted from zero.
        dialogs.clear();
        {
            TForm2 w(folder());
            QCOMPARE(dialogs.errors().size(), 1);
            QVERIFY(dialogs.errors().at(0).startsWith(
                QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(memoryFile()))));
            QVERIFY(dialogs.errors().at(0).endsWith(u'.'));
            // The error box is the one box: no command shows this window.
            QCOMPARE(dialogs.shown.size(), 1);
            // An unreadable file starts the editor with the class's initial text and a counter of
            // "---" instead of a count.
            QCOMPARE(memoText(w), TypedWeightRegister::initialText());
            QCOMPARE(w.Label3->text(), QStringLiteral("Número de registros -> ---"));

            w.Edit1->setText("P1");
            w.Edit2->setText("10");
            // The record goes to the recovery file as the initial text plus the record line ending
            // in CR LF.
            w.SpeedButton1Click();
            QVERIFY(w.close());
            QVERIFY(fileIsUntouched());
            QCOMPARE(LineList::readFile(recovery),
                     ansi(TypedWeightRegister::initialText() + "PARCELA   -   P1\t\tPESO   -   10\r\n"));
            // Answering Yes to the clear leaves the recovery file holding header(20) once the
            // window is gone.
            dialogs.confirmAnswers << true;
            w.LimparMemria1Click();
        }
        // Across the record, the close, the clear and the window's end, there is still just the
        // one opening error.
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY(fileIsUntouched());
        QCOMPARE(LineList::readFile(recovery), ansi(header(20)));
#else
        QSKIP("permissions and sockets of Unix");
#endif
    }

    void window_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("heading") << "Label5" << QStringLiteral("Balanças Shimadzu modelo UX8200S");
        QTest::newRow("plot") << "Label1" << "PARCELA";
        QTest::newRow("weight") << "Label2" << "Peso";
        QTest::newRow("unit") << "Label4" << "gramas";
    }

    // Checks the window's title, its labels, its menu action texts and the save dialog's filter.
    void window()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        ScriptedDialogs dialogs;
        TForm2 w(folder());
        QCOMPARE(w.windowTitle(), QStringLiteral(".:: Plurado, 2012 - Balanças Shimadzu - via Serimo"));
        auto *label = w.findChild<QLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QCOMPARE(w.findChild<QAction *>("Fechar1")->text(), QStringLiteral(".:: Fechar"));
        QCOMPARE(w.findChild<QAction *>("Exportar1")->text(), QStringLiteral("Exportar"));
        QCOMPARE(w.findChild<QAction *>("LimparMemria1")->text(), QStringLiteral("Limpar memória"));
        QCOMPARE(w.SaveDialog1->nameFilters(), QStringList{"Arquivo texto (*.txt)"});
        // NoFocus lets the record button be clicked without taking focus from the edit fields.
        QCOMPARE(w.SpeedButton1->focusPolicy(), Qt::NoFocus);
    }

    void typingAndEnterRecords_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("plotKeys");
        QTest::addColumn<QString>("weightKeys");
        QTest::addColumn<QString>("shownPlot");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counterText");

        // Record format: the plot after "PARCELA   -   ", two tabs, then the weight after "PESO
        // -   ".
        const QString line = QStringLiteral("PARCELA   -   AB12\t\tPESO   -   350,5");
        QTest::newRow("first start") << QByteArray() << "ab12" << "350,5" << "AB12"
                                     << header(20) + line + crlf << counter(1);
        // When the register does not end in a break, a CR LF is put before the new record and none
        // after. Lines a, b and the record make 3 - 4 = -1.
        QTest::newRow("register without final break")
            << QByteArray("a\r\nb") << "ab12" << "350,5" << "AB12" << "a\r\nb\r\n" + line << counter(-1);
        // Empty plot and weight still make a record and count it.
        QTest::newRow("empty fields are recorded")
            << ansi(header(20)) << "" << "" << "" << header(20) + "PARCELA   -   \t\tPESO   -   \r\n" << counter(1);
        // The plot shows in upper case as keys are typed; the weight is kept exactly as typed.
        QTest::newRow("letters forced upper, weight as typed")
            << ansi(header(20)) << "x-1b" << "1.2kg" << QStringLiteral("X-1B")
            << header(20) + QStringLiteral("PARCELA   -   X-1B\t\tPESO   -   1.2kg\r\n") << counter(1);
    }

    void typingAndEnterRecords()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, plotKeys);
        QFETCH(QString, weightKeys);
        QFETCH(QString, shownPlot);
        QFETCH(QString, text);
        QFETCH(QString, counterText);
        writeMemory(file);

        ScriptedDialogs dialogs;
        TForm2 w(folder());
        showActive(w);
        // Showing the window puts focus in the plot field.
        QCOMPARE(QApplication::focusWidget(), w.Edit1);
        QTest::keyClicks(w.Edit1, plotKeys);
        QCOMPARE(w.Edit1->text(), shownPlot);
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        // Return in the plot field moves focus to the weight field; Return there records.
        QCOMPARE(QApplication::focusWidget(), w.Edit2);
        QTest::keyClicks(w.Edit2, weightKeys);
        QTest::keyClick(w.Edit2, Qt::Key_Return);

        QCOMPARE(memoText(w), text);
        QCOMPARE(w.Label3->text(), counterText);
        // After recording, both fields are empty and focus is back in the plot field.
        QCOMPARE(w.Edit1->text(), QString());
        QCOMPARE(w.Edit2->text(), QString());
        QCOMPARE(QApplication::focusWidget(), w.Edit1);
        // The record is in the file at once.
        QCOMPARE(readMemory(), ansi(text));
        QCOMPARE(dialogs.shown.size(), 0);
    }

    // Each record has its journal entry beside the register before the window shows it.
    void typedRegistersAreJournaled()
    {
        writeMemory(ansi(header(20)));
        // Settings are redirected into the temporary folder, so the person remembered below does
        // not reach the user's own settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir->filePath("settings"));
        rememberPerson(QStringLiteral("Ana Souza"));
        ScriptedDialogs dialogs;
        TForm2 w(folder());
        showActive(w);
        QCOMPARE(w.journalPath(), folder() + QStringLiteral("memoria_shimadzu-journal.tsv"));
        QTest::keyClicks(w.Edit1, "ecp_plot_1001");
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        // The weight includes a micro sign so the Raw field's escaping can be checked.
        QTest::keyClicks(w.Edit2, QStringLiteral("350,5 \u00B5g"));
        QTest::keyClick(w.Edit2, Qt::Key_Return);
        ScriptedDialogs::Kind kind = ScriptedDialogs::Kind::Confirm;
        dialogs.confirmAnswers << true;
        // Clearing with Yes adds a second journal entry after the typed record.
        w.LimparMemria1->trigger();
        QCOMPARE(dialogs.texts(kind).size(), 1);

        Journal journal(w.journalPath());
        journal.read();
        QCOMPARE(journal.brokenAt(), 0);
        QCOMPARE(journal.entries().size(), 2);
        const JournalEntry &typed = journal.entries()[0];
        QCOMPARE(typed[JournalEntry::Event], Journal::insertEvent);
        // The journal stores the plot upper-cased, as the window shows it.
        QCOMPARE(typed[JournalEntry::Plot], QStringLiteral("ECP_PLOT_1001"));
        QCOMPARE(typed[JournalEntry::WeightText], QStringLiteral("350,5 \u00B5g"));
        QCOMPARE(typed[JournalEntry::Source], QStringLiteral("typed"));
        // In the Raw field the non-ASCII character is written as a backslash hex escape;
        // WeightText keeps the character itself.
        QCOMPARE(typed[JournalEntry::Raw], QStringLiteral("350,5 \\xB5g"));
        QCOMPARE(typed[JournalEntry::Person], QStringLiteral("Ana Souza"));
        QCOMPARE(typed[JournalEntry::Asked], QStringLiteral("no"));
        QVERIFY(typed[JournalEntry::Seconds].toDouble() >= 0 && !typed[JournalEntry::Seconds].isEmpty());
        QCOMPARE(journal.entries()[1][JournalEntry::Event], Journal::clearEvent);
        // The clear entry's detail counts the one typed record it removed.
        QCOMPARE(journal.entries()[1][JournalEntry::Detail], QStringLiteral("1 registers removed"));
    }

    // The seconds from the weight's last key to Enter, only for a weight typed since the last record.
    void typingSecondsFollowTheKeys()
    {
        QTemporaryDir dir;
        // Drives TypedWeighing directly, without a window, so the key timing is controlled step by
        // step.
        TypedWeighing weighing(StorageFolders{dir.path(), dir.path(), {}, {}});
        weighing.load();
        weighing.readJournal();
        // No weight key was typed before this record, so its Seconds field stays empty.
        weighing.record(QStringLiteral("PLOT0001"), QStringLiteral("1.0"), {});
        weighing.weightKeyTyped();
        weighing.record(QStringLiteral("PLOT0002"), QStringLiteral("2.0"), {});
        // The key mark was used by the previous record, so this one again has no Seconds.
        weighing.record(QStringLiteral("PLOT0003"), QStringLiteral("3.0"), {});
        Journal journal(weighing.journalPath());
        journal.read();
        QCOMPARE(journal.entries().size(), 3);
        QCOMPARE(journal.entries()[0][JournalEntry::Seconds], QString());
        QVERIFY(journal.entries()[1][JournalEntry::Seconds].toDouble() >= 0);
        QVERIFY(!journal.entries()[1][JournalEntry::Seconds].isEmpty());
        QCOMPARE(journal.entries()[2][JournalEntry::Seconds], QString());
    }

    void handEditsCountAtTheNextRecordAndAreSaved()
    {
        writeMemory(ansi(header(20)));
        ScriptedDialogs dialogs;
        TForm2 w(folder());
        typeAtEnd(w, QStringLiteral("nota à mão: ł"));
        // Typing by hand does not update the counter; it is recounted only at the next record.
        QCOMPARE(w.Label3->text(), counter(0));
        // A line far wider than the register still counts once.
        w.Edit1->setText(QString(300, u'A'));
        w.SpeedButton1Click();
        // Header (4 lines), the note and the record make 6 lines, so the count is 2. The
        // 300-character plot is one line however wide.
        QCOMPARE(w.Label3->text(), counter(2));
        // The character the code page lacks is written as a question mark; the note is saved ahead
        // of the record.
        QVERIFY(readMemory().startsWith(ansi(header(20)) + QByteArray("nota \xe0 m\xe3o: ?\r\nPARCELA   -   AAA")));
    }

    void closeQueryWritesAndHides()
    {
        ScriptedDialogs dialogs;
        TForm2 w(folder());
        showActive(w);
        typeAtEnd(w, QStringLiteral("x"));
        // Closing through the menu writes the changed register and hides the window instead of
        // destroying it.
        w.Fechar1->trigger();
        QVERIFY(w.isHidden());
        QCOMPARE(readMemory(), ansi(header(20) + "x"));
        // Shown again, it still holds what it had.
        showActive(w);
        // Shown again, the editor still holds the header plus the typed "x".
        QCOMPARE(memoText(w), header(20) + "x");
        QCOMPARE(dialogs.shown.size(), 0);
    }

    void exportAddsOneCrLf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QByteArray>("exported");
        // Exactly one CR LF is appended, even when the register already ends in one.
        QTest::newRow("register ending in CR LF") << header(20) + record1 + crlf << "out.txt"
                                                  << ansi(header(20) + record1 + crlf + crlf);
        QTest::newRow("no final break") << "a\r\nb" << "out.txt" << QByteArray("a\r\nb\r\n");
        // An empty register exports as a single CR LF.
        QTest::newRow("empty register") << "" << "out.txt" << QByteArray("\r\n");
        // Each character outside the code page becomes a question mark.
        QTest::newRow("outside the code page") << QStringLiteral("€ç\u0394") << "out.txt" << QByteArray("\x80\xe7?\r\n");
        // A name without an extension gets ".txt"; any other extension is kept as chosen.
        QTest::newRow("name without extension") << "a" << "out" << QByteArray("a\r\n");
        QTest::newRow("other extension kept") << "a" << "out.csv" << QByteArray("a\r\n");
    }

    void exportAddsOneCrLf()
    {
        QFETCH(QString, text);
        QFETCH(QString, chosen);
        QFETCH(QByteArray, exported);
        ScriptedDialogs dialogs;
        TForm2 w(folder());
        // The editor holds LF breaks, so the CR LF test text is converted before it is loaded.
        w.Memo1->setPlainText(QString(text).replace(crlf, "\n"));
        // The queued path answers the next file dialog.
        dialogs.fileAnswers << folder() + chosen;
        w.Exportar1->trigger();
        const QString target = folder() + (chosen == "out" ? "out.txt" : chosen);

        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), exported);
        QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::File), QStringList{"SaveDialog1"});
        // The success box shows the native path, a CR, 33 spaces, then the success text.
        QCOMPARE(dialogs.messages(), QStringList{"Arquivo " + QDir::toNativeSeparators(target) + "\r"
                                                 + QString(33, u' ') + "SALVO COM SUCESSO !"});
    }

    void exportCancelledOrFailing()
    {
        ScriptedDialogs dialogs;
        TForm2 w(folder());
        // With no file answer queued, the dialog counts as cancelled. Nothing is written, not even
        // the memory file, and only the file dialog was shown.
        w.Exportar1->trigger(); // cancelled
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList());
        QCOMPARE(dialogs.shown.size(), 1);

        // A folder named like the target makes the export fail with a "Cannot create file" error
        // and no success message.
        QVERIFY(QDir().mkdir(folder() + "taken.txt"));
        dialogs.fileAnswers << folder() + "taken.txt"; // a folder cannot be written as a file
        w.Exportar1->trigger();
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(dialogs.errors().size(), 1);
        QVERIFY(dialogs.errors().at(0).startsWith("Cannot create file \""));
    }

    void clearing_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void clearing()
    {
        QFETCH(bool, yes);
        const QByteArray stored = ansi(header(20) + record1 + crlf);
        writeMemory(stored);
        ScriptedDialogs dialogs;
        TForm2 w(folder());
        showActive(w);
        // record2 is only in the editor, so the file still holds just the header and record1.
        typeAtEnd(w, record2); // not yet in the file
        w.Edit1->setText("P3");
        w.Memo1->setFocus();
        dialogs.confirmAnswers << yes;
        w.LimparMemria1->trigger();

        QCOMPARE(dialogs.texts(ScriptedDialogs::Kind::Confirm),
                 QStringList{QStringLiteral("Deseja Limpar a memória de dados ?? ")});
        if (yes) {
            // After a Yes, the editor is back to header(20), the count is 0, the plot field is
            // empty and has focus.
            QCOMPARE(memoText(w), header(20));
            QCOMPARE(w.Label3->text(), counter(0));
            QCOMPARE(w.Edit1->text(), QString());
            QCOMPARE(QApplication::focusWidget(), w.Edit1);
            // The register as it was went to the file before it was cleared.
            QCOMPARE(readMemory(), ansi(header(20) + record1 + crlf + record2));
            QVERIFY(w.close());
            // The cleared register counts as a change, so closing writes the bare header.
            QCOMPARE(readMemory(), ansi(header(20)));
        } else {
            QCOMPARE(memoText(w), header(20) + record1 + crlf + record2);
            // No leaves everything as it was. The counter still shows 1 from loading, because the
            // hand-typed record2 is counted only at the next record.
            QCOMPARE(w.Label3->text(), counter(1));
            QCOMPARE(w.Edit1->text(), QStringLiteral("P3"));
            QCOMPARE(readMemory(), stored);
        }
        QCOMPARE(dialogs.errors(), QStringList());
    }

    void writeFailure_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("close") << "close";
        QTest::newRow("record") << "record";
        QTest::newRow("clearing") << "clearing";
    }

    void writeFailure()
    {
        QFETCH(QString, step);
        ScriptedDialogs dialogs;
        TForm2 w(folder());
        showActive(w);
        // A folder in the file's place cannot be replaced, whoever runs the test.
        QVERIFY(QDir().mkdir(memoryFile()));
        // A record changes the register by itself; the other steps need a hand edit, since an
        // unchanged register is not written.
        if (step != "record")
            typeAtEnd(w, QStringLiteral("x")); // an unchanged register is not written at all
        const QString before = memoText(w);

        if (step == "close") {
            // A failed write makes the close return false and keeps the window shown.
            QVERIFY(!w.close());
            QVERIFY(w.isVisible());
        } else if (step == "record") {
            w.Edit1->setText("P1");
            w.Edit2->setText("10");
            QTest::keyClick(w.Edit2, Qt::Key_Return);
            // The record stays in the register for the next write.
            QCOMPARE(memoText(w), before + "PARCELA   -   P1\t\tPESO   -   10\r\n");
        } else {
            dialogs.confirmAnswers << true;
            w.LimparMemria1->trigger();
            // Not cleared: the records were not saved first.
            QCOMPARE(memoText(w), before);
        }
        QCOMPARE(dialogs.errors().size(), 1);
        // The error is compared up to and including the closing quote, period and space that
        // follow the path.
        QCOMPARE(dialogs.errors().at(0).left(dialogs.errors().at(0).indexOf("\". ") + 3),
                 QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(memoryFile())));
        QVERIFY(dialogs.errors().at(0).endsWith(u'.'));

        // Once the path is free again, the next write succeeds and the window closes.
        QVERIFY(QDir().rmdir(memoryFile()));
        QVERIFY(w.close());
        QCOMPARE(readMemory(), ansi(memoText(w)));
    }

    void aboutWindow()
    {
        TForm3 w;
        QCOMPARE(w.windowTitle(), QStringLiteral(".:: Sobre"));
        // Checks the about window's fixed content size, missing minimize and maximize buttons,
        // group titles in order, and the read-only text's first five lines.
        QCOMPARE(w.centralWidget()->size(), QSize(655, 457));
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w.findChild<QAction *>("Fechar1")->text(), QStringLiteral(".:: Fechar"));
        QStringList groups;
        for (const QGroupBox *g : w.findChildren<QGroupBox *>())
            groups << g->title();
        QCOMPARE(groups, (QStringList{".:: Sobre o Software ::.", ".:: Sobre o Autor ::."}));
        QVERIFY(w.Memo1->isReadOnly());
        QCOMPARE(w.Memo1->toPlainText().split(u'\n').mid(0, 5),
                 (QStringList{".:: Data capture from different scales", "", "Compilado em 22 e outubro de 2014",
                              "", "Version: " FIELDTRIALS_VERSION}));

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Fechar1->trigger();
        // The close action hides the about window.
        QVERIFY(w.isHidden());
    }

    void aboutLinksOpenTheirHint()
    {
        TForm3 w;
        QList<QUrl> opened;
        // Replacing openLink collects the URLs instead of opening them.
        w.openLink = [&](const QUrl &url) { opened << url; };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Each link label has no tooltip, shows a pointing hand and opens its URL on a left click.
        for (QLabel *link : {w.Label8, w.Label9}) {
            QVERIFY(link->toolTip().isEmpty());
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            QTest::mouseClick(link, Qt::LeftButton);
        }
        QCOMPARE(opened, (QList<QUrl>{QUrl("mailto:author@example.org"), QUrl("https://example.org/cv")}));

        // Only a label's click opens anything.
        w.Label8Click(w.Memo1);
        w.Label9Click(nullptr);
        QTest::mouseClick(w.Label8, Qt::RightButton);
        QCOMPARE(opened.size(), 2);
    }

    // Kept last: it runs and ends the application's event loop.
    void quittingWritesTheRegister()
    {
        ScriptedDialogs dialogs;
        TForm2 w(folder());
        typeAtEnd(w, QStringLiteral("x"));
        // The zero-delay timer quits as soon as the event loop starts, so exec returns 0 at once.
        // The register must be written on the way out, while w still exists.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCOMPARE(QApplication::exec(), 0);
        // Written as the program ends, while the window still exists.
        QCOMPARE(readMemory(), ansi(header(20) + "x"));
        QCOMPARE(dialogs.shown.size(), 0);
    }
};

// QTEST_MAIN builds the QApplication the widgets need and runs the private slots in declaration
// order, which keeps quittingWritesTheRegister last.
QTEST_MAIN(TestTypedWeight)
#include "tst_typedweight.moc"
