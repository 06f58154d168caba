// mirant-batch as a command-line tool: what it refuses, what it prints where.
#include "BarcodeReader.h"
#include "BrokenLineFiles.h"
#include "LabelModel.h"
#include "LineEnd.h"
#include "MissingTool.h"
#include "ReportModel.h"
#include "StockCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <tuple>
#include <QtTest>

#include <filesystem>

namespace {

// Runs mirant-batch as a child process and checks what it refuses, which exit code it gives, what
// it prints on each stream and which files it leaves behind. Each test builds its input in the
// object's temporary folder and calls run(), or uses a shell, script or kill to get a terminal, a
// pipe or a signal. It then reads the output back with pdftotext, pdftoppm, a ZPL renderer and
// zxing-cpp. Every run shares one settings folder from testEnvironment(), so mappings and user
// templates written by one test persist into later ones until removed. init() rewrites the 30-plot
// CSV before each test.
const QString program = QStringLiteral(BATCH_PROGRAM);
// Folder of the .rav projects that the models use; tests load them in process and copy them as
// --project inputs.
const QString projectsDir = QStringLiteral(PROJECTS_DIR);

// Builds `count` lines of today's six-field file: semicolons, CRLF line ends, no header. Plot
// numbers are 1000 + (i × 7) mod count, which reorders 1000 … 1000+count−1 whenever count shares
// no factor with 7, as 3, 30, 2000 and 30000 all do. For count 30, i = 0, 1 and 5 give 1000, 1007
// and 1005, so a sorted output differs visibly from file order.
QByteArray plots(int count)
{
    QByteArray csv;
    for (int i = 0; i < count; ++i)
        csv += "LDN;ECP;" + QByteArray::number(1000 + (i * 7) % count) + ";T;1;2026\r\n";
    return csv;
}

// Three plots as a breeding database's layout download lists them.
QByteArray breedbaseLayout()
{
    // The rows come out of plot order (1003, 1001, 1002) so sorting can be seen, and the third
    // accession holds a comma inside quotes, which must stay one field.
    return "plot_name,plot_id,accession_name,plot_number,rep_number,location_name,trial_name,year\r\n"
           "ECP_PLOT_1003,40003,IAC 3,1003,1,Londrina,Ensaio Caf\xC3\xA9,2016\r\n"
           "ECP_PLOT_1001,40001,IAC 1,1001,1,Londrina,Ensaio Caf\xC3\xA9,2016\r\n"
           "ECP_PLOT_1002,40002,\"IAC 2, early\",1002,2,Londrina,Ensaio Caf\xC3\xA9,2016\r\n";
}

// Outcome of one program run: its exit code and both streams, decoded from the local 8-bit
// encoding.
struct Run
{
    // Stays −1 when run() gives up on a timeout or a crash, a value no test expects, so such a run
    // fails the first comparison.
    int exitCode = -1;
    QString out, err;
};

// The settings folder of the runs: the user's own layout mappings stay out of the tests.
QProcessEnvironment testEnvironment()
{
    // Static, so one folder serves every run of the whole test process and is removed only at
    // exit; what one test writes there is seen by later tests.
    static const QTemporaryDir settings;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing XDG_CONFIG_HOME here keeps the user's own settings out of the runs, and the runs'
    // settings out of the user's.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    return environment;
}

// A template file in glabels 3's user folder of the environment's settings; its path.
QString writeUserTemplate(const QProcessEnvironment &environment, const QString &name, const QByteArray &xml)
{
    // Derives the folder from the environment's own XDG_CONFIG_HOME, so the template lands where a
    // run with that same environment looks.
    const QString folder = environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/libglabels/templates");
    QFile file(folder + u'/' + name);
    // A failed mkpath, open or short write aborts the whole test process through qFatal, not just
    // the current test.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(xml) != xml.size())
        qFatal("cannot write the template %s", qPrintable(file.fileName()));
    return file.fileName();
}

// Starts the program with the arguments, waits at most two minutes, and collects the exit code and
// both streams; the default environment confines the run to the shared test settings folder.
Run run(const QStringList &arguments, const QProcessEnvironment &environment = testEnvironment())
{
    QProcess batch;
    batch.setProcessEnvironment(environment);
    batch.start(program, arguments);
    // A timeout or a crash returns a default Run (exit code −1, empty text), so no half-finished
    // output is ever compared.
    if (!batch.waitForFinished(120000) || batch.exitStatus() != QProcess::NormalExit)
        return {};
    return {batch.exitCode(), QString::fromLocal8Bit(batch.readAllStandardOutput()),
            QString::fromLocal8Bit(batch.readAllStandardError())};
}

// pdftoppm numbers its images with as many digits as the last page needs.
QString rasterPage(const QString &prefix, int page, int pages)
{
    // Zero-pads the page number to the digit count of `pages`. With 2 pages, page 1 is
    // prefix-1.png; with 12 pages it is prefix-01.png, matching the names pdftoppm gives.
    return QStringLiteral("%1-%2.png").arg(prefix).arg(page, int(QString::number(pages).size()), 10, QLatin1Char('0'));
}

// The codes of a PDF of `pages` pages on a stock, read by zxing-cpp place by place
// in each label's rectangle as the stock places it: an empty place reads "".
QList<QStringList> codesByPlace(const QString &pdf, const QString &stockName, int pages)
{
    // Rectangles of each label place on one page of the stock, in the catalogue's place order;
    // they are scaled below by dots per millimetre, so they are taken as millimetres.
    const QList<QRectF> places = StockCatalogue::standard().require(stockName).labelRectangles();
    const QString prefix = pdf + QStringLiteral("-page");
    QProcess raster;
    // Renders every page at 200 dpi in grey as prefix-N.png beside the PDF; a failed render, or
    // one slower than a minute, gives an empty list, which the callers' size checks reject.
    raster.start(QStringLiteral("pdftoppm"), {"-r", "200", "-gray", "-png", pdf, prefix});
    if (!raster.waitForFinished(60000) || raster.exitCode() != 0)
        return {};
    // Pixels per millimetre at 200 dpi, about 7.87: a place 63.5 mm wide becomes a crop 500 pixels
    // wide.
    const double dots = 200 / 25.4;
    QStringList crops;
    for (int p = 1; p <= pages; ++p) {
        const QImage page(rasterPage(prefix, p, pages));
        for (int i = 0; i < places.size(); ++i) {
            const QRectF &box = places[i];
            // One crop file per page and place, appended page by page, so crop index i equals
            // (page − 1) × places + place.
            const QString crop = QStringLiteral("%1-%2-%3.png").arg(prefix).arg(p).arg(i);
            page.copy(QRectF(box.topLeft() * dots, box.size() * dots).toRect()).save(crop);
            crops << crop;
        }
    }
    // The page arithmetic below relies on getting one result list per crop, in crop order.
    const QList<QList<ReadBarcode>> read = readBarcodesWithZxing(crops);
    QList<QStringList> codes(pages);
    for (int i = 0; i < read.size(); ++i)
        codes[i / (read.size() / pages)] << (read[i].size() == 1 ? read[i].constFirst().text : QString());
    return codes;
}

bool haveReaders()
{
    // Both zxing-cpp reading and pdftoppm are needed by codesByPlace.
    return haveBarcodeReader() && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

} // namespace

// One temporary folder serves all tests of the object. Files left there persist from test to test,
// which is why runs that check a file is not written remove it first.
class TestMirantBatch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the 30-plot six-field CSV that most runs take as input.
    QString m_csv;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Qt Test calls this before each test function and each data row, so a test that overwrites
    // plots.csv (with 2000, 30000 or four lines) never leaks that content into the next.
    void init()
    {
        m_csv = path(QStringLiteral("plots.csv"));
        QFile file(m_csv);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(plots(30));
    }

    // However the output names an input, the input survives and nothing is written.
    void outputThatIsAnInputIsRefused_data()
    {
        QTest::addColumn<QString>("output"); // {csv}, {dir}
        QTest::addColumn<QString>("link");   // made before the run: "symbolic" or "hard" to the CSV
        QTest::addColumn<bool>("project");   // the output is the --project file
        QTest::newRow("same name") << "{csv}" << "" << false;
        // Passes through sub and back up, so only resolving the path, not comparing its text,
        // shows it is the CSV.
        QTest::newRow("another spelling") << "{dir}/./sub/../plots.csv" << "" << false;
#ifdef Q_OS_UNIX
        // Elsewhere QFile::link makes a shortcut file, which is no input.
        QTest::newRow("symbolic link") << "{dir}/link.pdf" << "symbolic" << false;
#endif
        // A hard link shares the CSV's data under another name, so neither the path text nor a
        // link check reveals it.
        QTest::newRow("hard link") << "{dir}/hard.pdf" << "hard" << false;
        // Here the refused output is the .rav project given with --project, not the CSV.
        QTest::newRow("the report project") << "{dir}/own.rav" << "" << true;
    }

