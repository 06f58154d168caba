// The one label run beneath mirant's job windows and mirant-batch: both give the
// same bytes; what the run refuses, and what each program says of an empty job.
#include "AppError.h"
#include "Controls.h"
#include "LabelJob.h"
#include "LabelJobWindow.h"
#include "LabelModel.h"
#include "LabelRows.h"
#include "LabelRun.h"
#include "LabelWindows.h"
#include "LineEnd.h"
#include "ModalAnswer.h"
#include "ReportDialogs.h"
#include "ReportModel.h"
#include "ScriptedDialogs.h"
#include "ScriptedReportDialogs.h"
#include "TemporaryProgramFolder.h"
#include "Unt_Colheita.h"
#include "Unt_LenziMatricial.h"
#include "Unt_Main.h"
#include "ZplWriter.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Both paths come from macros set at build time: mirant-batch is started as a separate process,
// and the projects folder holds the .rav files that the tests read by each model's
// projectFileName().
const QString batchProgram = QStringLiteral(BATCH_PROGRAM);
const QString projectsDir = QStringLiteral(PROJECTS_DIR);

// Builds count CSV lines with CRLF endings and six semicolon fields, after an optional heading.
// The plot is 1000 + (i * 7) % count, so with 29 lines i = 0, 1, 5 give 1000, 1007, 1006. Because
// 7 shares no factor with 29, 5, 4 or 3, the plots are 1000 to 1000 + count - 1, each once but out
// of order, so alphabetical and input order differ. With a count of 0 the loop never runs, and the
// modulo by zero is never reached.
QByteArray plots(int count, bool heading)
{
    QByteArray csv = heading ? "Local;Ensaio;Parcela;Tratamento;Rep;Ano\r\n" : "";
    for (int i = 0; i < count; ++i)
        csv += "LDN;ECP;" + QByteArray::number(1000 + (i * 7) % count) + ";T" + QByteArray::number(i % 3)
               + ";1;2026\r\n";
    return csv;
}

// A QVERIFY or QCOMPARE failing here returns only from this helper. The caller keeps running, but
// the test is still marked failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate keeps a longer earlier file from leaving a tail after the new bytes.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as an empty array, so a missing output and an empty one look
// alike here. Where the difference matters, the tests call QFile::exists instead.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The outcome of one mirant-batch process. Raw stdout is kept as bytes so that PDF or ZPL on
// standard output can be compared exactly.
struct Run
{
    // -1 is kept when the process times out or does not exit normally, so any QCOMPARE against 0,
    // 1 or 2 then fails.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run runBatch(const QStringList &arguments)
{
    QProcess batch;
    batch.start(batchProgram, arguments);
    // The wait is 120000 ms, two minutes. A crash or timeout yields a default Run rather than a
    // partial result.
    if (!batch.waitForFinished(120000) || batch.exitStatus() != QProcess::NormalExit)
        return {};
    // Standard error is decoded with the local 8-bit codec, since the tests match its messages as
    // text.
    return {batch.exitCode(), batch.readAllStandardOutput(), QString::fromLocal8Bit(batch.readAllStandardError())};
}

// mirant's job windows, run from a program folder of the test's own whose
// relatorios/ holds the projects mirant-batch is given.
class JobWindows
{
public:
    // Each of the three models gets its own project copied into the temporary folder's
    // relatorios/. A later useProject call can replace it before the window's first run, which is
    // when the window reads it.
    JobWindows()
    {
        // readAll gives empty bytes for a missing project file, so a model whose project is absent
        // gets a 0-byte project here rather than an error.
        for (const LabelModel *model : {&LabelModels::strips(), &LabelModels::harvest(), &LabelModels::matrix()})
            useProject(*model, readAll(projectsDir + u'/' + model->projectFileName()));
        // The windows are made only after the folder holds the projects they will read.
        m_windows = std::make_unique<mirant::LabelWindows>();
    }

    // The window of a model; its project is the model's.
    mirant::LabelJobWindow &of(const LabelModel &model)
    {
        // Models are matched by address, so only the objects handed out by LabelModels match.
        // Every model other than strips and harvest gets Form6, the matrix window.
        if (&model == &LabelModels::strips())
            return *m_windows->Form1;
        if (&model == &LabelModels::harvest())
            return *m_windows->Form4;
        return *m_windows->Form6;
    }

    // The model's window runs this project, read at its first run.
    void useProject(const LabelModel &model, const QByteArray &project)
    {
        // Overwrites the file the model's window will read, so a test can swap projects after
        // construction as long as it does so before the first load.
        writeFile(m_folder.filePath(QStringLiteral("relatorios/") + model.projectFileName()), project);
    }

