// The label program and its batch tool as whole processes fed files that go
// wrong: a CSV that vanishes after it was chosen, damaged report projects.
#include "DriverProcess.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

// MIRANT_DRIVER, MIRANT_BATCH and REPORT_PROJECTS are paths set by the build; the projects folder
// is searched for *.rav files, which prepare copies into each run folder.
const QString driver = QStringLiteral(MIRANT_DRIVER);
const QString batch = QStringLiteral(MIRANT_BATCH);
const QString projects = QStringLiteral(REPORT_PROJECTS);
// Three CRLF-ended lines of six semicolon-separated fields; the strips and harvest windows count
// all three as records, the matrix printer window only two.
const QByteArray plots = "LDN;ECP;1001;TRAT-A;1;2024\r\nLDN;ECP;1002;TRAT-B;2;2024\r\nPIR;EPA;999;T1;1;2025\r\n";

// WriteOnly truncates an existing file; false if the open fails or fewer bytes than given are
// written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An unreadable or missing file gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder to run in: relatorios/ with the three projects, and plots.csv.
bool prepare(const QTemporaryDir &dir)
{
    // The mkdir result is not checked; a failed one shows up as the first failing copy instead.
    QDir(dir.path()).mkdir("relatorios");
    for (const QString &name : QDir(projects).entryList({"*.rav"})) {
        // QFile::copy does not overwrite, so this needs a fresh folder; the first failed copy ends
        // prepare with false.
        if (!QFile::copy(QDir(projects).filePath(name), dir.filePath("relatorios/" + name)))
            return false;
    }
    return writeFile(dir.filePath("plots.csv"), plots);
}

// For processes started with QProcess directly, which have no DriverProcess to ask; matches the
// AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer report texts.
bool sanitizerSpoke(const QString &standardError)
{
    return standardError.contains("ERROR: AddressSanitizer") || standardError.contains("ERROR: LeakSanitizer")
        || standardError.contains("runtime error:");
}

} // namespace

