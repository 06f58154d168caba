/*
 * Exercises the shared helpers under Qt Test: code-page conversion, checks on codes that will be
 * scanned and weighed, reading and saving line files, replacing a file so the old one stays until
 * the new one is whole, error texts and the guard that shows them, shipped fonts, title and filter
 * helpers, and how a confirmation box treats fast bursts of keys. Each data-driven slot has a
 * matching _data method that adds columns and rows, and the slot fetches one row per run. Some
 * slots change process-wide state, such as the installed dialogs, the key guard's clock, the
 * application title and a temporary folder's permissions, and put the title and clock back before
 * returning.
 */
#include "AppError.h"
#include "CodePage.h"
#include "ErrorBox.h"
#include "FileReplace.h"
#include "FileWrite.h"
#include "KeyBurstGuard.h"
#include "LineList.h"
#include "ScriptedDialogs.h"
#include "ShippedFonts.h"
#include "UnprivilegedRerun.h"
#include "WeighableCode.h"
#include "WindowDialogs.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRawFont>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

// QTEST_MAIN runs each private slot in declaration order, and a slot named X_data supplies the
// rows for X.
class TestCommon : public QObject
{
    Q_OBJECT

private slots:
    void codePageRoundTripsEveryByte()
    {
        // Bytes 1 to 255 must survive decode and then encode unchanged, so the mapping is
        // one-to-one over that range. The second check pins three bytes, two of them from the 0x80
        // to 0x9F block, to the characters the code page gives them.
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(CodePage::encode(CodePage::decode(all)), all);
        QCOMPARE(CodePage::decode("\x80\x9f\xe7"), QStringLiteral("\u20AC\u0178\u00E7"));
    }

    void codePageMarksWhatItLacks()
    {
        // encode turns each character outside the code page into a single "?". This includes the
        // emoji, which a QString holds as two units, so "a?b?c" still has five bytes. fit does the
        // same but returns a QString.
        QCOMPARE(CodePage::encode(u"a\u0394b\U0001F600c"), QByteArray("a?b?c"));
        QCOMPARE(CodePage::fit(u"Bal\u00E7a \u4E2D"), QStringLiteral("Bal\u00E7a ?"));
        // Each lacking character once; "?", the euro sign and the C1 gaps are the code page's own.
        QCOMPARE(CodePage::lacking(u"a\u0394b\U0001F600c\u0394?\u20AC\u0081"), QStringLiteral("\u0394\U0001F600"));
        // A code made only of characters the code page holds leaves nothing to report.
        QCOMPARE(CodePage::lacking(u"\u00C1GUA-ECP-1001"), QString());
    }

    // Codes the weighing refuses, and codes it would take but not record as printed.
    void weighableCodeProblems_data()
    {
        using P = WeighableCode::Problem;
        QTest::addColumn<QString>("code");
        QTest::addColumn<WeighableCode::Problem>("problem");
        // Rows with None are codes that are taken and recorded as printed. Mixed case passes
        // because scanning turns small letters into capitals.
        QTest::newRow("Breedbase plot name, mixed case") << "CASS_AYT_2024_Namulonge_Set1-rep1-TMS30572_101" << P::None;
        QTest::newRow("accented capitals") << QStringLiteral("\u00C1GUA-ECP-1001") << P::None;
        QTest::newRow("small y with diaeresis, its capital in the code page") << QStringLiteral("ECP-\u00FF-1001") << P::None;
        QTest::newRow("space") << "ECP 1001A" << P::Space;
        // ECP-101 has seven characters and is too short, while the nine-character "ECP 1001A" is
        // refused only for its space, so the minimum length lies above seven.
        QTest::newRow("short") << "ECP-101" << P::TooShort;
        QTest::newRow("outside the code page") << QStringLiteral("ECP-\u0394-1001") << P::NotInCodePage;
        // A no-break space, a tab and a soft hyphen all count as Invisible, whether they trail the
        // code or sit inside it.
        QTest::newRow("trailing no-break space") << QStringLiteral("ECP_PLOT_1001\u00A0") << P::Invisible;
        QTest::newRow("tab inside") << "ECP\tPLOT_1001" << P::Invisible;
        QTest::newRow("soft hyphen") << QStringLiteral("ECP\u00ADPLOT_1001") << P::Invisible;
        // NoCapital codes are accepted but would not be recorded as printed. The micro sign has a
        // capital outside the code page, and sharp s has no single capital.
        QTest::newRow("micro sign, its capital outside the code page") << QStringLiteral("ECP-10\u00B5g-01") << P::NoCapital;
        QTest::newRow("sharp s, no single capital") << QStringLiteral("Stra\u00DFe-1001") << P::NoCapital;
    }