    void outputThatIsAnInputIsRefused()
    {
        QFETCH(QString, output);
        QFETCH(QString, link);
        QFETCH(bool, project);
        output.replace(QLatin1String("{csv}"), m_csv).replace(QLatin1String("{dir}"), m_dir.path());
        // Creates sub so that the {dir}/./sub/../plots.csv spelling passes through a folder that
        // exists.
        QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
        // Clears a link or project left by an earlier run, since QFile::link and QFile::copy do
        // not replace an existing file; the other rows skip this because their output is the CSV
        // itself.
        if (!link.isEmpty() || project)
            QFile::remove(output);
        // The error_code form of create_hard_link sets the code instead of throwing, so a file
        // system without hard links skips the row.
        std::error_code error;
        if (link == QLatin1String("symbolic"))
            QVERIFY(QFile::link(m_csv, output));
        if (link == QLatin1String("hard")) {
            std::filesystem::create_hard_link(QFileInfo(m_csv).filesystemFilePath(),
                                              QFileInfo(output).filesystemFilePath(), error);
            if (error)
                QSKIP("no hard links here");
        }
        QStringList arguments{"--model", "harvest", "--out", output, m_csv};
        // The file that must come through unchanged: the CSV, or in the project row the copied
        // project, which is then also placed first on the command line after --project.
        QString kept = m_csv;
        if (project) {
            kept = output;
            QVERIFY(QFile::copy(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav"), kept));
            arguments.prepend(kept);
            arguments.prepend(QStringLiteral("--project"));
        }
        // Reads the kept file's bytes before the run, to compare them afterwards.
        QFile before(kept);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        const Run result = run(arguments);
        // Exit 1, not the 2 of a wrong command line: the options parse, and the refusal comes from
        // comparing the files.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.startsWith(QStringLiteral("mirant-batch: The output \"")), qPrintable(result.err));
        QVERIFY2(result.err.contains(QStringLiteral("is the input file \"%1\"; nothing was written.").arg(kept)),
                 qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
        QFile after(kept);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
        // The symbolic row's output must still be a link afterwards, and no other row's output may
        // have turned into one.
        QVERIFY(QFileInfo(output).isSymLink() == (link == QLatin1String("symbolic")));
    }

    // Nothing but the result line, wherever the run happens: no Qt start-up notes
    // about a missing desktop session, no progress when standard error is a pipe.
    void successPrintsOnlyTheResultLine()
    {
        QProcessEnvironment environment = testEnvironment();
        // Dropping XDG_RUNTIME_DIR and QT_QPA_PLATFORM recreates a run with no desktop session,
        // where a Qt start-up note could reach standard error.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const QString out = path(QStringLiteral("labels.pdf"));
        // Standard error is a pipe under QProcess, so no progress line may appear.
        const Run result = run({"--model", "strips", "--order", "pages", "--out", out, m_csv}, environment);
        QCOMPARE(result.exitCode, 0);
        // The strips model deals 11 labels a page (see
        // projectOfAnotherPageSizeIsRefusedPageByPage), so 30 labels take 3 pages: 11 + 11 + 8.
        QCOMPARE(result.out, QStringLiteral("30 labels on 3 pages written to %1").arg(out) + lineEnd);
        QCOMPARE(result.err, QString());
    }

    void progressOnATerminal()
    {
        // script runs a command on a pseudo-terminal, so the program sees a terminal on its
        // streams.
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            FAIL_MISSING_TOOL("script, which gives the run a terminal, is missing (Debian package bsdutils)");
        const QString out = path(QStringLiteral("labels.pdf"));
        QProcess terminal;
        // -q silences script's own messages, -e passes the command's exit code through, -c gives
        // the command to a shell, and /dev/null takes the typescript. All the terminal shows, from
        // both streams, comes out on script's standard output; the three paths are single-quoted
        // for that shell.
        terminal.start(script, {"-qec", QStringLiteral("'%1' --model harvest --out '%2' '%3'").arg(program, out, m_csv),
                                "/dev/null"});
        QVERIFY(terminal.waitForFinished(120000));
        QCOMPARE(terminal.exitCode(), 0);
        const QString screen = QString::fromLocal8Bit(terminal.readAllStandardOutput());
        // Harvest holds 12 labels a page, so 30 labels need 3 pages, and the progress text ends "
        // of 3 pages written".
        QVERIFY2(screen.contains(QStringLiteral(" of 3 pages written")), qPrintable(screen));
        // The progress line is wiped before the result line is printed.
        QVERIFY2(screen.trimmed().endsWith(QStringLiteral("30 labels on 3 pages written to %1").arg(out)),
                 qPrintable(screen));
    }

    // A command line a pipeline got wrong is refused (exit 2) before anything is written.
    void wrongCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments"); // {out}, {csv}
        QTest::addColumn<QString>("why");
        // Each option may be given once; a second --model counts even with another value.
        QTest::newRow("--model twice") << QStringList{"--model", "strips", "--model", "harvest", "--out", "{out}", "{csv}"}
                                       << "--model is given twice";
        QTest::newRow("--out twice, same value") << QStringList{"--out", "{out}", "--model", "strips", "--out", "{out}", "{csv}"}
                                                 << "--out is given twice";
        // --order=pages and --order alpha are one option in two spellings, so together they are
        // refused.
        QTest::newRow("--order twice") << QStringList{"--model", "strips", "--order", "alpha", "--order=pages", "--out", "{out}", "{csv}"}
                                       << "--order is given twice";
        QTest::newRow("--project twice") << QStringList{"--model", "strips", "--project", "a.rav", "--project", "b.rav", "--out", "{out}", "{csv}"}
                                         << "--project is given twice";
        // -h is the short form of --help, so the pair counts as one option given twice.
        QTest::newRow("-h and --help") << QStringList{"-h", "--help"} << "--help is given twice";
        QTest::newRow("no --out") << QStringList{"--model", "strips", "{csv}"} << "--out is missing";
        // Only the start of the message is checked, so the list of models that follows it may
        // change.
        QTest::newRow("unknown model") << QStringList{"--model", "sheets", "--out", "{out}", "{csv}"}
                                       << "--model must be one of ";
        QTest::newRow("unknown stock") << QStringList{"--stock", "Avery L9999", "--out", "{out}", "{csv}"}
                                       << "the label stock \"Avery L9999\" is not in the catalogue";
        QTest::newRow("--stock and --model") << QStringList{"--stock", "Avery L7160", "--model", "strips", "--out", "{out}", "{csv}"}
                                             << "give one of --model, --stock and --design";
        QTest::newRow("--project with --stock")
            << QStringList{"--stock", "Avery L7160", "--project", "a.rav", "--out", "{out}", "{csv}"} << "--project goes with --model";
        // L7160 holds 21 places, so 22 is the first --start past the page.
        QTest::newRow("--start beyond a stock's page")
            << QStringList{"--stock", "Avery L7160", "--start", "22", "--out", "{out}", "{csv}"}
            << "--start 22 is beyond the page: the stock \"Avery L7160\" holds 21 labels a page";
        QTest::newRow("another format") << QStringList{"--model", "harvest", "--out", "{out}", "--format", "png", "{csv}"}
                                        << "--format must be pdf or zpl";
        QTest::newRow("another resolution")
            << QStringList{"--model", "harvest", "--out", "{out}", "--format", "zpl", "--dpi", "250", "{csv}"}
            << "--dpi must be 203, 300 or 600";
        // --dpi applies only to ZPL, so a PDF run refuses it.
        QTest::newRow("resolution of a PDF") << QStringList{"--model", "harvest", "--out", "{out}", "--dpi", "300", "{csv}"}
                                             << "--dpi goes with --format zpl";
        QTest::newRow("--dpi twice")
            << QStringList{"--model", "harvest", "--out", "{out}", "--format", "zpl", "--dpi", "203", "--dpi", "300", "{csv}"}
            << "--dpi is given twice";
        // These rows send to a printer queue instead of --out, so the test's check that labels.pdf
        // stays absent holds trivially, and the exit code and message carry the check.
        const QStringList toPrinter{"--model", "thermal", "--format", "zpl", "--printer", "labels", "{csv}"};
        const QString offsetWhy = QStringLiteral("--offset must be X,Y in millimetres, each from -50 to 50");
        // Each pair must be X,Y: one value, three values, a semicolon with a decimal comma, a
        // non-number, an empty value and −50.5 below the −50 bound all earn the same message.
        QTest::newRow("--offset of one value") << toPrinter + QStringList{"--offset", "1.5"} << offsetWhy;
        QTest::newRow("--offset of three values") << toPrinter + QStringList{"--offset", "1,2,3"} << offsetWhy;
        QTest::newRow("--offset with a decimal comma") << toPrinter + QStringList{"--offset", "1,5;0"} << offsetWhy;
        QTest::newRow("--offset not a number") << toPrinter + QStringList{"--offset", "nan,0"} << offsetWhy;
        QTest::newRow("--offset empty") << toPrinter + QStringList{"--offset="} << offsetWhy;
        QTest::newRow("--offset beyond a label") << toPrinter + QStringList{"--offset", "0,-50.5"} << offsetWhy;
        QTest::newRow("--offset twice") << toPrinter + QStringList{"--offset", "1,1", "--offset", "1,1"}
                                        << "--offset is given twice";
        const QStringList harvest{"--model", "harvest", "--out", "{out}", "{csv}"};
        // Copies run from 1 to 999; 0 and 1000 are the first values outside.
        QTest::newRow("no copies") << harvest + QStringList{"--copies", "0"} << "--copies must be from 1 to 999";
        QTest::newRow("a thousand copies") << harvest + QStringList{"--copies", "1000"} << "--copies must be from 1 to 999";
        // Darkness 0–30 and speed 1–14 are each tried one step past both bounds.
        QTest::newRow("darkness 31") << toPrinter + QStringList{"--darkness", "31"} << "--darkness must be from 0 to 30, or own";
        QTest::newRow("darkness -1") << toPrinter + QStringList{"--darkness", "-1"} << "--darkness must be from 0 to 30, or own";
        QTest::newRow("speed 0") << toPrinter + QStringList{"--speed", "0"} << "--speed must be from 1 to 14, or own";
        QTest::newRow("speed 15") << toPrinter + QStringList{"--speed", "15"} << "--speed must be from 1 to 14, or own";
        QTest::newRow("another media") << toPrinter + QStringList{"--media", "paper"} << "--media must be gap, mark, continuous or own";
        // Printer settings without --printer are refused even though their values are in range.
        QTest::newRow("darkness of a file") << harvest + QStringList{"--darkness", "10"} << "--darkness goes with --printer";
        QTest::newRow("test label of a file") << harvest + QStringList{"--test-label"} << "--test-label goes with --printer";
    }

    void wrongCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, why);
        const QString out = path(QStringLiteral("labels.pdf"));
        // A labels.pdf left by an earlier test would hide a wrongly written file, so it is removed
        // first.
        QFile::remove(out);
        arguments.replaceInStrings(QStringLiteral("{out}"), out).replaceInStrings(QStringLiteral("{csv}"), m_csv);
        const Run result = run(arguments);
        // Exit 2 marks a refused command line, as against exit 1 for bad input.
        QCOMPARE(result.exitCode, 2);
        // Nothing may be printed before the program's name and the row's reason.
        QVERIFY2(result.err.startsWith(QStringLiteral("mirant-batch: ") + why), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
        QVERIFY(!QFile::exists(out));
    }

    // Every barcode is checked before the file is begun: the CSV line is named, and
    // nothing is written; barcodes outside ASCII only earn a warning.
    void barcodesCheckedFirst_data()
    {
        // The third of four CSV lines, the one under test.
        QTest::addColumn<QByteArray>("line3");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        // Accented letters between plain ones take two symbol characters each.
        const QByteArray mixed = QByteArray("\xC1" "A").repeated(10);
        QTest::newRow("too long for Code 128") << mixed + ";" + mixed + ";1234567890;T;1;2026"
                                               << 1 << "mirant-batch: line 3: Cannot encode ";
        // An accented location only earns the warning; the run still succeeds.
        QTest::newRow("accented") << QByteArray("\xC3\x81GUA;ECP;1001;T;1;2026") << 0
                                  << "mirant-batch: warning: 1 label has a barcode with characters outside ASCII";
    }

    void barcodesCheckedFirst()
    {
        QFETCH(QByteArray, line3);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QFile csv(m_csv);
        QVERIFY(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
        csv.write("LDN;ECP;1;T;1;2026\r\nLDN;ECP;2;T;1;2026\r\n" + line3 + "\r\nLDN;ECP;4;T;1;2026\r\n");
        csv.close();
        const QString out = path(QStringLiteral("labels.pdf"));
        QFile::remove(out);
        const Run result = run({"--model", "harvest", "--out", out, m_csv});
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.startsWith(said), qPrintable(result.err));
        // Exactly one message: the failing row prints no warning beside its error, and the warning
        // row prints only its warning.
        QCOMPARE(result.err.count(QStringLiteral("mirant-batch:")), 1);
        // The file exists only on success, and only then does standard output carry the result
        // line.
        QCOMPARE(QFile::exists(out), exitCode == 0);
        QCOMPARE(result.out.isEmpty(), exitCode != 0);
    }

    void helpAndVersion()
    {
        const Run help = run({"--help"});
        QCOMPARE(help.exitCode, 0);
        QCOMPARE(help.err, QString());
        // Every option, model, order and input kind must appear; 130 is also the exit code that
        // interruptedJobLeavesNoFile expects.
        for (const char *word : {"--model MODEL", "--out FILE", "--printer QUEUE", "INPUT.csv", "Required:", "strips", "harvest",
                                 "matrix", "thermal", "slp-2rle", "slp-srl", "--order ORDER", "alpha", "pages",
                                 "--project FILE.rav", "--layout", "--columns MAPPING", "--stock NAME", "--design FILE",
                                 "--stocks [WORD...]", "INPUT.xls", ".xls workbook", "--copies N", "--test-label",
                                 "--darkness N", "--speed N", "--media MEDIA", "libglabels/templates", "130"})
            QVERIFY2(help.out.contains(QLatin1String(word)), word);
        // The harvest page size is taken from LabelModels, so the help and the model cannot
        // disagree unnoticed.
        QVERIFY(help.out.contains(QStringLiteral("%1 labels a page").arg(LabelModels::harvest().labelsPerPage)));
        // Roll stocks by their projects' label sizes.
        for (const char *roll : {"thermal", "slp-2rle", "slp-srl"}) {
            const LabelModel &model = *LabelModels::named(QString::fromLatin1(roll));
            // The size comes from each roll model's own project; QString::arg on a double writes
            // the shortest form, so a 50 mm side reads 50, not 50.0.
            const QSizeF size = loadProjectFile(projectsDir + u'/' + model.projectFileName()).reportToRun().labelSize;
            QVERIFY2(help.out.contains(QStringLiteral("%1 x %2 mm").arg(size.width()).arg(size.height())), roll);
        }

        const Run version = run({"--version"});
        QCOMPARE(version.exitCode, 0);
        // FIELDTRIALS_VERSION is a string literal joined to the program name at compile time.
        QCOMPARE(version.out, QStringLiteral("mirant-batch " FIELDTRIALS_VERSION) + lineEnd);
        QCOMPARE(version.err, QString());
    }

    // A layout download prints the labels today's file of the same plots prints.
    void layoutInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("options");
        // --layout with the layout's own column names.
        QTest::newRow("CSV with --layout") << "layout.csv" << breedbaseLayout() << QStringList{"--layout"};
        QTest::newRow("TSV, columns given")
            << "layout.txt" << QByteArray(breedbaseLayout()).replace(',', '\t').replace("plot_number", "parcel")
            << QStringList{"--columns", "plot=parcel,treatment=accession_name"};
        QFile book(QStringLiteral(LAYOUTS_DIR "/breedbase.xlsx"));
        QVERIFY(book.open(QIODevice::ReadOnly));
        // No options: an .xlsx input is taken as a layout on its own.
        QTest::newRow("XLSX, read as a layout") << "layout.xlsx" << book.readAll() << QStringList();
    }