class TestFaultsMirant : public QObject
{
    Q_OBJECT

private slots:
    void csvVanishingBeforeTheImportLeavesTheTable_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("records");
        QTest::newRow("strips model") << "Form1" << 3;
        QTest::newRow("harvest model") << "Form4" << 3;
        QTest::newRow("matrix printer") << "Form6" << 2; // its first line is a heading
    }

    void csvVanishingBeforeTheImportLeavesTheTable()
    {
        QFETCH(QString, window);
        QFETCH(int, records);
        QTemporaryDir dir;
        QVERIFY(prepare(dir));
        // A second CSV, so the failing import differs from the good one; the "vanish" load below
        // removes it after it is chosen, and the test checks it is gone.
        const QString gone = dir.filePath("other.csv");
        QVERIFY(writeFile(gone, "X;Y;1;T;1;2024\r\n"));

        DriverProcess mirant;
        QVERIFY(mirant.start(driver, {dir.path()}));
        QVERIFY2(!mirant.expect("ready").isEmpty(), qPrintable(mirant.standardError()));
        mirant.send({"load", window, dir.filePath("plots.csv")});
        const QStringList first = mirant.expect("loaded");
        // In a loaded reply, field 1 is the record count and field 3 the labels made; field 3 must
        // be non-empty here for the later empty check to mean anything.
        QCOMPARE(first.value(1).toInt(), records);
        QVERIFY2(!first.value(3).isEmpty(), "the first load made no labels");

        mirant.send({"load", window, gone, "vanish"});
        const QStringList second = mirant.expect("loaded");
        QVERIFY(!QFile::exists(gone));
        // Exactly one error box, naming the file with native separators and ending in the system's
        // reason.
        QCOMPARE(mirant.boxes("error"),
                 QStringList{QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                                 .arg(QDir::toNativeSeparators(gone))});
        // Fields 1 and 2 of the failed load must equal those of the good one, so the table is left
        // as it was.
        QCOMPARE(second.mid(1, 2), first.mid(1, 2)); // the table as it was
        QVERIFY2(second.value(3).isEmpty(), "labels were made after the import failed");

        mirant.send({"quit"});
        QVERIFY(mirant.finish());
        QCOMPARE(mirant.process().exitCode(), 0);
        QVERIFY2(!mirant.sanitizerSpoke(), qPrintable(mirant.standardError()));
    }

    void damagedReportProjectGivesAnErrorBox_data()
    {
        QFile good(QDir(projects).filePath("relatorio_etiq_inicio.rav"));
        QVERIFY(good.open(QIODevice::ReadOnly));
        const QByteArray project = good.readAll();
        QByteArray random(4096, '\0');
        // A fixed seed of 7 gives the same 4096 bytes on every run, so a failure can be repeated.
        QRandomGenerator generator(7);
        for (char &c : random)
            c = char(generator.bounded(256));
        // Without the quoted name the replace below would change nothing and the unknown-column
        // row would be an undamaged project.
        QVERIFY(project.contains("\"Tratamento\""));

        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("named"); // what the message must name
        QTest::addColumn<bool>("opened");   // read as a project, which then stays open
        QTest::newRow("truncated") << project.left(project.size() / 2) << "relatorio_etiq_inicio.rav" << false;
        QTest::newRow("random bytes") << random << "relatorio_etiq_inicio.rav" << false;
        QTest::newRow("unknown column") << QByteArray(project).replace("\"Tratamento\"", "\"Tratamentos\"")
                                        << "Tratamentos" << true;
    }

    void damagedReportProjectGivesAnErrorBox()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, named);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        QVERIFY(prepare(dir));
        const QString projectPath = dir.filePath("relatorios/relatorio_etiq_inicio.rav");
        // The good bytes are kept so the project can be mended below without copying it again.
        const QByteArray good = fileBytes(projectPath);
        QVERIFY(writeFile(projectPath, bytes));

        DriverProcess mirant;
        QVERIFY(mirant.start(driver, {dir.path()}));
        QVERIFY2(!mirant.expect("ready").isEmpty(), qPrintable(mirant.standardError()));
        mirant.send({"load", "Form1", dir.filePath("plots.csv")});
        const QStringList loaded = mirant.expect("loaded");
        // All three records still load; only the labels are missing.
        QCOMPARE(loaded.value(1), QStringLiteral("3"));
        QVERIFY(loaded.value(3).isEmpty());
        const QStringList errors = mirant.boxes("error");
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(named), qPrintable(errors.first()));

        // Mended, a project that could not be read works without a restart; one that
        // was read stays open as it was and fails the same way again.
        QVERIFY(writeFile(projectPath, good));
        mirant.send({"load", "Form1", dir.filePath("plots.csv")});
        QCOMPARE(mirant.expect("loaded").value(3).isEmpty(), opened);
        // By these expected lists, boxes("error") returns every error box of the session so far: a
        // project that stays open gives the first message a second time, one that could not be
        // read adds none.
        const QStringList expected = opened ? QStringList{errors.first(), errors.first()} : errors;
        QCOMPARE(mirant.boxes("error"), expected);
        mirant.send({"quit"});
        QVERIFY(mirant.finish());
        QCOMPARE(mirant.process().exitCode(), 0);
        QVERIFY2(!mirant.sanitizerSpoke(), qPrintable(mirant.standardError()));

        // The batch tool says why and fails, writing nothing.
        QVERIFY(writeFile(projectPath, bytes));
        QProcess tool;
        tool.start(batch, {"--model", "strips", "--out", dir.filePath("out.pdf"), "--project", projectPath,
                           dir.filePath("plots.csv")});
        QVERIFY(tool.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(tool.readAllStandardError());
        // NormalExit rules out a crash, so a nonzero code means the tool failed on its own terms.
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() != 0, qPrintable(said));
        QVERIFY2(said.contains(named) && !sanitizerSpoke(said), qPrintable(said));
        QVERIFY(!QFile::exists(dir.filePath("out.pdf")));
    }

    // A PDF cut short by a full disk is never reported as written: the old file
    // stays whole, the message gives the system's reason, mirant-batch exits 1.
    void fullDiskKeepsTheOldPdf()
    {
        QTemporaryDir dir;
        QVERIFY(prepare(dir));
        QByteArray many;
        // Numbers from 10000 to 12999 make 3000 distinct records, enough for the output not to fit
        // in the 64k tmpfs.
        for (int i = 0; i < 3000; ++i)
            many += "LDN;ECP;" + QByteArray::number(10000 + i) + ";TRAT-A;1;2024\r\n";
        const QString csv = dir.filePath("many.csv");
        QVERIFY(writeFile(csv, many));
        const QString full = dir.filePath("full");
        QVERIFY(QDir(dir.path()).mkdir("full"));
        // Mounting needs CAP_SYS_ADMIN, so the test is skipped rather than failed where that is
        // missing.
        if (mount("tmpfs", QFile::encodeName(full).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP(qPrintable("cannot mount a small tmpfs here (" + QString::fromLocal8Bit(strerror(errno))
                             + "); mounting needs CAP_SYS_ADMIN"));
        // MNT_DETACH unmounts even while files are still open, and the guard runs on every return,
        // including a failed QVERIFY.
        auto unmount = qScopeGuard([&] { umount2(QFile::encodeName(full).constData(), MNT_DETACH); });
        // The windows run in the full folder: their project lies there too.
        QVERIFY(QDir(full).mkdir("relatorios"));
        // The batch tool is given the project path directly, but the window looks in relatorios/
        // under the folder it runs in.
        QVERIFY(QFile::copy(dir.filePath("relatorios/relatorio_etiqcolheita.rav"),
                            QDir(full).filePath("relatorios/relatorio_etiqcolheita.rav")));
        const QString out = QDir(full).filePath("x.pdf");
        const QByteArray old = "%PDF-1.4 the labels of yesterday";
        QVERIFY(writeFile(out, old));

        QProcess tool;
        tool.start(batch, {"--model", "harvest", "--out", out, "--project",
                           dir.filePath("relatorios/relatorio_etiqcolheita.rav"), csv});
        QVERIFY(tool.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(tool.readAllStandardError());
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 1);
        QCOMPARE(tool.readAllStandardOutput(), QByteArray());
        // The batch message uses the path as given and has no final period; the window's box below
        // ends with one.
        QCOMPARE(said.trimmed(), QStringLiteral("mirant-batch: Cannot create file \"%1\". No space left on device").arg(out));
        QCOMPARE(fileBytes(out), old);
        // Only the old PDF: a partial output or temporary file left on the full disk would appear
        // here.
        QCOMPARE(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList{"x.pdf"}); // no temporary left

        // ZPL for a label printer the same way.
        const QString zpl = QDir(full).filePath("x.zpl");
        QProcess zplTool;
        zplTool.start(batch, {"--model", "harvest", "--format", "zpl", "--out", zpl, "--project",
                              dir.filePath("relatorios/relatorio_etiqcolheita.rav"), csv});
        QVERIFY(zplTool.waitForFinished(120000));
        QCOMPARE(zplTool.exitCode(), 1);
        QCOMPARE(zplTool.readAllStandardOutput(), QByteArray());
        QCOMPARE(QString::fromLocal8Bit(zplTool.readAllStandardError()).trimmed(),
                 QStringLiteral("mirant-batch: Cannot create file \"%1\". No space left on device").arg(zpl));
        // The ZPL file must not exist at all, not even empty.
        QCOMPARE(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList{"x.pdf"});

        // The windows say the same in their error box.
        DriverProcess mirant;
        QVERIFY(mirant.start(driver, {full}));
        QVERIFY2(!mirant.expect("ready").isEmpty(), qPrintable(mirant.standardError()));
        mirant.send({"load", "Form4", csv});
        // Loading 3000 records and writing their labels is given up to 120 seconds.
        const QStringList loaded = mirant.expect("loaded", 120000);
        QCOMPARE(loaded.value(1), QStringLiteral("3000"));
        QVERIFY(loaded.value(3).isEmpty());
        QCOMPARE(mirant.boxes("error"), QStringList{QStringLiteral("Cannot create file \"%1\". No space left on device.")
                                                        .arg(QDir(full).filePath("run1.pdf"))});
        mirant.send({"quit"});
        QVERIFY(mirant.finish());
        QVERIFY2(!mirant.sanitizerSpoke(), qPrintable(mirant.standardError()));
        // Checked again after quit, so nothing is left behind on exit either.
        QCOMPARE(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList{"x.pdf"});
    }
};

QTEST_GUILESS_MAIN(TestFaultsMirant)
#include "tst_faults_mirant.moc"