    void weighableCodeProblems()
    {
        QFETCH(QString, code);
        QFETCH(WeighableCode::Problem, problem);
        QCOMPARE(WeighableCode::problemOf(code), problem);
        // Whatever the code, capitals never turn it into one the register file cannot keep.
        if (problem != WeighableCode::Problem::NotInCodePage)
            QCOMPARE(CodePage::lacking(WeighableCode::scanned(code)), QString());
    }

    void scannedCodesKeepWhatHasNoCapital()
    {
        // Small letters whose capitals the code page holds become those capitals, so ç becomes Ç
        // and ÿ becomes Ÿ. µ and ß stay small, and digits, hyphens and underscores pass through
        // unchanged.
        QCOMPARE(WeighableCode::scanned(u"cass_ayt-\u00B5g-\u00E7\u00FF\u00DF"), QStringLiteral("CASS_AYT-\u00B5G-\u00C7\u0178\u00DF"));
    }

    // Each kind named once with its rows, refusals apart from what would be recorded otherwise.
    void codeCheckNamesTheRows()
    {
        // Codes are added with row numbers 2 to 5. Rows 2 and 5 share one fault, so that kind is
        // named once with both rows, and the clean row 3 appears nowhere.
        CodeCheck check;
        check.add(QStringLiteral("ECP_PLOT_1001\u00A0"), u"1", 2);
        check.add(u"ECP_PLOT_1002", u"2", 3);
        check.add(QStringLiteral("ECP_PLOT_10\u00B5"), u"3", 4);
        check.add(QStringLiteral("ECP_PLOT_1004\u00A0"), u"4", 5);
        QVERIFY(check.hasUnweighable());
        QVERIFY(!check.hasRefused());
        // The argument is the word placed before the numbers. With two numbers the text reads
        // "rows 2, 5", and with one it reads "row 4".
        QCOMPARE(check.unweighableText(QStringLiteral("rows")),
                 QStringLiteral("a no-break space, tab or other invisible character that a scanner does not type as "
                                "printed (rows 2, 5); a small letter without a capital in the register file, kept small "
                                "among capitals unless a trial layout is loaded (row 4)"));
        // A space is refused outright, so only this add turns hasRefused true. The earlier
        // invisible and no-capital faults left it false.
        check.add(u"ECP 1005", u"5", 6);
        QVERIFY(check.hasRefused());
    }