    // The order chosen as a user clicks it, then the file picked in the open dialog.
    static void load(mirant::LabelJobWindow &window, ScriptedDialogs &dialogs, const QString &csv, bool pageByPage = false)
    {
        // A window without an order choice ignores pageByPage. Otherwise button 0 is taken for
        // alphabetical order and button 1 for page by page, and click() sends the same signals a
        // user's click would.
        if (window.orderChoice)
            window.orderChoice->findChildren<QRadioButton *>().at(pageByPage ? 1 : 0)->click();
        // The answer is queued before the click because the scripted open dialog is asked during
        // loadButton's handler.
        dialogs.fileAnswers << csv;
        window.loadButton->click();
    }

private:
    // Declared before m_windows, so the folder is created first and destroyed last, after the
    // windows that read from it are gone.
    TemporaryProgramFolder m_folder;
    std::unique_ptr<mirant::LabelWindows> m_windows;
};

} // namespace

// Each test writes its inputs and outputs into the one temporary directory shared by the whole
// test object. Reused names such as in.csv are truncated and rewritten by every test that uses
// them.
class TestLabelRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Models x orders x first label x format: the job window, driven through its
    // controls, and mirant-batch write the same bytes. A model without a window
    // of its own (slp-2rle) runs its project in the harvest window; a saved design
    // runs in the strips window.
    void windowAndBatchWriteTheSameBytes_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("project"); // empty: the model's own; else what the window runs
        QTest::addColumn<bool>("design");
        QTest::addColumn<bool>("pageByPage");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("zpl");
        // Adds the rows for one model: both orders, first places 1 and 5, and both formats. A
        // perPage of 0 marks a roll run in another model's window, and drops page-by-page order. A
        // start beyond max(1, perPage) is skipped, so a roll keeps only start 1. For example,
        // harvest at 12 a page gives 2 × 2 × 2 = 8 rows, while slp-2rle gives 2.
        const auto rows = [](const char *name, const QString &model, const QString &project, bool design, int perPage) {
            for (const bool pageByPage : {false, true}) {
                if (pageByPage && perPage == 0)
                    continue;
                for (const int start : {1, 5}) {
                    if (start > std::max(1, perPage))
                        continue;
                    for (const bool zpl : {false, true})
                        QTest::addRow("%s %s start %d %s", name, pageByPage ? "pages" : "alpha", start, zpl ? "zpl" : "pdf")
                            << model << project << design << pageByPage << start << zpl;
                }
            }
        };
        // named returns a pointer that is dereferenced without a check, so each of these three
        // names must be known to LabelModels.
        for (const char *model : {"strips", "harvest", "matrix"}) {
            const LabelModel &m = *LabelModels::named(QString::fromLatin1(model));
            rows(model, m.name, QString(), false, m.labelsPerPage);
        }
        // slp-2rle has no window of its own: it runs its project file in the harvest window,
        // passing 0 labels a page so that only alphabetical order at start 1 is tried.
        rows("slp-2rle", QStringLiteral("harvest"), QStringLiteral("etiqueta_slp_2RLE.rav"), false, 0);
        // The design rows use the strips window with 21 labels a page, the count used throughout
        // this test for the Avery L7160 stock named in the design.
        rows("design", QStringLiteral("strips"), QString(), true, 21);
    }

    void windowAndBatchWriteTheSameBytes()
    {
        QFETCH(QString, model);
        QFETCH(QString, project);
        QFETCH(bool, design);
        QFETCH(bool, pageByPage);
        QFETCH(int, start);
        QFETCH(bool, zpl);
        const LabelModel &m = *LabelModels::named(model);
        const QString csv = path(QStringLiteral("plots.csv"));
        // 29 labels fill no 12- or 21-label sheet exactly, so the last page is partly filled. The
        // heading line is written only when the model expects one.
        writeFile(csv, plots(29, m.firstLineIsHeading));
        const QString suffix = zpl ? QStringLiteral(".zpl") : QStringLiteral(".pdf");
        // The batch arguments start from the model's own project. The two branches below replace
        // them, so that the batch program always reads exactly what the window runs.
        QStringList made{"--model", model, "--project", projectsDir + u'/' + m.projectFileName()};

        JobWindows windows;
        ScriptedDialogs messages;
        ScriptedReportDialogs dialogs;
        mirant::LabelJobWindow &window = windows.of(m);
        if (!project.isEmpty()) {
            // The window's own connection, the other model's labels.
            const QString copy = path(QStringLiteral("project.rav"));
            // The byte replace renames the other model's connection to this window's, so the
            // harvest window's data binds to the slp-2rle labels. The same copy is given to both
            // runs.
            writeFile(copy, readAll(projectsDir + u'/' + project).replace("RvDataSetConn2RLE", m.connectionName.toLatin1()));
            windows.useProject(m, readAll(copy));
            made = QStringList{"--model", model, "--project", copy};
        }
        if (design) {
            const QString file = path(QStringLiteral("plots.json"));
            // A raw string literal keeps the JSON free of escapes. The design names its own stock,
            // symbol and text fields; the batch program is given it by --design alone, with no
            // model or project.
            writeFile(file, R"({"format": "mirant-label-design", "version": 1, "stock": "Avery L7160", "frame": true,
                "symbol": {"symbology": "qr", "field": "BarCode", "x": 2.3, "y": 2.3, "width": 26.5, "height": 26.5},
                "texts": [{"field": "Parcela", "x": 31, "y": 8, "width": 30, "height": 5.6, "bold": true},
                          {"words": "Rep.: ", "field": "Rep", "x": 31, "y": 25, "width": 30, "height": 5.6, "size": 9}]})");
            messages.fileAnswers << file;
            // Triggered as a user would, after the file answer is queued for the open dialog it
            // raises.
            window.openDesign->trigger();
            made = QStringList{"--design", file};
        }
        // Sheets dealt page by page on a roll are asked about first.
        const bool asked = zpl && pageByPage && (design ? 21 : m.labelsPerPage) > 1;
        // The confirmation is answered yes, so a job that asks still writes its file.
        messages.confirmAnswers = {true};
        Delivery delivery;
        delivery.kind = zpl ? Delivery::Kind::ZplFile : Delivery::Kind::PdfFile;
        delivery.fileName = path(QStringLiteral("window") + suffix);
        // firstPlace carries the row's start, as --start does for the batch program.
        delivery.firstPlace = start;
        dialogs.outputAnswers = {delivery};
        JobWindows::load(window, messages, csv, pageByPage);
        // Any error dialog fails the row and prints its texts.
        QVERIFY2(messages.errors().isEmpty(), qPrintable(messages.errors().join(u'\n')));
        QCOMPARE(messages.texts(ScriptedDialogs::Kind::Confirm).size(), asked ? 1 : 0);

        const QString batchOut = path(QStringLiteral("batch") + suffix);
        // The order, start and format mirror what the window was given, and the CSV is the same
        // file both runs read.
        const Run batch = runBatch(made + QStringList{"--order", pageByPage ? "pages" : "alpha", "--start",
                                                      QString::number(start), "--format", zpl ? "zpl" : "pdf",
                                                      "--out", batchOut, csv});
        QCOMPARE(batch.exitCode, 0);
        const QByteArray fromWindow = readAll(delivery.fileName);
        QVERIFY(!fromWindow.isEmpty());
        // The window's file must be non-empty and equal, byte for byte, to the batch program's
        // output.
        QVERIFY(fromWindow == readAll(batchOut));
        // Both say the same count, a roll's (one label a page) in labels alone.
        const bool roll = !project.isEmpty() || (!design && m.labelsPerPage <= 1);
        const QString count = roll ? QStringLiteral("29 labels written to ") : QStringLiteral("29 labels on ");
        QVERIFY2(QString::fromLocal8Bit(batch.out).startsWith(count), batch.out.constData());
        // The window reports its written file exactly once.
        QCOMPARE(dialogs.writtenMessages.size(), 1);
        QVERIFY2(dialogs.writtenMessages.constFirst().startsWith(count), qPrintable(dialogs.writtenMessages.constFirst()));
    }

    // The label printer's preview is the printer's dots, as ZplWriter makes
    // them, not the sheet; nothing is sent or asked. The thermal model's roll runs
    // in the harvest window.
    void thermalPreviewShowsThePrintersLabels_data()
    {
        // Two resolutions of the thermal roll, and a sheet project previewed on a 300 dpi head.
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("dpi");
        QTest::newRow("roll at 203 dpi") << "etiqueta_termica.rav" << 203;
        QTest::newRow("roll at 600 dpi") << "etiqueta_termica.rav" << 600;
        QTest::newRow("sheet stock at 300 dpi") << "relatorio_etiqcolheita.rav" << 300;
    }

    void thermalPreviewShowsThePrintersLabels()
    {
        QFETCH(QString, project);
        QFETCH(int, dpi);
        const LabelModel &m = LabelModels::harvest();
        writeFile(path(QStringLiteral("plots.csv")), plots(4, m.firstLineIsHeading));
        // The thermal project's connection is renamed so that it binds in the harvest window. The
        // same bytes are parsed below to build the expected preview.
        const QByteArray projectBytes = readAll(projectsDir + u'/' + project).replace("RvDataSetConnTermica", "RvdscColheita");
        JobWindows windows;
        windows.useProject(m, projectBytes);
        ScriptedReportDialogs dialogs;
        ScriptedDialogs messages;
        Delivery delivery;
        delivery.kind = Delivery::Kind::ThermalPreview;
        // The queue name is unknown on purpose, so the preview is shown without anything reaching
        // a printer.
        delivery.printerName = QStringLiteral("no such queue"); // nothing may be sent
        delivery.dpi = dpi;
        // The same offset is given to ZplWriter below, so the images agree only if the preview
        // applies the delivery's offset and resolution.
        delivery.printerOffset = QPointF(1, 0.5);
        dialogs.outputAnswers = {delivery};
        mirant::LabelJobWindow &window = windows.of(m);
        JobWindows::load(window, messages, path(QStringLiteral("plots.csv")));
        // Only the open dialog was shown.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.texts(ScriptedDialogs::Kind::File), QStringList{QStringLiteral("OpenDialog1")});
        QVERIFY(dialogs.writtenMessages.isEmpty());

        // The expected labels are rebuilt outside the window from the same CSV and project bytes.
        // LabelRenderer takes rows by pointer, and rows is declared first so that it outlives
        // pages.
        LabelJob job(m);
        job.import(path(QStringLiteral("plots.csv")));
        const LabelRows rows = job.rows(1);
        const LabelRenderer pages(parseProject(projectBytes, project).reportToRun(), &rows);
        // The window previews once, with as many pages as the renderer makes.
        QCOMPARE(dialogs.previewPageCounts, QList<int>{pages.pageCount()});
        const QList<QImage> expected = ZplWriter(pages, dpi, 1, QPointF(1, 0.5)).preview(1);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(dialogs.thermalPreviewFirstPage.size(), expected.size());
        // Only the first image is compared pixel for pixel, after the counts have matched.
        QCOMPARE(dialogs.thermalPreviewFirstPage.constFirst(), expected.constFirst());
    }

    // Answered No, a page-by-page job is not sent to the roll, nor its file written.
    void pageByPageOnARollTakenBack()
    {
        // The question appears only when the stock holds more than one label a page, so this
        // precondition is checked first.
        const LabelModel &m = *LabelModels::named(QStringLiteral("harvest"));
        QVERIFY(m.labelsPerPage > 1);
        writeFile(path(QStringLiteral("plots.csv")), plots(5, m.firstLineIsHeading));
        // No confirmation answer is queued, unlike the byte-comparison test, which queues yes.
        JobWindows windows;
        ScriptedReportDialogs dialogs;
        ScriptedDialogs messages;
        Delivery delivery;
        delivery.kind = Delivery::Kind::ZplFile;
        delivery.fileName = path(QStringLiteral("taken back.zpl"));
        dialogs.outputAnswers = {delivery};
        JobWindows::load(windows.of(m), messages, path(QStringLiteral("plots.csv")), true);
        const QStringList asked = messages.texts(ScriptedDialogs::Kind::Confirm);
        QCOMPARE(asked.size(), 1);
        // The question must name page-by-page order. Afterwards neither the ZPL file nor a written
        // message may exist.
        QVERIFY2(asked.constFirst().contains(QStringLiteral("page-by-page order")), qPrintable(asked.constFirst()));
        QVERIFY(!QFile::exists(delivery.fileName));
        QVERIFY(dialogs.writtenMessages.isEmpty());
    }

    // A job without labels is refused by mirant-batch, for files and printers
    // alike, and the old output stays whole.
    void batchRefusesAJobWithoutLabels_data()
    {
        QTest::addColumn<QByteArray>("project"); // empty: the model's own
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("said");
        const QByteArray harvest = readAll(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav"));
        // Three plots with no heading.
        const QByteArray plotsCsv = plots(3, false);
        // Each row's bytes are written to p.rav and passed as --project, so the 0-byte row runs an
        // empty project file rather than the model's own.
        QTest::newRow("0-byte project") << QByteArray("") << plotsCsv << "has no label on it; nothing was";
        // Half of the real project's bytes stand for a file cut short.
        QTest::newRow("project cut short") << harvest.left(harvest.size() / 2) << plotsCsv << "is damaged";
        QTest::newRow("empty input") << harvest << QByteArray() << "holds no labels; nothing was";
        // Lines of empty fields import to no labels, just as an empty file does.
        QTest::newRow("input of empty fields") << harvest << QByteArray(";;;;;\r\n;;;;;\r\n") << "holds no labels; nothing was";
    }

    void batchRefusesAJobWithoutLabels()
    {
        QFETCH(QByteArray, project);
        QFETCH(QByteArray, csv);
        QFETCH(QString, said);
        writeFile(path(QStringLiteral("p.rav")), project);
        writeFile(path(QStringLiteral("in.csv")), csv);
        const QStringList common{"--model", "harvest", "--project", path(QStringLiteral("p.rav")),
                                 path(QStringLiteral("in.csv"))};
        // Each format is tried over an existing file. That file must keep its old bytes, exit must
        // be 1, and nothing may reach standard output.
        for (const char *format : {"pdf", "zpl"}) {
            const QString out = path(QStringLiteral("old.") + QLatin1String(format));
            writeFile(out, "the old output");
            const Run batch = runBatch(common + QStringList{"--format", format, "--out", out});
            QCOMPARE(batch.exitCode, 1);
            QVERIFY2(batch.err.contains(said), qPrintable(batch.err));
            QVERIFY(batch.out.isEmpty());
            QCOMPARE(readAll(out), QByteArray("the old output"));
        }
        // Refused before any queue is asked: no print service is needed to see it.
        const Run printer = runBatch(common + QStringList{"--format", "zpl", "--printer", "labels"});
        QCOMPARE(printer.exitCode, 1);
        QVERIFY2(printer.err.contains(said), qPrintable(printer.err));
    }

    // The windows keep their behaviour, and say 0 labels plainly: a 0-byte
    // project is a new, empty one; an empty table an empty report.
    void windowsSayZeroLabels_data()
    {
        QTest::addColumn<bool>("emptyProject");
        QTest::newRow("0-byte project") << true;
        QTest::newRow("empty table") << false;
    }

    void windowsSayZeroLabels()
    {
        QFETCH(bool, emptyProject);
        const LabelModel &m = LabelModels::harvest();
        JobWindows windows;
        // The two cases each leave one input empty: a 0-byte project with 3 plots, or the real
        // project with an empty CSV.
        windows.useProject(m, emptyProject ? QByteArray() : readAll(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")));
        writeFile(path(QStringLiteral("in.csv")), emptyProject ? plots(3, false) : QByteArray());
        ScriptedDialogs messages;
        ScriptedReportDialogs dialogs;
        const QString pdf = path(QStringLiteral("empty.pdf"));
        // The scripted output dialog answers with a PDF file at this path.
        dialogs.outputAnswers = {ScriptedReportDialogs::pdfFile(pdf)};
        JobWindows::load(windows.of(m), messages, path(QStringLiteral("in.csv")));
        QVERIFY2(messages.errors().isEmpty(), qPrintable(messages.errors().join(u'\n')));
        // Either way the window writes one page and reports 0 labels, naming the file with native
        // separators.
        QCOMPARE(dialogs.writtenMessages,
                 QStringList{QStringLiteral("0 labels on 1 page written to \"%1\".").arg(QDir::toNativeSeparators(pdf))});
    }

    // A window's file is never one the job reads, as mirant-batch's is not.
    void windowRefusesToWriteOverItsInput()
    {
        const LabelModel &m = LabelModels::harvest();
        JobWindows windows;
        windows.useProject(m, readAll(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")));
        const QString csv = path(QStringLiteral("in.csv"));
        writeFile(csv, plots(3, false));
        ScriptedDialogs messages;
        ScriptedReportDialogs dialogs;
        // The output chosen is the CSV being read. Exactly one error naming it as the input file
        // is expected, nothing is written, and the CSV keeps its bytes.
        dialogs.outputAnswers = {ScriptedReportDialogs::pdfFile(csv)};
        JobWindows::load(windows.of(m), messages, csv);
        QCOMPARE(messages.errors().size(), 1);
        QVERIFY2(messages.errors().constFirst().contains(QStringLiteral("is the input file")),
                 qPrintable(messages.errors().constFirst()));
        QVERIFY(dialogs.writtenMessages.isEmpty());
        QCOMPARE(readAll(csv), plots(3, false));
    }

    // The command line's own mistakes, found once the project is read: exit 2.
    void startBeyondThePage_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("said");
        // A roll holds 1 label a page, so start 2 is already beyond it. The harvest sheet holds
        // 12, so 99999 is.
        QTest::newRow("roll") << "slp-2rle" << 2 << "--start 2 is beyond the page: the report \"EtiquetaSLP2RLE\" holds 1 label a page";
        QTest::newRow("sheet") << "harvest" << 99999 << "--start 99999 is beyond the page: the report \"EtiquetasColheita\" holds 12 labels a page";
    }

    void startBeyondThePage()
    {
        QFETCH(QString, model);
        QFETCH(int, start);
        QFETCH(QString, said);
        writeFile(path(QStringLiteral("in.csv")), plots(3, false));
        const QString out = path(QStringLiteral("x.pdf"));
        // No --project or --format is given, so the model's own project and the default output
        // run. Exit 2 marks a command-line mistake, and x.pdf must not be created.
        const Run batch = runBatch({"--model", model, "--start", QString::number(start), "--out", out,
                                    path(QStringLiteral("in.csv"))});
        QCOMPARE(batch.exitCode, 2);
        QVERIFY2(batch.err.startsWith(QStringLiteral("mirant-batch: ") + said), qPrintable(batch.err));
        QVERIFY(!QFile::exists(out));
    }

    // Barcodes too fine for their medium stop the job, naming the labels, the
    // module in millimetres and dots, and the remedies that apply (a resolution
    // only where it prints them, no shorter code for a layout's plot name);
    // doubtful ones earn one warning. A label printer's head is judged in its whole dots.
    void barcodeModulesAgainstTheMedium_data()
    {
        // Each row sets model, first CSV line, dpi, expected exit, expected barcode message and
        // layout flag. Exit 0 with a message is a warning, exit 1 a refusal. The expected sizes
        // agree with 8, 12 and 24 dots a millimetre at 203, 300 and 600 dpi: 1/12 = 0.083 mm, 3/24
        // = 0.125 mm, 2/12 = 4/24 = 0.167 mm. The PDF rows count dots at 600 dpi, so 0.148 mm ×
        // 600 / 25.4 ≈ 3.5 dots.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("line1");
        QTest::addColumn<int>("dpi"); // 0: a PDF
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // on standard error; empty: nothing
        QTest::addColumn<bool>("layout");  // line1 is a layout's plot name
        // 37 characters, as a breeding database's plot names run.
        const QByteArray code37 = "LOCATION_NAME_XX;TRIAL_NAME_XXXXXX;1001;T;1;2026";
        const QByteArray long52 = "LONDRINA_EXPERIMENTAL;ENSAIO_CAFE_PYT_2026;PLOT_10001;T;1;2026";
        // The same line as long52 with two non-ASCII bytes. These rows also draw a separate
        // warning about accented codes, which the filter below leaves out.
        const QByteArray accented52 = "\xC1GUA_LOCATION_XXXXXX;\xC9NSAIO_CAFE_PYT_2026;PLOT_10001;T;1;2026";
        QTest::newRow("37 characters, harvest") << "harvest" << code37 << 0 << 0 << "" << false;
        QTest::newRow("37 characters, strips") << "strips" << code37 << 0 << 0 << "" << false;
        QTest::newRow("52 characters, harvest")
            << "harvest" << long52 << 0 << 0
            << "mirant-batch: warning: The barcodes of 1 label (line 1): modules of 0.148 mm = 3.5 dots at 600 dpi, "
               "under 0.19 mm: scanners may not read them" << false;
        QTest::newRow("52 accented, slp-2rle")
            << "slp-2rle" << accented52 << 0 << 1
            << "mirant-batch: The barcodes of 1 label (line 1): modules of 0.128 mm = 3.0 dots at 600 dpi, under 0.13 mm, "
               "which a printer on paper does not reproduce. Use a wider stock, a shorter code" << false;
        // The same codes on a head: a module of whole dots, judged alike.
        QTest::newRow("52 accented, slp-2rle at 300 dpi")
            << "slp-2rle" << accented52 << 300 << 1
            << "mirant-batch: The barcodes of 1 label (line 1): modules of 0.083 mm = 1 dot at 300 dpi, under 0.13 mm, "
               "which a 300 dpi label printer does not reproduce. Use a wider stock, a shorter code (the location, "
               "trial and plot make it) or a 2-D code (QR or Data Matrix)." << false;
        QTest::newRow("52 accented, slp-2rle at 600 dpi")
            << "slp-2rle" << accented52 << 600 << 1
            << "mirant-batch: The barcodes of 1 label (line 1): modules of 0.125 mm = 3 dots at 600 dpi, under 0.13 mm" << false;
        // At 203 dpi one dot is 0.125 mm, under the 0.13 mm floor, so the 52-character code is
        // refused.
        QTest::newRow("52 characters, harvest at 203 dpi")
            << "harvest" << long52 << 203 << 1
            << "mirant-batch: The barcodes of 1 label (line 1): modules of 0.125 mm = 1 dot at 203 dpi, under 0.13 mm" << false;
        QTest::newRow("52 characters, harvest at 300 dpi")
            << "harvest" << long52 << 300 << 1
            << "mirant-batch: The barcodes of 1 label (line 1): modules of 0.083 mm = 1 dot at 300 dpi, under 0.13 mm" << false;
        // The shorter code still gets a 1-dot module at 203 dpi. Since 300 dpi would give 2 dots
        // (0.167 mm), a 300 dpi printer is offered as a remedy; the 300 dpi row offers none.
        QTest::newRow("37 characters, harvest at 203 dpi")
            << "harvest" << code37 << 203 << 1
            << "mirant-batch: The barcodes of 1 label (line 1): modules of 0.125 mm = 1 dot at 203 dpi, under 0.13 mm, "
               "which a 203 dpi label printer does not reproduce. Use a wider stock, a shorter code (the location, "
               "trial and plot make it) or a 2-D code (QR or Data Matrix), or a label printer of 300 dpi." << false;
        QTest::newRow("a layout's 52-character plot name, harvest at 203 dpi")
            << "harvest" << QByteArray("LONDRINA_EXPERIMENTAL_ENSAIO_CAFE_PYT_2026_PLOT_10001") << 203 << 1
            << "mirant-batch: The barcodes of 1 label (line 2): modules of 0.125 mm = 1 dot at 203 dpi, under 0.13 mm, "
               "which a 203 dpi label printer does not reproduce. Use a wider stock or a 2-D code (QR or Data Matrix)." << true;
        // 2 dots at 300 dpi, 0.167 mm, passes the 0.13 mm floor but is under 0.19 mm, so it earns
        // a warning and exit 0.
        QTest::newRow("37 characters, harvest at 300 dpi")
            << "harvest" << code37 << 300 << 0
            << "mirant-batch: warning: The barcodes of 1 label (line 1): modules of 0.167 mm = 2 dots at 300 dpi, "
               "under 0.19 mm: scanners may not read them" << false;
        QTest::newRow("37 characters, harvest at 600 dpi")
            << "harvest" << code37 << 600 << 0
            << "mirant-batch: warning: The barcodes of 1 label (line 1): modules of 0.167 mm = 4 dots at 600 dpi" << false;
        // A short code at 203 dpi raises no barcode message at all.
        QTest::newRow("short code, harvest at 203 dpi") << "harvest" << QByteArray("LDN;ECP;1002;T;1;2026") << 203 << 0 << "" << false;
    }

    void barcodeModulesAgainstTheMedium()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, line1);
        QFETCH(int, dpi);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QFETCH(bool, layout);
        // Layout input is comma-separated with its own heading. Otherwise the tested line is
        // followed by a short second line.
        writeFile(path(QStringLiteral("in.csv")), layout ? "plot_name,location_name\r\n" + line1 + ",LDN\r\n"
                                                         : line1 + "\r\nLDN;ECP;1001;T;1;2026\r\n");
        const QString format = dpi > 0 ? QStringLiteral("zpl") : QStringLiteral("pdf");
        const QString out = path(QStringLiteral("labels.") + format);
        // The old bytes show whether the run wrote anything.
        writeFile(out, "the old output");
        QStringList arguments{"--model", model, "--format", format, "--out", out, path(QStringLiteral("in.csv"))};
        if (dpi > 0)
            arguments << "--dpi" << QString::number(dpi);
        if (layout)
            arguments << "--layout";
        const Run batch = runBatch(arguments);
        QCOMPARE(batch.exitCode, exitCode);
        // Accented codes earn their own warning besides.
        const QStringList errors = batch.err.split(lineEnd, Qt::SkipEmptyParts).filter(QStringLiteral("barcodes of"));
        if (said.isEmpty())
            QVERIFY2(errors.isEmpty(), qPrintable(batch.err));
        else
            QVERIFY2(errors.size() == 1 && errors.constFirst().startsWith(said), qPrintable(batch.err));
        // The old bytes survive exactly when the run fails, so a warning still lets the file be
        // written.
        QCOMPARE(readAll(out) == "the old output", exitCode != 0);
    }

    // A page-by-page job dealt from a later place still names the line whose
    // barcode is too fine, not the line that took its row.
    void tooFineNamedFromAnyStart_data()
    {
        // Harvest holds 12 labels a page, so places 1, 5 and 12 cover the first, a middle and the
        // last place on the sheet.
        QTest::addColumn<int>("start");
        QTest::newRow("first place") << 1;
        QTest::newRow("fifth place") << 5;
        QTest::newRow("last place") << 12;
    }

    void tooFineNamedFromAnyStart()
    {
        QFETCH(int, start);
        QByteArray csv;
        for (int line = 1; line <= 30; ++line)
            csv += line == 7 ? QByteArray("LONDRINA_EXPERIMENTAL;ENSAIO_CAFE_PYT_2026;PLOT_10001;T;1;2026\r\n")
                             : "LDN;ECP;" + QByteArray::number(1000 + line) + ";T;1;2026\r\n";
        writeFile(path(QStringLiteral("in.csv")), csv);
        // At 203 dpi the long code has a 1-dot module, which is refused with exit 1.
        const Run batch = runBatch({"--model", "harvest", "--order", "pages", "--start", QString::number(start), "--format",
                                    "zpl", "--dpi", "203", "--out", path(QStringLiteral("x.zpl")), path(QStringLiteral("in.csv"))});
        QCOMPARE(batch.exitCode, 1);
        QVERIFY2(batch.err.contains(QStringLiteral("The barcodes of 1 label (line 7)")), qPrintable(batch.err));
    }

    // The window's run stops the same way before its file is begun, on paper and
    // on a head alike.
    void windowStopsOnBarcodesTooFine_data()
    {
        QTest::addColumn<int>("dpi"); // 0: a PDF
        QTest::addColumn<QString>("said");
        QTest::newRow("PDF") << 0 << "modules of 0.128 mm = 3.0 dots at 600 dpi, under 0.13 mm";
        QTest::newRow("ZPL at 300 dpi") << 300 << "modules of 0.083 mm = 1 dot at 300 dpi, under 0.13 mm";
    }
    void windowStopsOnBarcodesTooFine()
    {
        QFETCH(int, dpi);
        QFETCH(QString, said);
        // One line of the accented 52-character code, with no heading.
        writeFile(path(QStringLiteral("in.csv")), "\xC1GUA_LOCATION_XXXXXX;\xC9NSAIO_CAFE_PYT_2026;PLOT_10001;T;1;2026\r\n");
        // The slp-2rle model's narrow label, in the harvest window.
        const LabelModel &m = LabelModels::harvest();
        JobWindows windows;
        // The slp-2rle project, with its connection renamed so that it binds in the harvest
        // window.
        windows.useProject(m, readAll(projectsDir + QStringLiteral("/etiqueta_slp_2RLE.rav"))
                                  .replace("RvDataSetConn2RLE", m.connectionName.toLatin1()));
        ScriptedDialogs messages; // the warning about accented codes
        ScriptedReportDialogs dialogs;
        // A PDF delivery, turned into a ZPL file at the row's dpi when dpi is non-zero.
        Delivery delivery = ScriptedReportDialogs::pdfFile(path(dpi ? QStringLiteral("fine.zpl") : QStringLiteral("fine.pdf")));
        if (dpi) {
            delivery.kind = Delivery::Kind::ZplFile;
            delivery.dpi = dpi;
        }
        dialogs.outputAnswers = {delivery};
        JobWindows::load(windows.of(m), messages, path(QStringLiteral("in.csv")));
        const QStringList errors = messages.errors();
        // Exactly one error must name the module size, and no output file may be begun.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.constFirst().contains(said), qPrintable(errors.constFirst()));
        QVERIFY(!QFile::exists(delivery.fileName));
    }

    // The output dialog counts a roll in labels, offers no first place on it, and
    // has no driver setup for a raw job.
    void outputDialogForTheStock_data()
    {
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("all");
        QTest::addColumn<bool>("startShown");
        // 38 labels on a roll are counted as labels. On 12-label sheets they take 4 pages, since
        // 38 / 12 rounds up from 3.17.
        QTest::newRow("roll") << 1 << "&All labels (38)" << false;
        QTest::newRow("sheet") << 12 << "&All pages (4)" << true;
    }

    void outputDialogForTheStock()
    {
        QFETCH(int, perPage);
        QFETCH(QString, all);
        QFETCH(bool, startShown);
        QString allShown;
        // Each flag starts at the value that would fail its check, so the test fails if the dialog
        // callback never runs.
        bool startVisible = !startShown;
        bool setupForDriver = false, setupForRaw = true;
        // Inside the modal dialog, the driver printer and then the label printer are chosen in
        // turn, the setup button's state is read for each, and the dialog is rejected.
        const ModalAnswer answer([&](QDialog &dialog) {
            allShown = dialog.findChild<QRadioButton *>(QStringLiteral("allPages"))->text();
            startVisible = dialog.findChild<QSpinBox *>(QStringLiteral("startLabel"))->isVisibleTo(&dialog);
            auto *setup = dialog.findChild<QPushButton *>(QStringLiteral("printerSetup"));
            dialog.findChild<QRadioButton *>(QStringLiteral("destPrinter"))->setChecked(true);
            setupForDriver = setup->isEnabled();
            dialog.findChild<QRadioButton *>(QStringLiteral("destLabelPrinter"))->setChecked(true);
            setupForRaw = setup->isEnabled();
            dialog.reject();
        });
        // A rejected dialog yields no Delivery.
        QVERIFY(!ReportDialogs::current().outputOptions(ReportSettings(), LabelCount{38, perPage}, {}));
        QCOMPARE(allShown, all);
        QCOMPARE(startVisible, startShown);
        QVERIFY(setupForDriver);
        QVERIFY(!setupForRaw);
    }

    // The next job's dialog offers the last job's destination, printer and
    // resolution: a 300 dpi head must not get 203 dpi labels.
    void outputDialogKeepsTheLastChoice()
    {
        {
            // The inner block ends this first answer before the second is installed. It picks the
            // label printer and the second resolution, then presses OK.
            const ModalAnswer answer([](QDialog &dialog) {
                dialog.findChild<QRadioButton *>(QStringLiteral("destLabelPrinter"))->setChecked(true);
                dialog.findChild<QComboBox *>(QStringLiteral("printerDpi"))->setCurrentIndex(1);
                dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            });
            // The chosen destination must come back as the label printer.
            const std::optional<Delivery> chosen = ReportDialogs::current().outputOptions(ReportSettings(), LabelCount{3, 1}, {});
            QVERIFY(chosen);
            QCOMPARE(chosen->kind, Delivery::Kind::LabelPrinter);
        }
        bool labelPrinter = false;
        int dpi = 0;
        QString stock;
        const ModalAnswer answer([&](QDialog &dialog) {
            labelPrinter = dialog.findChild<QRadioButton *>(QStringLiteral("destLabelPrinter"))->isChecked();
            dpi = dialog.findChild<QComboBox *>(QStringLiteral("printerDpi"))->currentData().toInt();
            stock = dialog.findChild<QLabel *>(QStringLiteral("stockSize"))->text();
            dialog.reject();
        });
        // A second dialog, for a roll of 101.6 × 45 mm labels, is only read and then rejected.
        QVERIFY(!ReportDialogs::current().outputOptions(ReportSettings(), LabelCount{3, 1, QSizeF(101.6, 45)}, {}));
        QVERIFY(labelPrinter);
        // The resolution picked at index 1 must carry through as 300.
        QCOMPARE(dpi, 300);
        // The stock's label, to match the roll loaded.
        QCOMPARE(stock, QStringLiteral("101.6 x 45 mm"));
    }

    // "--out -": the labels on standard output, byte for byte the file's; the
    // result line on standard error.
    void standardOutput_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("pdf") << "pdf";
        QTest::newRow("zpl") << "zpl";
    }

    void standardOutput()
    {
        QFETCH(QString, format);
        writeFile(path(QStringLiteral("in.csv")), plots(5, false));
        // The same job is written once to a file and once to "-".
        const QStringList common{"--model", "harvest", "--format", format, path(QStringLiteral("in.csv"))};
        const QString file = path(QStringLiteral("labels.") + format);
        QCOMPARE(runBatch(common + QStringList{"--out", file}).exitCode, 0);
        const Run piped = runBatch(common + QStringList{"--out", "-"});
        QCOMPARE(piped.exitCode, 0);
        // Standard output must hold exactly the file's bytes.
        QVERIFY(piped.out == readAll(file));
        // The result line goes to standard error, ending with lineEnd.
        QCOMPARE(piped.err, QStringLiteral("5 labels on 1 page written to standard output") + lineEnd);
        // "-" must not have been taken as a file name in the working directory.
        QVERIFY(!QFile::exists(QStringLiteral("-")));
    }
};

// QTEST_MAIN makes the application object the windows and dialogs need, and the moc include
// supplies the Q_OBJECT code for this class.
QTEST_MAIN(TestLabelRun)
#include "tst_label_run.moc"