    void layoutInput()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, options);
        const QString layout = path(name);
        QFile file(layout);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const QString out = path(QStringLiteral("layout.pdf"));
        // The row's options go between --out and the input, which stays the last argument.
        const Run result = run(QStringList{"--model", "harvest", "--order", "pages", "--out", out} + options + QStringList{layout});
        // The accented location earns the scanner warning, and nothing else is said.
        QVERIFY2(result.err.isEmpty() || (result.err.startsWith(QStringLiteral("mirant-batch: warning: "))
                                          && result.err.count(QLatin1Char('\n')) <= 1),
                 qPrintable(result.err));
        QCOMPARE(result.exitCode, 0);
        // Three plots fit on one harvest page of 12.
        QVERIFY2(result.out.startsWith(QStringLiteral("3 labels on 1 page")), qPrintable(result.out));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            FAIL_MISSING_TOOL("pdftotext is missing (Debian package poppler-utils)");
        QProcess text;
        text.start(pdftotext, {out, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        // simplified() folds all whitespace into single spaces, so the checks do not depend on how
        // pdftotext breaks lines.
        const QString labels = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        // The barcode's text is the plot's name, whole.
        QVERIFY2(labels.contains(QStringLiteral("ECP_PLOT_1001")), qPrintable(labels));
        // The input lists 1003 before 1001, so 1001 coming first shows the labels were sorted, not
        // printed in file order.
        QVERIFY2(labels.indexOf(QStringLiteral("ECP_PLOT_1001")) < labels.indexOf(QStringLiteral("ECP_PLOT_1003")), qPrintable(labels));
    }

    // A mapping given once is the trial's: a later run on a layout of the trial
    // takes it, as the windows and tarvel do; another trial of the same columns
    // takes its columns with a warning.
    void mappingRememberedAcrossRuns()
    {
        // The plot column is renamed parcel_no, a name not in the downloaded layout.
        const QString layout = path(QStringLiteral("remembered.csv"));
        QFile file(layout);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(breedbaseLayout()).replace("plot_number", "parcel_no"));
        file.close();
        const QString out = path(QStringLiteral("remembered.pdf"));
        // All three runs write the same PDF; only the last one's text is read.
        const QStringList common{"--model", "harvest", "--out", out};
        QCOMPARE(run(common + QStringList{"--layout", layout}).exitCode, 0);
        // --columns gives the mapping, which lives on in the shared settings folder, past this
        // test too.
        QCOMPARE(run(common + QStringList{"--columns", "plot=parcel_no,treatment=accession_name", layout}).exitCode, 0);
        // --layout alone again: the remembered mapping must now supply the treatment column.
        const Run again = run(common + QStringList{"--layout", layout});
        QCOMPARE(again.exitCode, 0);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            FAIL_MISSING_TOOL("pdftotext is missing (Debian package poppler-utils)");
        QProcess text;
        text.start(pdftotext, {out, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString labels = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        // Trat.: IAC 1 shows that accession_name was taken as the treatment, as only the
        // remembered mapping said.
        QVERIFY2(labels.contains(QStringLiteral("Trat.: IAC 1")), qPrintable(labels));

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The same columns under another trial's name: the run borrows the first trial's columns
        // and warns.
        file.write(QByteArray(breedbaseLayout()).replace("plot_number", "parcel_no").replace("Ensaio Caf\xC3\xA9", "Ensaio Milho"));
        file.close();
        const Run other = run(common + QStringList{"--layout", layout});
        QCOMPARE(other.exitCode, 0);
        QVERIFY2(other.err.contains(QStringLiteral("mirant-batch: warning: Nothing is remembered for the trial Ensaio "
                                                   "Milho: its columns are taken as chosen for the trial Ensaio Caf\u00E9 "
                                                   "of the same columns, not its field walk.")),
                 qPrintable(other.err));
    }

    // Today's six-field file: codes the weighing refuses earn one warning naming
    // the lines, codes the sizes cut another, one line each; two plots printing
    // one code are refused naming theirs.
    void sixFieldCodes()
    {
        const QString csv = path(QStringLiteral("codes.csv"));
        const QString out = path(QStringLiteral("codes.pdf"));
        for (const auto &[bytes, exitCode, error] :
             {std::tuple{QByteArray("LDN;ECP;1001;T;1;2016\r\nL;E;1;T;1;2016\r\n"), 0,
                         QStringLiteral("mirant-batch: warning: Some barcodes will not be taken by the weighing "
                                        "program: fewer than 8 characters (line 2).")},
              std::tuple{QByteArray("L;E;1;T;1;2016\r\nSLV;MLT24;PARCELA0001A;T;1;2024\r\n"), 0,
                         QStringLiteral("mirant-batch: warning: Some barcodes will not be taken by the weighing "
                                        "program: fewer than 8 characters (line 1).\n"
                                        "mirant-batch: warning: 1 barcode is cut to the file's sizes (location 20, "
                                        "trial 20, plot 10 characters): line 2 SLV-MLT24-PARCELA0001A printed as "
                                        "SLV-MLT24-PARCELA000.\n")},
              std::tuple{QByteArray("LDN;ECP;A1001;T;1;2016\r\nldn;ecp;a1001;T;1;2016\r\n"), 1,
                         QStringLiteral("mirant-batch: Different plots of the file would print the same barcode")}}) {
            QFile file(csv);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            const Run result = run({"--model", "harvest", "--out", out, csv});
            QCOMPARE(result.exitCode, exitCode);
            // Standard error ends its lines with lineEnd; turning it into \n lets one expected
            // text serve every platform.
            const QString err = QString(result.err).replace(lineEnd, QStringLiteral("\n"));
            QVERIFY2(err.startsWith(error), qPrintable(err));
        }
    }

    // One broken line among 10,000 stops the job naming it, and nothing is
    // written; a quote in the six-field file is read, and warned of by line.
    void brokenLineAmongTenThousand_data() { BrokenLineFiles::cases(); }

    // Each row says whether the input is a layout, the broken line, an optional design, whether
    // the job stops, and text that standard error must contain; BrokenLineFiles::file builds the
    // 10,000-line input around the broken line.
    void brokenLineAmongTenThousand()
    {
        QFETCH(bool, layout);
        QFETCH(QByteArray, broken);
        QFETCH(QByteArray, design);
        QFETCH(bool, stops);
        QFETCH(QString, said);
        const QString input = path(layout ? QStringLiteral("big_layout.csv") : QStringLiteral("big.csv"));
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(BrokenLineFiles::file(layout, broken));
        file.close();
        // The labels go to the Roll 2x1in stock, unless the row brings a design, which replaces
        // --stock with --design.
        QStringList printed{"--stock", "Roll 2x1in"};
        if (!design.isEmpty()) {
            QFile designFile(path(QStringLiteral("big.json")));
            QVERIFY(designFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            designFile.write(design);
            printed = QStringList{"--design", designFile.fileName()};
        }
        const QString out = path(QStringLiteral("big.zpl"));
        QFile::remove(out);
        // ZPL output, --layout only for layout rows, the input last.
        const Run result = run(printed + QStringList{"--format", "zpl", "--out", out}
                               + (layout ? QStringList{"--layout"} : QStringList{}) + QStringList{input});
        QCOMPARE(result.exitCode, stops ? 1 : 0);
        // Through a pipe the text goes in the system's code page (Windows-1252 on
        // Windows, where a character it lacks comes out as its nearest letter).
        QVERIFY2(result.err.contains(QString::fromLocal8Bit(said.toLocal8Bit())), qPrintable(result.err));
        // The output exists exactly when the job goes on.
        QCOMPARE(QFile::exists(out), !stops);
        if (stops) {
            // When the job stops, the message comes from the program and takes at most two lines.
            QVERIFY2(result.err.startsWith(QStringLiteral("mirant-batch: ")) && result.err.count(u'\n') <= 2,
                     qPrintable(result.err));
            QVERIFY(result.out.isEmpty());
        } else {
            // A roll has no pages, so the result line counts labels only.
            QVERIFY2(result.out.startsWith(QStringLiteral("10000 labels written")), qPrintable(result.out));
        }
    }

    // A UTF-16 file without a byte-order mark gives the labels of its Windows-1252
    // twin, read as UTF-16; the twin is said to be read as Windows-1252.
    void encodingsFound()
    {
        // The same two lines as the twin below, with escapes for the accented letters.
        const QString text = u"S\u00E3o;ECP;1001;Jos\u00E9;1;2016\r\nS\u00E3o;ECP;1002;Jos\u00E9;1;2016\r\n"_qs;
        QByteArray le, be;
        // Encodes the text by hand as UTF-16 with no byte-order mark, low byte first for le and
        // high byte first for be: U+00E3 becomes E3 00 and 00 E3.
        for (const QChar c : text) {
            le += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
            be += QByteArray(1, char(c.unicode() >> 8)) + char(c.unicode() & 0xFF);
        }
        QList<QByteArray> zpl;
        QStringList errors;
        // The twin holds the text in Windows-1252, one byte per accented letter.
        for (const auto &[name, bytes] : {std::pair{"twin.csv", QByteArray("S\xE3o;ECP;1001;Jos\xE9;1;2016\r\nS\xE3o;ECP;1002;Jos\xE9;1;2016\r\n")},
                                          std::pair{"le.csv", le}, std::pair{"be.csv", be}}) {
            const QString input = path(QLatin1String(name));
            QFile file(input);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            const QString out = input + QStringLiteral(".zpl");
            // The same stock and ZPL format for all three inputs, so their outputs can be compared
            // byte for byte.
            const Run result = run({"--stock", "Roll 2x1in", "--format", "zpl", "--out", out, input});
            QCOMPARE(result.exitCode, 0);
            errors << result.err;
            QFile written(out);
            QVERIFY(written.open(QIODevice::ReadOnly));
            zpl << written.readAll();
        }
        // Both UTF-16 files must give exactly the twin's labels, so the encoding was found without
        // a mark.
        QCOMPARE(zpl[1], zpl[0]);
        QCOMPARE(zpl[2], zpl[0]);
        QVERIFY2(errors[0].contains(QStringLiteral("twin.csv\" is not UTF-8, so it was read as Windows-1252; if accents "
                                                   "look wrong, save the file as UTF-8.")),
                 qPrintable(errors[0]));
        // Only the little-endian run is checked for the absence of a Windows-1252 notice.
        QVERIFY2(!errors[1].contains(QStringLiteral("Windows-1252")), qPrintable(errors[1]));
    }

    void badLayoutColumns_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        // An unknown role is a command-line error, exit 2, and the message lists the valid roles.
        QTest::newRow("unknown role") << QStringList{"--columns", "parcel=plot_number"} << 2
                                      << "mirant-batch: --columns: \"parcel\" is no column role; the roles are location, "
                                         "trial, plot, treatment, replication, year, code, and walk and corner";
        // A role pointing at a column the file lacks is an input error, exit 1, and the message
        // lists the file's real columns.
        QTest::newRow("no such column") << QStringList{"--columns", "plot=plot_no"} << 1
                                        << "(given for the plot); its columns are: plot_name, plot_id, accession_name";
        // plots(3) has no header, so its first line is read as one and LDN, ECP, 1000 are listed
        // as its columns, none of them a plot code.
        QTest::newRow("today's file as a layout") << QStringList{"--layout"} << 1
                                                  << "has no column given for the plot's code (its unique name, such as "
                                                     "plot_name); its columns are: LDN, ECP, 1000";
    }

    void badLayoutColumns()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        const QString layout = path(QStringLiteral("layout.csv"));
        QFile file(layout);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The --layout row gets the headerless six-field file; the others get the breedbase
        // layout.
        file.write(options.contains(u"--layout") ? plots(3) : breedbaseLayout());
        file.close();
        const QString out = path(QStringLiteral("refused.pdf"));
        QFile::remove(out);
        const Run result = run(QStringList{"--model", "harvest", "--out", out} + options + QStringList{layout});
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(error), qPrintable(result.err));
        QVERIFY(!QFile::exists(out));
    }

    // The page-by-page order deals as many labels as the project puts on a page.
    void modelsAgreeWithTheirProjects()
    {
        // Runs in process over every model name, with no run of the program.
        for (const QString &name : LabelModels::names()) {
            const LabelModel &model = *LabelModels::named(name);
            const ProjectModel project = loadProjectFile(projectsDir + u'/' + model.projectFileName());
            const Report &report = project.reportToRun();
            // Each model's connection name must be the one its project's report uses.
            QCOMPARE(report.connection, model.connectionName);
            // Only page-by-page models deal a fixed count a page, so only they must match the
            // project's places a page.
            if (model.ordersPageByPage())
                QCOMPARE(report.labelsPerPage(), model.labelsPerPage);
        }
    }

    // The catalogue by maker: every line one of its stocks, with its size.
    void stocksListing()
    {
        // --stocks with a word lists the catalogue stocks whose maker or part holds it; the check
        // below accepts any letter case.
        const Run listed = run({"--stocks", "avery"});
        QCOMPARE(listed.exitCode, 0);
        // Debian's glabels data is read as glabels reads it, and what it holds that
        // runs off its sheet is left out without a word: nothing on every run.
        QCOMPARE(listed.err, QString());
        // Splitting on lineEnd and skipping empty pieces keeps the final line end from making an
        // empty line.
        const QStringList lines = listed.out.split(lineEnd, Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 5);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("Avery "), Qt::CaseInsensitive), qPrintable(line));
        // The size as the catalogue found it: glabels' templates, where installed, hide the shipped one.
        static const QRegularExpression l7160(QStringLiteral("^Avery L7160: A4 sheet, 21 labels 6[34][.0-9]* x 38.1 mm"),
                                              QRegularExpression::MultilineOption);
        // 6[34][.0-9]* accepts a width of 63 or 64 mm with any decimals, since installed glabels
        // templates take the place of the shipped stock. MultilineOption lets ^ match at the start
        // of any line.
        QVERIFY2(listed.out.contains(l7160), qPrintable(listed.out));
        // A second word narrows the search: L7651 matches avery but not l7160.
        QVERIFY(!run({"--stocks", "avery", "l7160"}).out.contains(QStringLiteral("L7651")));
    }

    // glabels 3's user templates are stocks like any other; a template that cannot
    // be used is named with its reason; a search that finds nothing says so.
    void stocksOfTheGlabelsUserFolder()
    {
#ifdef Q_OS_WIN
        QSKIP("glabels keeps its user's templates under XDG_CONFIG_HOME, on Linux");
#endif
        const QProcessEnvironment environment = testEnvironment();
        const QString stock = writeUserTemplate(environment, QStringLiteral("station.xml"), R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Station" part="Seed bag" size="Other" width="60mm" height="40mm" description="Seed bags">
    <Label-rectangle id="0" width="60mm" height="40mm" round="1mm"><Layout nx="1" ny="1" x0="0" y0="0" dx="60mm" dy="43mm"/></Label-rectangle>
  </Template>
  <Template brand="Station" part="Full sheet" size="A4" description="One label a page">
    <Label-rectangle id="0" width="210mm" height="297mm" round="0"><Layout nx="1" ny="1" x0="0" y0="0" dx="210mm" dy="297mm"/></Label-rectangle>
  </Template>
  <Template brand="Station" part="Broken" size="Foolscap">
    <Label-rectangle id="0" width="1in" height="1in"><Layout/></Label-rectangle>
  </Template>
</Glabels-templates>
)");
        // As glabels 3 saves a user's template; its labels overlap and leave the page.
        const QString wide = writeUserTemplate(environment, QStringLiteral("Station_Wide.template"),
            "<?xml version=\"1.0\"?>\n<Glabels-templates xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
            R"(  <Template brand="Station" part="Wide" size="A4" description="150 x 40">)" "\n"
            R"(    <Label-rectangle id="0" width="150mm" height="40mm" round="0mm"><Layout nx="2" ny="7" x0="5mm" y0="5mm" dx="100mm" dy="40mm"/></Label-rectangle>)" "\n"
            "  </Template>\n</Glabels-templates>\n");
        // Only the user templates hold "station"; each template left out is reported on standard
        // error.
        const Run listed = run({"--stocks", "station"}, environment);
        QCOMPARE(listed.exitCode, 0);
        QVERIFY2(listed.err.contains(QStringLiteral("mirant-batch: warning: a template left out: ") + wide
                                     + QStringLiteral(":3: labels 150 mm wide overlap at a pitch of 100 mm across")),
                 qPrintable(listed.err));
        // A template left out is unknown to --stock: a command-line refusal, exit 2, with no file
        // written.
        QCOMPARE(run({"--stock", "Station Wide", "--out", path(QStringLiteral("wide.pdf")), m_csv}, environment).exitCode, 2);
        QVERIFY(!QFile::exists(path(QStringLiteral("wide.pdf"))));
        // Only the two usable templates appear, each with its size and description, in this order.
        QCOMPARE(listed.out, QStringLiteral("Station Full sheet: A4 sheet, 1 label 210 x 297 mm (One label a page)") + lineEnd
                                 + QStringLiteral("Station Seed bag: roll, labels 60 x 40 mm, gap 3 mm (Seed bags)") + lineEnd);
        QVERIFY2(listed.err.contains(QStringLiteral("mirant-batch: warning: a template left out: ") + stock
                                     + QStringLiteral(":9: unknown paper \"Foolscap\"")),
                 qPrintable(listed.err));

        // A roll counts its labels, not its pages.
        const QString out = path(QStringLiteral("labels.pdf"));
        // The Seed bag roll holds one label a page, so the result line counts labels and names no
        // pages.
        const Run roll = run({"--stock", "Station Seed bag", "--out", out, m_csv}, environment);
        QCOMPARE(roll.exitCode, 0);
        QCOMPARE(roll.out, QStringLiteral("30 labels written to %1").arg(out) + lineEnd);

        // A word that no maker or part holds: exit 1, nothing on standard output.
        const Run none = run({"--stocks", "zzz"}, environment);
        QCOMPARE(none.exitCode, 1);
        QCOMPARE(none.out, QString());
        QVERIFY2(none.err.endsWith(QStringLiteral("mirant-batch: no label stock's maker and part hold \"zzz\"") + lineEnd),
                 qPrintable(none.err));
        // The settings folder is shared with later tests, so the templates are removed here.
        QFile::remove(stock);
        QFile::remove(wide);
    }

    // The hole of a disc label takes no ink: a design with an item over it stops,
    // naming the item; one clear of it prints.
    void itemOverADiscsHoleStops()
    {
#ifdef Q_OS_WIN
        QSKIP("glabels keeps its user's templates under XDG_CONFIG_HOME, on Linux");
#endif
        const QProcessEnvironment environment = testEnvironment();
        // One disc 117 mm across (radius 58.5 mm) with a 20.5 mm hole, two to a page.
        const QString stock = writeUserTemplate(environment, QStringLiteral("discs.xml"), R"(<?xml version="1.0"?><Glabels-templates>
  <Template brand="Station" part="Disc 117" size="A4"><Label-cd id="0" radius="58.5mm" hole="20.5mm">
    <Layout nx="1" ny="2" x0="46.5mm" y0="21.5mm" dx="0" dy="137mm"/></Label-cd></Template></Glabels-templates>)");
        const QString out = path(QStringLiteral("labels.pdf"));
        QFile::remove(out);
        // The stock's own design is laid out clear of the hole.
        const Run asShipped = run({"--stock", "Station Disc 117", "--out", out, m_csv}, environment);
        QVERIFY2(asShipped.exitCode == 0, qPrintable(asShipped.err));
        QVERIFY(QFile::exists(out));
        QFile::remove(out);

        const QString design = path(QStringLiteral("disc.json"));
        QFile file(design);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text box spans y 80 to 88 mm. The label's centre is at 58.5 mm, so the box starts
        // 21.5 mm below it, past the 20.5 mm hole; the QR code at 10 to 35 mm is clear too.
        file.write(R"({"format": "mirant-label-design", "version": 1, "stock": "Station Disc 117",
            "symbol": {"symbology": "qr", "field": "BarCode", "x": 46, "y": 10, "width": 25, "height": 25, "moduleWidth": 0.6},
            "texts": [{"words": "P ", "field": "Parcela", "x": 40, "y": 80, "width": 37, "height": 8, "bold": true}]})");
        file.close();
        const Run clear = run({"--design", design, "--out", out, m_csv}, environment);
        QVERIFY2(clear.exitCode == 0, qPrintable(clear.err));

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only the text moves, to y 55 to 63 mm, with x from 40 to 77 mm, so it covers the centre
        // at 58.5 mm and lies over the hole.
        file.write(R"({"format": "mirant-label-design", "version": 1, "stock": "Station Disc 117",
            "symbol": {"symbology": "qr", "field": "BarCode", "x": 46, "y": 10, "width": 25, "height": 25, "moduleWidth": 0.6},
            "texts": [{"words": "P ", "field": "Parcela", "x": 40, "y": 55, "width": 37, "height": 8, "bold": true}]})");
        file.close();
        QFile::remove(out);
        const Run over = run({"--design", design, "--out", out, m_csv}, environment);
        // Exit 1: bad input, caught before the PDF is begun.
        QCOMPARE(over.exitCode, 1);
        QVERIFY2(over.err.startsWith(QStringLiteral("mirant-batch: The label design puts the text P [Parcela] over the hole "
                                                    "of the Station Disc 117 labels")),
                 qPrintable(over.err));
        QVERIFY(!QFile::exists(out));
        QFile::remove(stock);
    }

    // Page by page is dealt for cut sheets: as ZPL, one warning says what comes
    // out, and the job goes on. A roll's page holds one label, so page by page
    // is its plots' own order: nothing to say.
    void pageByPageToARollWarns_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("warned");
        // A sheet stock sent as ZPL prints its dealt labels one after another, hence the warning.
        QTest::newRow("ZPL of a sheet stock") << QStringList{"--stock", "Avery L7160", "--format", "zpl"} << true;
        // The harvest model as ZPL earns it too, here at 600 dpi.
        QTest::newRow("ZPL of the harvest model") << QStringList{"--model", "harvest", "--format", "zpl", "--dpi", "600"} << true;
        QTest::newRow("a roll stock") << QStringList{"--stock", "Roll 57x32mm"} << false;
        QTest::newRow("ZPL of a roll stock") << QStringList{"--stock", "Roll 57x32mm", "--format", "zpl"} << false;
        // Page by page on sheets as PDF is what the order is for: no warning.
        QTest::newRow("PDF of a sheet stock") << QStringList{"--stock", "Avery L7160"} << false;
    }
    void pageByPageToARollWarns()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, warned);
        const QString out = path(QStringLiteral("labels.out"));
        // The same .out name for every row; --format alone decides what is written.
        const Run result = run(arguments + QStringList{"--order", "pages", "--out", out, m_csv});
        QCOMPARE(result.exitCode, 0);
        // Standard error must hold exactly the warning and one line end, or nothing.
        QCOMPARE(result.err, warned ? QStringLiteral("mirant-batch: warning: The labels are in page-by-page order, dealt for "
                                                     "cut sheets: a roll prints them in that order, not one plot after the next.")
                                          + lineEnd
                                    : QString());
        QVERIFY(QFile::exists(out));
    }

    // --copies N makes N of each label: a PDF's pages each N times in a row, a
    // ZPL label printed N times.
    void copies()
    {
        const QString pdf = path(QStringLiteral("labels.pdf"));
        // Three copies of 30 harvest labels: 3 pages become 9, each page three times in a row.
        const Run three = run({"--model", "harvest", "--copies", "3", "--out", pdf, m_csv});
        QCOMPARE(three.exitCode, 0);
        QCOMPARE(three.out, QStringLiteral("90 labels on 9 pages written to %1").arg(pdf) + lineEnd);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The PDF's page tree must count 9 pages; the trailing space keeps /Count 90 from
        // matching.
        QVERIFY(bytes.contains("/Count 9 "));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            FAIL_MISSING_TOOL("pdftotext is missing (Debian package poppler-utils)");
        QProcess text;
        // -layout keeps each page's text in place, and pdftotext ends each page with a form feed.
        text.start(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(60000));
        const QList<QByteArray> pages = text.readAllStandardOutput().split('\f');
        // At least 9 pieces, because the text after the last form feed makes one more.
        QVERIFY(pages.size() >= 9);
        // Pages 1 to 3 are the first page three times, and page 4 begins the second page's copies.
        QCOMPARE(pages[0], pages[1]);
        QCOMPARE(pages[1], pages[2]);
        QVERIFY(pages[2] != pages[3]);

        const QString zpl = path(QStringLiteral("labels.zpl"));
        QCOMPARE(run({"--model", "thermal", "--format", "zpl", "--copies", "2", "--out", zpl, m_csv}).exitCode, 0);
        QFile labels(zpl);
        QVERIFY(labels.open(QIODevice::ReadOnly));
        // ^PQ2 sets a print quantity of 2; one per label means 30 labels each printed twice, not
        // 60 label formats.
        QCOMPARE(labels.readAll().count("^PQ2\n"), 30);
    }

    // A reader that stops after 100 bytes (| head -c 100) closes the pipe: the job
    // fails with a message, exit 1, and leaves no temporary file behind.
    void pipeClosedEarly()
    {
        const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        if (bash.isEmpty())
            QSKIP("needs bash to close a pipe early");
        QTemporaryDir temporary, runtime;
        QProcessEnvironment environment = testEnvironment();
        // TMPDIR points at a fresh folder, so a temporary file left behind shows below.
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        // XDG_RUNTIME_DIR also points at a fresh folder, keeping the run off the user's.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // More than a pipe holds, so the writer meets the closed end.
        QFile csv(m_csv);
        QVERIFY(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 2000 plots give far more output than head's 100 bytes, more than the pipe buffers.
        csv.write(plots(2000));
        csv.close();
        QProcess shell;
        shell.setProcessEnvironment(environment);
        const QString err = path(QStringLiteral("err.txt"));
        // In the bash line, $0 is the program, $1 the CSV and $2 the error file. --out - sends the
        // labels to standard output, head keeps 100 bytes and exits, and PIPESTATUS[0] echoes the
        // program's exit code, not head's.
        shell.start(bash, {"-c", R"("$0" --model harvest --out - "$1" 2>"$2" | head -c 100 >/dev/null; echo "${PIPESTATUS[0]}")",
                           program, m_csv, err});
        QVERIFY(shell.waitForFinished(240000));
        QCOMPARE(shell.readAllStandardOutput(), QByteArray("1\n"));
        QFile said(err);
        QVERIFY(said.open(QIODevice::ReadOnly));
        // Standard error must be that one line and nothing else.
        QCOMPARE(said.readAll(), QByteArray("mirant-batch: Standard output took only part of the labels: Broken pipe.\n"));
        // TMPDIR must be empty, so the program's temporary copy of the output was removed.
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // Ctrl+C while the labels are written ends the job, exit 130, and takes its
    // unfinished files with it: standard output's whole-file copy, or the output
    // file's temporary beside it (the old file stays).
    void interruptedJobLeavesNoFile_data()
    {
        QTest::addColumn<bool>("toStandardOutput");
        QTest::addColumn<QString>("signal");
        QTest::newRow("standard output, Ctrl+C") << true << "-INT";
        QTest::newRow("a file, Ctrl+C") << false << "-INT";
        QTest::newRow("a file, kill") << false << "-TERM";
    }
    void interruptedJobLeavesNoFile()
    {
        QFETCH(bool, toStandardOutput);
        QFETCH(QString, signal);
        if (QStandardPaths::findExecutable(QStringLiteral("kill")).isEmpty())
            QSKIP("needs kill to send Ctrl+C's signal");
        QTemporaryDir temporary, runtime, outFolder;
        QProcessEnvironment environment = testEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QFile csv(m_csv);
        QVERIFY(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 30000 plots keep the job writing long enough to catch it in the middle of a file.
        csv.write(plots(30000));
        csv.close();
        const QString out = outFolder.filePath(QStringLiteral("labels.pdf"));
        // An earlier output whose content must survive the interruption.
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old labels");
        old.close();
        QProcess batch;
        batch.setProcessEnvironment(environment);
        // Standard output goes to the null device, so labels sent there never fill a pipe and
        // stall the job.
        batch.setStandardOutputFile(QProcess::nullDevice());
        batch.start(program, {"--model", "harvest", "--out", toStandardOutput ? QStringLiteral("-") : out, m_csv});
        QVERIFY(batch.waitForStarted());
        // Once the job has begun its file, the signal. An output file's temporary
        // may have no name (Linux's O_TMPFILE): the job's open files say.
        const QString openFiles = QStringLiteral("/proc/%1/fd").arg(batch.processId());
        if (!toStandardOutput && !QFileInfo::exists(openFiles))
            QSKIP("needs /proc to see the output file begun");
        // The file has begun when, for standard output, a file shows in TMPDIR, or, for a file
        // output, the job holds something open in the output folder other than labels.pdf itself.
        const auto begun = [&] {
            if (toStandardOutput)
                return !QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden).isEmpty();
            const QFileInfoList open = QDir(openFiles).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
            return std::any_of(open.cbegin(), open.cend(), [&](const QFileInfo &fd) {
                return fd.symLinkTarget().startsWith(outFolder.path() + u'/') && !fd.symLinkTarget().endsWith(u"/labels.pdf");
            });
        };
        // Polls for up to two minutes and stops early if the job ends; the next check tells the
        // two apart.
        QTRY_VERIFY_WITH_TIMEOUT(begun() || batch.state() == QProcess::NotRunning, 120000);
        QVERIFY2(batch.state() == QProcess::Running, "the job ended before it could be interrupted");
        // kill sends SIGINT, as Ctrl+C does, or SIGTERM, depending on the row.
        QCOMPARE(QProcess::execute(QStringLiteral("kill"), {signal, QString::number(batch.processId())}), 0);
        QVERIFY(batch.waitForFinished(120000));
        // A normal exit with code 130 for both signals means the job handled them rather than
        // being ended by them.
        QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(batch.exitCode(), 130);
        QVERIFY(batch.readAllStandardError().contains("mirant-batch: interrupted"));
        // Nothing is left in TMPDIR, only labels.pdf is beside the output, and its old content is
        // unchanged.
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QCOMPARE(QDir(outFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("labels.pdf")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the old labels"));
    }

    // Cut and stack on a sheet of 21, the first two places used: the stacks of
    // each place, page after page, are the plots in order, and nothing is lost.
    void stockByPageFromAnyStart()
    {
        if (!haveReaders())
            FAIL_MISSING_TOOL("needs zxing-cpp (python3-zxing-cpp, python3-pil) and pdftoppm (poppler-utils)");
        const QString out = path(QStringLiteral("labels.pdf"));
        // --start 3 leaves the first two places of page 1 empty, and the 30 labels still fit on 2
        // pages.
        const Run result = run({"--stock", "Avery L7160", "--order", "pages", "--start", "3", "--out", out, m_csv});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QStringLiteral("30 labels on 2 pages written to %1").arg(out) + lineEnd);

        const QList<QStringList> pages = codesByPlace(out, QStringLiteral("Avery L7160"), 2);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0].mid(0, 2), QStringList({QString(), QString()}));
        QStringList stacked;
        // Reads like cutting and stacking: for each place, page 1's label, then page 2's, skipping
        // empty ones. The codes differ only in their four-digit plot numbers, so sorting as text
        // sorts them by plot.
        for (int place = 0; place < 21; ++place)
            for (const QStringList &page : pages)
                if (!page[place].isEmpty())
                    stacked << page[place];
        // All 30 are read, in order, none twice.
        QCOMPARE(stacked.size(), 30);
        QStringList sorted = stacked;
        sorted.sort();
        QCOMPARE(stacked, sorted);
        QCOMPARE(QSet<QString>(stacked.cbegin(), stacked.cend()).size(), 30);
    }

    // A saved design brings its own stock (65 a sheet) and its own symbol.
    void savedDesign()
    {
        if (!haveReaders())
            FAIL_MISSING_TOOL("needs zxing-cpp (python3-zxing-cpp, python3-pil) and pdftoppm (poppler-utils)");
        const QString design = path(QStringLiteral("mini.json"));
        QFile file(design);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // L7651 holds 65 labels a sheet, so 30 labels take one page; the design prints a Data
        // Matrix symbol of the BarCode field.
        file.write(R"({"format": "mirant-label-design", "version": 1, "stock": "Avery L7651",
            "symbol": {"symbology": "datamatrix", "field": "BarCode", "x": 1, "y": 1, "width": 19, "height": 19, "moduleWidth": 0.5},
            "texts": [{"words": "P ", "field": "Parcela", "x": 21, "y": 2, "width": 16, "height": 5, "bold": true}]})");
        file.close();
        const QString out = path(QStringLiteral("labels.pdf"));
        const Run result = run({"--design", design, "--out", out, m_csv});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QStringLiteral("30 labels on 1 page written to %1").arg(out) + lineEnd);

        const QList<QStringList> pages = codesByPlace(out, QStringLiteral("Avery L7651"), 1);
        QCOMPARE(pages.size(), 1);
        // The first 30 places hold the plots, all read, in order.
        const QStringList labels = pages[0].mid(0, 30);
        QStringList sorted = labels;
        sorted.sort();
        QCOMPARE(labels, sorted);
        QVERIFY(!labels.contains(QString()));
        // The other 35 places stay empty.
        QCOMPARE(pages[0].mid(30), QStringList(35, QString()));

        // A design of a stock the catalogue lacks is bad input, and names the stock.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A design naming a stock the catalogue lacks.
        file.write(R"({"format": "mirant-label-design", "version": 1, "stock": "Nobody 1"})");
        file.close();
        QFile::remove(out);
        const Run unknown = run({"--design", design, "--out", out, m_csv});
        // Exit 1: the stock comes from the design file, which is input, unlike an unknown --stock
        // on the command line, which gives exit 2.
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.err.contains(QStringLiteral("\"Nobody 1\" is not in the catalogue")), qPrintable(unknown.err));
        QVERIFY(!QFile::exists(out));
    }

    // A design prints any column of a layout, whole: read back from the PDF's
    // text, and from the ZPL as a printer draws it (an independent renderer, its
    // QR codes read by zxing-cpp, its text's ink compared). A column the input lacks stops the job,
    // naming the design and the column; nothing is written.
    void layoutColumnOnADesign()
    {
        const QString layout = path(QStringLiteral("names.csv"));
        QFile file(layout);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QStringList names;
        // A layout of four plots whose accessions hold a comma and so are quoted.
        QByteArray csv = "plot_name,accession_name,plot_number,rep_number,location_name,trial_name,year\r\n";
        for (int i = 0; i < 4; ++i) {
            // Numbers are zero-padded to five digits: 5000 gives 2024_BIG_PLOT_05000.
            names << QStringLiteral("2024_BIG_PLOT_%1").arg(5000 + i, 5, 10, QLatin1Char('0'));
            csv += names.constLast().toUtf8() + ",\"IITA-TMS-IBA0000" + QByteArray::number(70 + i) + ", early\","
                   + QByteArray::number(5000 + i) + ",1,Ibadan,AYT24,2024\r\n";
        }
        file.write(csv);
        file.close();
        const QString design = path(QStringLiteral("names.json"));
        // Writes a design for the Roll 57x32mm stock: a QR code of plot_name and two text fields,
        // the first printing the given column, the second accession_name.
        const auto writeDesign = [&](const QByteArray &column) {
            QFile d(design);
            QVERIFY(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
            d.write(R"({"format": "mirant-label-design", "version": 1, "stock": "Roll 57x32mm",
                "symbol": {"symbology": "qr", "field": "plot_name", "x": 2, "y": 2, "width": 24, "height": 24, "moduleWidth": 0.75},
                "texts": [{"field": ")" + column + R"(", "x": 28, "y": 3, "width": 28, "height": 4},
                          {"field": "accession_name", "x": 28, "y": 10, "width": 28, "height": 4}]})");
        };
        writeDesign("plot_name");

        const QString pdf = path(QStringLiteral("names.pdf"));
        const Run printed = run({"--design", design, "--layout", "--out", pdf, layout});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            FAIL_MISSING_TOOL("pdftotext is missing (Debian package poppler-utils)");
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString labels = QString::fromUtf8(text.readAllStandardOutput());
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY2(labels.contains(names[i]), qPrintable(labels));
            // Each accession must appear whole, comma and all.
            QVERIFY2(labels.contains(QStringLiteral("IITA-TMS-IBA0000%1, early").arg(70 + i)), qPrintable(labels));
        }

        const QString zpl = path(QStringLiteral("names.zpl"));
        const Run thermal = run({"--design", design, "--layout", "--format", "zpl", "--out", zpl, layout});
        QVERIFY2(thermal.exitCode == 0, qPrintable(thermal.err));
        const QString renderer = QStringLiteral(ZPL_RENDERER_DIR);
        if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty() || !QFileInfo::exists(renderer + QStringLiteral("/node_modules/zpl-renderer-js"))
            || !haveBarcodeReader())
            FAIL_MISSING_TOOL("needs node with zpl-renderer-js (tests/labels/zpl/install-renderer.sh BUILD_DIR) and zxing-cpp for python3");
        // Draws a ZPL file with render-zpl.mjs on a 57 by 32 mm label, one PNG per label from
        // prefix-000.png on; a failed render gives an empty list, which the size check rejects.
        const auto draw = [&](const QString &file, const QString &prefix) {
            QProcess render;
            render.start(QStringLiteral("node"), {QStringLiteral(LABEL_IMAGES_DIR "/render-zpl.mjs"), renderer, file, "57", "32", "8",
                                                 path(prefix)});
            QStringList images;
            if (!render.waitForFinished(120000) || render.exitCode() != 0)
                return images;
            for (int i = 0; i < names.size(); ++i)
                images << path(QStringLiteral("%1-%2.png").arg(prefix).arg(i, 3, 10, QLatin1Char('0')));
            return images;
        };
        const QStringList images = draw(zpl, QStringLiteral("drawn"));
        QCOMPARE(images.size(), names.size());
        QStringList read;
        for (const QList<ReadBarcode> &symbols : readBarcodesWithZxing(images))
            read << (symbols.size() == 1 ? symbols[0].text : QString());
        // The QR codes must read back as the plot names, in order.
        QCOMPARE(read, names);

        // Each label's text field holds the whole name, and the printer draws it
        // whole in its box: the ink there is the ink of the name set alone, with
        // no box to wrap or clip it.
        QFile written(zpl);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Each label's ZPL ends in ^XZ, so splitting there gives one piece per label, plus a
        // leftover at the end.
        const QStringList labelsZpl = QString::fromUtf8(written.readAll()).split(QStringLiteral("^XZ"));
        // Matches a text field: ^FO gives the origin, ^A0N the font height and width, ^FB a
        // one-line block of the given width, and ^FH lets ^FD's text carry _-prefixed hex escapes.
        // The captures are x, y, the font command, height, block width and text.
        const QRegularExpression field(QStringLiteral(R"(\^FO(\d+),(\d+)(\^A0N,(\d+),\d+)\^FB(\d+),1,0,L\^FH\^FD([^\^]*)\^FS)"));
        QByteArray alone;
        QList<QRect> boxes;
        for (int i = 0; i < names.size(); ++i) {
            const QRegularExpressionMatch text = field.match(labelsZpl[i]);
            QVERIFY2(text.hasMatch(), qPrintable(labelsZpl[i]));
            // Percent-decoding with _ in place of % undoes the ^FH escapes, so the field must hold
            // the whole name.
            QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(text.captured(6).toUtf8(), '_')), names[i]);
            const int x = text.captured(1).toInt(), y = text.captured(2).toInt(), height = text.captured(4).toInt();
            // The box the printer draws into: the block's width across and twice the font height
            // down.
            boxes << QRect(x, y, text.captured(5).toInt(), 2 * height);
            // A label holding only the same text, at the same place and in the same font, but with
            // no ^FB, so nothing wraps or clips it. ^CI28 selects UTF-8, and 456 by 256 are 57 × 8
            // and 32 × 8, matching the renderer's arguments.
            alone += QStringLiteral("^XA\n^CI28\n^PW456\n^LL256\n^LH0,0\n^FO%1,%2%3^FH^FD%4^FS\n^XZ\n")
                         .arg(x).arg(y).arg(text.captured(3), text.captured(6)).toUtf8();
        }
        const QString aloneFile = path(QStringLiteral("alone.zpl"));
        QFile aloneZpl(aloneFile);
        QVERIFY(aloneZpl.open(QIODevice::WriteOnly | QIODevice::Truncate) && aloneZpl.write(alone) == alone.size());
        aloneZpl.close();
        const QStringList aloneImages = draw(aloneFile, QStringLiteral("alone"));
        QCOMPARE(aloneImages.size(), names.size());
        // Counts dark pixels, grey under 128, inside a box, both edges included.
        const auto ink = [](const QImage &image, const QRect &box) {
            int dark = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    dark += qGray(image.pixel(x, y)) < 128;
            return dark;
        };
        for (int i = 0; i < names.size(); ++i) {
            const QImage label(images[i]), set(aloneImages[i]);
            QVERIFY(!label.isNull() && !set.isNull());
            const int whole = ink(set, set.rect());
            QVERIFY(whole > 0);
            // All the lone text's ink falls inside the box, so the box is large enough for the
            // whole name.
            QCOMPARE(ink(set, boxes[i]), whole);
            // The real label shows the same ink in that box, so the name was neither wrapped nor
            // clipped.
            QCOMPARE(ink(label, boxes[i]), whole);
        }

        // A column the input lacks: the layout's, then a six-field file's.
        writeDesign("seedlot_name");
        QFile::remove(pdf);
        // seedlot_name is not a column of names.csv.
        const Run lacking = run({"--design", design, "--layout", "--out", pdf, layout});
        QCOMPARE(lacking.exitCode, 1);
        // Both paths appear with native separators.
        QVERIFY2(lacking.err.contains(QStringLiteral("The label design \"%1\" prints the column \"seedlot_name\", which \"%2\" does not have")
                                          .arg(QDir::toNativeSeparators(design), QDir::toNativeSeparators(layout))),
                 qPrintable(lacking.err));
        QVERIFY(!QFile::exists(pdf));
        writeDesign("plot_name");
        // A six-field file has neither plot_name nor accession_name, and the message names both.
        const Run sixFields = run({"--design", design, "--out", pdf, m_csv});
        QCOMPARE(sixFields.exitCode, 1);
        QVERIFY2(sixFields.err.contains(QStringLiteral("prints the columns \"plot_name\", \"accession_name\", which \"%1\" does not have")
                                            .arg(QDir::toNativeSeparators(m_csv))),
                 qPrintable(sixFields.err));
        QVERIFY(!QFile::exists(pdf));
    }

    // A copy of the harvest project, used with the strips model.
    void projectOfAnotherPageSizeIsRefusedPageByPage()
    {
        // The harvest project's 12 places under the strips model's 11.
        QFile harvest(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav"));
        QVERIFY(harvest.open(QIODevice::ReadOnly));
        QByteArray project = harvest.readAll();
        // Renames the harvest project's connection to the one the strips run takes, leaving the
        // page size as the difference; the alphabetical run at the end succeeding shows the
        // project is otherwise accepted.
        project.replace("RvdscColheita", "RvDataSetConnection1");
        QFile own(path(QStringLiteral("twelve.rav")));
        QVERIFY(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
        own.write(project);
        own.close();
        const QString out = path(QStringLiteral("labels.pdf"));
        QFile::remove(out);

        // Page by page, strips deals 11 a page but the project places 12, so the job stops with
        // exit 1 and writes nothing.
        const Run paged = run({"--model", "strips", "--order", "pages", "--project", own.fileName(), "--out", out, m_csv});
        QCOMPARE(paged.exitCode, 1);
        QVERIFY2(paged.err.contains(QStringLiteral("labels a page; the page-by-page order of the strips model deals 11.")),
                 qPrintable(paged.err));
        QVERIFY(!QFile::exists(out));
        // Alphabetically any page size will do.
        QCOMPARE(run({"--model", "strips", "--project", own.fileName(), "--out", out, m_csv}).exitCode, 0);
    }
};

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestMirantBatch)
#include "tst_mirant_batch.moc"