    void linesFromBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList();
        // A lone break yields one empty line, because a file's final break never opens another
        // line.
        QTest::newRow("only CR LF") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("CR LF, final break opens nothing") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        // Traced: "a" ends at LF, CR LF gives an empty line, the lone CR gives another, "b" ends
        // at LF, and the last CR closes one more empty line.
        QTest::newRow("mixed and empty lines") << QByteArray("a\n\r\n\rb\n\r") << QStringList{"a", "", "", "b", ""};
        // The explicit length 9 keeps the NUL in the array. Everything from the NUL on is dropped,
        // so "c" and "d" never appear.
        QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd", 9) << QStringList{"a", "b"};
        // Without a byte-order mark the bytes are read in the code page, so 0xC7 becomes Ç and
        // 0x80 becomes the euro sign.
        QTest::newRow("ANSI") << QByteArray("BALAN\xc7" "A\x80") << QStringList{QStringLiteral("BALAN\u00C7A\u20AC")};
        // The mark itself is dropped, and the two bytes after it decode as one ç.
        QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf" "\xc3\xa7\r\nx") << QStringList{QStringLiteral("\u00E7"), "x"};
        // Explicit lengths keep the NUL bytes that UTF-16 text needs. Both byte orders give the
        // same lines.
        QTest::newRow("UTF-16 LE mark") << QByteArray("\xff\xfe" "a\0\r\0\n\0\xe7\0", 10) << QStringList{"a", QStringLiteral("\u00E7")};
        QTest::newRow("UTF-16 BE mark") << QByteArray("\xfe\xff\0a\0\n\0b", 8) << QStringList{"a", "b"};
    }

    void linesFromBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(LineList::fromBytes(bytes), lines);
    }

    void saveWritesCodePageWithCrLfAfterEveryLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.txt");
        LineList::save(path, {QStringLiteral("\u00E7\u20AC"), "", QStringLiteral("x\u4E2D")});
        // Every line, the last one included, gets CR LF. ç and € become single bytes and the
        // Chinese character becomes "?".
        QCOMPARE(LineList::readFile(path), QByteArray("\xe7\x80\r\n\r\nx?\r\n"));
        LineList::save(path, {});
        // An empty list writes an empty file, not a lone break.
        QCOMPARE(LineList::readFile(path), QByteArray());
    }

    void failedSaveLeavesTheOldFile()
    {
        // Root ignores folder permissions, so the test reruns as another user when started as
        // root.
        RERUN_AS_UNPRIVILEGED_USER_IF_ROOT();
        QTemporaryDir dir;
        const QString path = dir.filePath("memoria.txt");
        LineList::save(path, {"old"});
        // Read and execute only, so no new file can be created in the folder, including the
        // temporary file a save writes first.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        // If a probe file can still be created, the permission has no effect here and the test
        // cannot show the failure.
        if (QFileInfo(dir.path()).isWritable() && QFile(dir.filePath("probe")).open(QIODevice::WriteOnly))
            QSKIP("running with rights that ignore folder permissions");
        try {
            LineList::save(path, {"new"});
            QFAIL("saving into a read-only folder must fail");
        } catch (const AppError &e) {
            // The message names the path in native separators, then gives a reason. It carries no
            // final full stop, because errorBoxText adds one when the message is shown.
            QVERIFY2(e.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(path))),
                     qPrintable(e.message()));
            QVERIFY(!e.message().endsWith(u'.'));
        }
        // Write access is given back so that QTemporaryDir can remove the folder when it goes out
        // of scope.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(LineList::load(path), QStringList{"old"});
    }

    // Every writer's file: the old one stays until the new one is whole, and
    // nothing is left beside it.
    void replaceKeepsTheOldFileUntilTheNewOneIsWhole_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("written whole") << "whole" << QByteArray("new\r\n");
        QTest::newRow("abandoned") << "abandons" << QByteArray("old\r\n");
        QTest::newRow("failed midway") << "fails" << QByteArray("old\r\n");
    }

    // The writer gets the open device. Its return value says whether to keep what was written, and
    // if it throws, the error reaches the caller while the old file stays.
    void replaceKeepsTheOldFileUntilTheNewOneIsWhole()
    {
        QFETCH(QString, writer);
        QFETCH(QByteArray, left);
        QTemporaryDir dir;
        const QString path = dir.filePath("labels.pdf");
        // This overload writes the given bytes whole and sets up the old content that later rows
        // must keep or replace.
        FileReplace::replace(path, QByteArray("old\r\n"));
        bool replaced = false;
        QString error;
        try {
            replaced = FileReplace::replace(path, [&](QIODevice &file) {
                writeAll(file, "new", path);
                if (writer == u"fails")
                    throw AppError::cannotCreate(path, QStringLiteral("No space left on device"));
                writeAll(file, "\r\n", path);
                return writer == u"whole";
            });
        } catch (const AppError &e) {
            error = e.message();
        }
        QCOMPARE(replaced, writer == u"whole");
        QCOMPARE(error.isEmpty(), writer != u"fails");
        QCOMPARE(LineList::readFile(path), left);
        // Hidden files are listed too, which shows that no temporary file from the replacement is
        // left beside the target in any row.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"labels.pdf"});
    }

    // Another program (a viewer, a virus scanner) has the file open without letting it go.
    void saveWaitsBrieflyForAFileHeldByAnotherProgram_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("saved");
        QTest::newRow("let go within a moment") << 300 << true;
        QTest::newRow("held on") << 5000 << false;
    }

    void saveWaitsBrieflyForAFileHeldByAnotherProgram()
    {
#ifdef Q_OS_WIN
        QFETCH(int, heldMs);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QString path = dir.filePath("memoria.txt");
        LineList::save(path, {"old"});
        // The share mode omits FILE_SHARE_DELETE, so Windows refuses to replace or rename over the
        // file while this handle stays open.
        const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                        GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        // The handle closes after heldMs. The 300 ms row expects the save to succeed by waiting,
        // and the 5000 ms row expects it to give up, so the save's wait lies between the two.
        std::thread holder([&] {
            Sleep(DWORD(heldMs));
            CloseHandle(held);
        });
        QString error;
        try {
            LineList::save(path, {"new"});
        } catch (const AppError &e) {
            error = e.message();
        }
        // Joining before the checks ensures the handle is closed and that the references the
        // thread captured are still valid.
        holder.join();
        QCOMPARE(error.isEmpty(), saved);
        QCOMPARE(LineList::load(path), QStringList{saved ? "new" : "old"});
        if (!saved)
            QVERIFY2(error.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(path))),
                     qPrintable(error));
#else
        QSKIP("only Windows refuses to replace a file another program has open");
#endif
    }

    void saveOverAFolderFailsWithTheReason()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("taken");
        // The target is a folder, so the save must throw and leave the folder as it was.
        QVERIFY_THROWS_EXCEPTION(AppError, LineList::save(dir.filePath("taken"), {"x"}));
        QVERIFY(QFileInfo(dir.filePath("taken")).isDir());
    }

    void missingFileCannotBeOpened()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("absent.txt");
        try {
            LineList::load(path);
            QFAIL("no error");
        } catch (const AppError &e) {
            const QString start = QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(path));
#ifdef Q_OS_WIN
            // The system's own words, which differ between Windows versions.
            QVERIFY2(e.message().startsWith(start) && e.message().size() > start.size(), qPrintable(e.message()));
#else
            // On other systems the reason is the plain C library text for a missing file.
            QCOMPARE(e.message(), start + QStringLiteral("No such file or directory"));
#endif
        }
    }

    void errorBoxFullStopRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // A full stop is added unless the text already ends in a full stop, a double quote or a
        // closing parenthesis. Empty text stays empty.
        QTest::newRow("word") << "Spaces are not allowed" << "Spaces are not allowed.";
        QTest::newRow("full stop") << "Done." << "Done.";
        QTest::newRow("double quote") << "exist:\r\"C:\\x.rav\"" << "exist:\r\"C:\\x.rav\"";
        QTest::newRow("closing parenthesis") << "port (Error: 2)" << "port (Error: 2)";
        QTest::newRow("empty") << "" << "";
    }

    void errorBoxFullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(errorBoxText(message), shown);
    }

    void guardStopsTheStepAndShowsTheError()
    {
        ScriptedDialogs dialogs;
        int reached = 0;
        // guarded catches the error, stops the step and shows the message, so the second increment
        // never runs.
        guarded([&] {
            ++reached;
            throw AppError("Cannot do it");
            ++reached;
        });
        // A plain std::exception is shown through the same path, using its what() text.
        guarded([&] { throw std::runtime_error("plain"); });
        QCOMPARE(reached, 1);
        // ScriptedDialogs records each error as shown, with the full stop already added.
        QCOMPARE(dialogs.errors(), (QStringList{"Cannot do it.", "plain."}));
    }

    // A family the system lacks is drawn by its shipped stand-in of the same
    // widths, never by whatever the platform would pick.
    void missingFamiliesTakeTheirStandIns_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("standIn");
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "Liberation Sans";
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
        QTest::newRow("Arial Black") << "Arial Black" << "Liberation Sans";
        QTest::newRow("Tahoma") << "Tahoma" << "DejaVu Sans Condensed";
        QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
        QTest::newRow("Courier") << "Courier" << "Liberation Mono";
    }

    void missingFamiliesTakeTheirStandIns()
    {
        QFETCH(QString, family);
        QFETCH(QString, standIn);
        // This is read before install, so a family the system really has is expected to be drawn
        // as itself.
        const bool systemHasIt = QFontDatabase::families().contains(family, Qt::CaseInsensitive);
        ShippedFonts::install();
        for (bool bold : {false, true}) {
            QFont font(family);
            font.setPixelSize(16);
            font.setBold(bold);
            const QFontInfo drawn(font);
            QCOMPARE(drawn.family(), systemHasIt ? family : standIn);
            QCOMPARE(drawn.bold(), bold);
        }
    }

    // Windows lacks both families; unregistered, the pictures' words would fall back to a serif.
    void picturesDrawWithShippedFamilies()
    {
        ShippedFonts::install();
        for (const QString &family : {ShippedFonts::pictureFamily(), ShippedFonts::pictureMonoFamily()})
            QCOMPARE(QFontInfo(QFont(family)).family(), family);
    }

    void labelFontFilesAreShipped()
    {
        for (const QString &file : {ShippedFonts::labelRegularFile(), ShippedFonts::labelBoldFile()}) {
            QFile font(file);
            QVERIFY2(font.open(QIODevice::ReadOnly), qPrintable(file));
            // The font is built from the file's bytes at 12 pixels, and its family name and weight
            // are read only when the data is valid.
            const QRawFont raw(font.readAll(), 12);
            QVERIFY(raw.isValid());
            QCOMPARE(raw.familyName(), ShippedFonts::labelFamily());
            // Only the bold file may reach Bold weight, and the bold file must.
            QCOMPARE(raw.weight() >= QFont::Bold, file == ShippedFonts::labelBoldFile());
        }
    }

    void titleFromExecutableName()
    {
        // An empty title falls back to the executable's name.
        setApplicationTitle({});
        QCOMPARE(applicationTitle(), QStringLiteral("tst_common"));
        setApplicationTitle("Balvora");
        QCOMPARE(applicationTitle(), QStringLiteral("Balvora"));
        setApplicationTitle({});
    }

    void vclFilters()
    {
        // The filter string holds description|pattern pairs. A description that already shows its
        // pattern is kept as is, and otherwise the pattern is added in parentheses.
        QCOMPARE(nameFilters("Arquivo texto (*.txt)|*.txt"), QStringList{"Arquivo texto (*.txt)"});
        QCOMPARE(nameFilters("CSV|*.csv|All|*.*"), (QStringList{"CSV (*.csv)", "All (*.*)"}));
        QCOMPARE(nameFilters(""), QStringList());
    }

    // The real confirmation box, answered by keys as a person or a scanner types them.
    void keysThatAnswerABox_data()
    {
        QTest::addColumn<bool>("keyJustBefore"); // the box opens right after a key in the field
        QTest::addColumn<QString>("keys");       // typed at once into the box; "\n" is Enter
        QTest::addColumn<QString>("outcome");
        QTest::newRow("Enter after a pause") << false << "\n" << "yes";
        QTest::newRow("N after a pause") << false << "N" << "no";
        QTest::newRow("a scan after a pause") << false << "SLV-MLT-30030\n" << "open";
        // A scan that starts with Y must not count as Yes while its keys arrive as a burst.
        QTest::newRow("a scan starting with Y") << false << "Y1234567\n" << "open";
        QTest::newRow("Enter right after the key that opened it") << true << "\n" << "open";
    }

    void keysThatAnswerABox()
    {
        QFETCH(bool, keyJustBefore);
        QFETCH(QString, keys);
        QFETCH(QString, outcome);
        // Key times come from a clock the test steps: a scanner's 6 ms a key and a
        // person's pauses stay what they are however late a busy machine delivers them.
        qint64 now = 0;
        // Stepping the clock by hand keeps key gaps exact, and the scope guard restores the real
        // clock even if a check fails.
        KeyBurstGuard::instance().setClock([&now] { return now; });
        const auto realClock = qScopeGuard([] { KeyBurstGuard::instance().setClock({}); });
        // No scripted dialogs are installed, so confirm shows a real QMessageBox, which the timer
        // below finds.
        Dialogs::install(nullptr);
        QLineEdit field;
        field.show();
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&field));
        // Moving past quietMs makes any earlier key count as long past before the box opens.
        now += KeyBurstGuard::quietMs + 100;
        if (keyJustBefore)
            QTest::keyClick(&field, Qt::Key_A);

        QString seen;
        // This runs inside confirm's modal loop once the box exists.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QTRY_VERIFY(QApplication::focusWidget() && box->isAncestorOf(QApplication::focusWidget()));
            // Rows without a key just before the box add a pause, and the other row keeps the
            // burst going across the box's opening.
            if (!keyJustBefore)
                now += KeyBurstGuard::quietMs + 100;
            for (QChar c : keys) {
                if (c == u'\n')
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                else
                    QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
                // A scanner types a key every 6 ms.
                now += 6;
            }
            // Three burst lengths give the guard time to settle before the box is checked.
            QTest::qWait(KeyBurstGuard::burstMs * 3);
            // A box still open means the keys were held back. Escape then closes it, and confirm
            // must return false.
            if (box->isVisible()) {
                seen = "open";
                // The person answers once the keys have stopped.
                now += KeyBurstGuard::quietMs + 100;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
        });
        // confirm blocks until the box closes.
        const bool yes = Dialogs::current().confirm(QStringLiteral("Do you want to delete the plot? X ?"));
        if (seen.isEmpty())
            seen = yes ? "yes" : "no";
        else
            QVERIFY(!yes);
        QCOMPARE(seen, outcome);
    }
};

// QTEST_MAIN creates the application object. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TestCommon)
#include "tst_common.moc"
