/*
 * Tests how a label job window chooses between its model's own layout and a saved label design
 * file, and what it prints with each. Before each test, init gives it a fresh temporary program
 * folder holding copies of the three models' projects and the QR design saved as plots-qr.json.
 * The helpers build a job window, write a 30-plot CSV input, and press load or View to capture the
 * PDF's bytes. File and output dialogs are scripted: their answers are queued in order before the
 * click that asks for them. Some tests render the PDF with pdftoppm and read each label's codes
 * with zxing.
 */
#include "BarcodeReader.h"
#include "Controls.h"
#include "DesignFile.h"
#include "JobDesign.h"
#include "LabelDesign.h"
#include "LabelDesignWindow.h"
#include "MissingTool.h"
#include "ReportModel.h"
#include "ScriptedDialogs.h"
#include "ScriptedReportDialogs.h"
#include "StockCatalogue.h"
#include "TemporaryProgramFolder.h"
#include "Unt_Colheita.h"
#include "Unt_LenziMatricial.h"
#include "Unt_Main.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <tuple>

using namespace mirant;

namespace {

// A QR code of the plot's code and the plot, on a sheet of 21 labels: its pages
// and symbols tell it from every model's own.
LabelDesign qrDesign()
{
    LabelDesign design;
    design.stock = QStringLiteral("Avery L7160");
    design.symbol = DesignSymbol{.symbology = Symbology::Qr, .box = QRectF(3, 3, 24, 24), .moduleWidth = 1.0};
    // The text's box starts at x 30, past the symbol's right edge at 3 + 24 = 27, so text and
    // symbol never overlap.
    design.texts << DesignText{.words = QStringLiteral("Plot "), .field = DesignFields::plot,
                               .box = QRectF(30, 4, 30, 8)};
    return design;
}

// Uses the same name mapping as window(): Form1 is strips, Form4 is harvest, and any other name is
// matrix.
const LabelModel &modelOf(const QString &window)
{
    return window == u"Form1" ? LabelModels::strips() : window == u"Form4" ? LabelModels::harvest() : LabelModels::matrix();
}

// A file that cannot be opened gives empty bytes, so a test expecting no output can compare
// against an empty array.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class JobDesignTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryProgramFolder> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<ScriptedReportDialogs> m_report;
    // The path of the QR design that init saves; its base name, plots-qr, is the design name the
    // tests expect to see.
    QString m_design; // qrDesign() saved

    // Every name other than Form1 or Form4 builds a TForm6. The show callback does nothing, so
    // windows the job asks to open have no effect. FormCreate runs before returning, and the tests
    // check the remembered design choice on the window right away.
    std::unique_ptr<LabelJobWindow> window(const QString &name)
    {
        const Form::ShowWindow none = [](const QString &) {};
        std::unique_ptr<LabelJobWindow> job;
        if (name == u"Form1")
            job = std::make_unique<TForm1>(none);
        else if (name == u"Form4")
            job = std::make_unique<TForm4>(none);
        else
            job = std::make_unique<TForm6>(none);
        job->FormCreate();
        return job;
    }

    // 30 plots; the matrix model's file starts with a heading.
    QString plots(const QString &window)
    {
        // Only Form6's file has a heading row. The 30 rows carry plots 1001 to 1030, which the
        // tests later expect to read back as the codes SLV-MLT-1001 to SLV-MLT-1030.
        QByteArray csv = window == u"Form6" ? "Local;Ensaio;Parcela;Tratamento;Rep;Ano\r\n" : "";
        for (int i = 0; i < 30; ++i)
            csv += "SLV;MLT;" + QByteArray::number(1001 + i) + ";TRAT-A;1;2016\r\n";
        const QString path = m_dir->filePath(QStringLiteral("plots.csv"));
        QFile file(path);
        // A failed open or a short write returns an empty path.
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
            return {};
        return path;
    }

    // The PDF a load (or, with no input, View) makes.
    QByteArray pdf(LabelJobWindow &job, const QString &name, const QString &input = {})
    {
        const QString path = m_dir->filePath(name);
        // The PDF answer is queued before the click because the output dialog takes it during the
        // click. With no input, View renders the job already loaded; otherwise the input path is
        // queued for load's file dialog.
        m_report->outputAnswers << ScriptedReportDialogs::pdfFile(path);
        if (input.isEmpty()) {
            job.BitBtn3->click();
        } else {
            m_dialogs->fileAnswers << input;
            job.loadButton->click();
        }
        // Empty bytes here mean no PDF was written.
        return readAll(path);
    }

private slots:
    // Runs before each test function, so no choice, dialog answer or file carries over between
    // tests.
    void init()
    {
        m_dir = std::make_unique<TemporaryProgramFolder>();
        // Copies each model's project file into the relatorios folder of the temporary program
        // folder.
        for (const LabelModel *model : {&LabelModels::strips(), &LabelModels::harvest(), &LabelModels::matrix()})
            QVERIFY(QFile::copy(QStringLiteral(PROJECTS_DIR "/") + model->projectFileName(),
                                m_dir->filePath(QStringLiteral("relatorios/") + model->projectFileName())));
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_report = std::make_unique<ScriptedReportDialogs>();
        m_design = m_dir->filePath(QStringLiteral("plots-qr.json"));
        saveDesignFile(qrDesign(), m_design);
    }

    void cleanup()
    {
        // Tears down in the reverse of the creation order, with the folder last.
        m_report.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    // Each model keeps its own choice; the design's project takes its rows from
    // the model's connection and deals by its stock's labels a page.
    void choiceKeptPerModel()
    {
        // A fresh strips choice is the model's own, and project() then gives nothing to test as
        // true.
        JobDesign strips(LabelModels::strips());
        QVERIFY(strips.isModelsOwn());
        QVERIFY(!strips.project(StockCatalogue::standard()));
        // choose stores the choice. A new JobDesign for the same model reads it back, while the
        // harvest model keeps its own.
        strips.choose(m_design);

        const JobDesign next(LabelModels::strips());
        QCOMPARE(next.file(), m_design);
        QCOMPARE(next.name(), QStringLiteral("plots-qr"));
        const Report report = next.project(StockCatalogue::standard())->reportToRun();
        QCOMPARE(report.connection, LabelModels::strips().connectionName);
        // 21 labels a page comes from the Avery L7160 stock in the design.
        QCOMPARE(report.labelsPerPage(), 21);
        QVERIFY(JobDesign(LabelModels::harvest()).isModelsOwn());

        // An empty path clears the choice, so the next JobDesign of the model is back on its own
        // design.
        strips.choose({});
        QVERIFY(JobDesign(LabelModels::strips()).isModelsOwn());
    }

    // A saved design chosen in the window's menu makes the PDF: its pages hold
    // its stock's 21 labels, its QR codes are read in its places in the order
    // asked; the choice greets the next window; one click goes back to the
    // model's own, byte for byte.
    void savedDesignPrints_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("pageByPage");
        // pageByPage selects the second order choice, index 1, before the first load.
        QTest::newRow("strips, alphabetical") << "Form1" << false;
        QTest::newRow("strips, page by page") << "Form1" << true;
        QTest::newRow("harvest, page by page") << "Form4" << true;
        QTest::newRow("matrix") << "Form6" << false;
    }

    void savedDesignPrints()
    {
        QFETCH(QString, window);
        QFETCH(bool, pageByPage);
        // Fails, rather than skipping, when either zxing or pdftoppm is missing.
        if (!haveBarcodeReader() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            FAIL_MISSING_TOOL("needs zxing-cpp for /usr/bin/python3 (Debian packages python3-zxing-cpp, python3-pil) and pdftoppm (poppler-utils): one is missing");

        std::unique_ptr<LabelJobWindow> job = this->window(window);
        // With no design remembered, the model's own entry is checked and the saved-design entry
        // is hidden.
        QVERIFY(job->modelsOwnDesign->isChecked());
        QVERIFY(!job->savedDesign->isVisible());
        if (pageByPage)
            job->orderChoice->setItemIndex(1);
        // Baseline PDF made with the model's own design, compared byte for byte at the end.
        const QByteArray own = pdf(*job, QStringLiteral("own.pdf"), plots(window));
        QVERIFY(own.startsWith("%PDF"));

        // openDesign takes the queued path from the scripted file dialog.
        m_dialogs->fileAnswers << m_design;
        job->openDesign->trigger();
        QVERIFY(job->savedDesign->isChecked());
        QCOMPARE(job->savedDesign->text(), QStringLiteral("plots-qr"));
        // No input, so View re-renders the loaded plots with the chosen design.
        QVERIFY(!pdf(*job, QStringLiteral("design.pdf")).isEmpty());
        QVERIFY2(m_dialogs->messages().isEmpty(), qPrintable(m_dialogs->messages().join(u'\n')));

        // Millimetres become pixels by multiplying by dpi / 25.4, about 5.906; for example, 24 mm
        // becomes about 141.7 px.
        constexpr int dpi = 150;
        QProcess raster;
        // pdftoppm writes one grayscale PNG for each page, named with the prefix page; they are
        // listed below in name order.
        raster.start(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-gray", "-png",
                                                  m_dir->filePath(QStringLiteral("design.pdf")),
                                                  m_dir->filePath(QStringLiteral("page"))});
        QVERIFY(raster.waitForFinished(60000) && raster.exitCode() == 0);
        const QStringList pages = QDir(m_dir->path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
        // 30 labels at 21 a page fill the first page and put 9 on a second.
        QCOMPARE(pages.size(), 2); // 30 labels, 21 a page
        // Each label's rectangle read on its own: a code is in its place or not read.
        const Report report = JobDesign(modelOf(window)).project(StockCatalogue::standard())->reportToRun();
        const QPointF margins(report.page.marginLeft, report.page.marginTop);
        QStringList labels;
        for (int page = 0; page < pages.size(); ++page) {
            const QImage image(m_dir->filePath(pages[page]));
            for (int place = 0; place < report.labelsPerPage(); ++place) {
                const QRectF mm(margins + report.places[place], report.labelSize);
                const QRectF px(mm.topLeft() * dpi / 25.4, mm.size() * dpi / 25.4);
                labels << m_dir->filePath(QStringLiteral("label-%1-%2.png").arg(page).arg(place));
                // Each label is saved as its own image, so a code is read only if it lies inside
                // its label's rectangle.
                QVERIFY(image.copy(px.toRect()).save(labels.constLast()));
            }
        }
        // One result list comes back for each image, in the same order as labels. Index i maps
        // back as page i / 21 and place i % 21; for example, 23 gives page 1, place 2.
        const QList<QList<ReadBarcode>> read = readBarcodesWithZxing(labels);
        QCOMPARE(read.size(), labels.size());
        QList<std::tuple<int, int, QString>> found; // place or page first, as the order reads them
        for (int i = 0; i < read.size(); ++i) {
            const int page = i / report.labelsPerPage(), place = i % report.labelsPerPage();
            // More than one code in a crop would mean codes overlapping a label's rectangle.
            QVERIFY(read[i].size() <= 1);
            for (const ReadBarcode &code : read[i]) {
                QCOMPARE(code.format, QStringLiteral("QRCode"));
                // The sort key follows the order asked for. Page by page uses (place, page), so
                // codes at place 0 on pages 0 and 1 sort before anything at place 1; alphabetical
                // uses (page, place).
                found << (pageByPage ? std::tuple(place, page, code.text) : std::tuple(page, place, code.text));
            }
        }
        // Tuples compare element by element. The text never decides the order, because each page
        // and place holds at most one code.
        std::sort(found.begin(), found.end());
        QStringList codes, expected;
        for (const auto &code : std::as_const(found))
            codes << std::get<2>(code);
        for (int i = 0; i < 30; ++i)
            expected << QStringLiteral("SLV-MLT-%1").arg(1001 + i);
        QCOMPARE(codes, expected);

        // A second window of the same model opens on the remembered design.
        const std::unique_ptr<LabelJobWindow> next = this->window(window);
        QVERIFY(next->savedDesign->isChecked());
        QCOMPARE(next->savedDesign->text(), QStringLiteral("plots-qr"));

        // Going back to the model's own must leave no trace of the design: the View PDF has to
        // equal the baseline.
        job->modelsOwnDesign->trigger();
        QVERIFY(job->savedDesign->isVisible()); // and the design one click away again
        QCOMPARE(pdf(*job, QStringLiteral("own-again.pdf")), own);
        // A throwaway window shows that the model's own design is now the remembered choice.
        QVERIFY(this->window(window)->modelsOwnDesign->isChecked());
        QVERIFY(m_dialogs->errors().isEmpty());
    }

    // A remembered design that cannot be used is said, and the job prints with the
    // model's own, byte for byte, which is then the choice; never blank labels.
    // Opened in the menu, it is said at once.
    void unusableDesignFallsBack_data()
    {
        // A null array means nothing is written, so the remembered path points at no file. The
        // damaged row is non-null.
        QTest::addColumn<QByteArray>("bytes"); // null: no file
        QTest::addColumn<QString>("said");
        // Two designs that load but cannot be used: one with an unknown stock, and one with no
        // texts and no symbol.
        LabelDesign elsewhere = qrDesign();
        elsewhere.stock = QStringLiteral("Nowhere X1");
        LabelDesign blank = qrDesign();
        blank.texts.clear();
        blank.symbol.reset();
        QTest::newRow("gone") << QByteArray() << "Cannot open file";
        // JSON cut off mid-object.
        QTest::newRow("damaged") << QByteArray("{\"format\": \"mirant-label-design\", ") << "is damaged";
        QTest::newRow("stock not in the catalogue") << writeDesign(elsewhere) << "\"Nowhere X1\" is not in the catalogue";
        QTest::newRow("nothing on its labels") << writeDesign(blank) << "has nothing on its labels";
    }

    void unusableDesignFallsBack()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        const QString input = plots(QStringLiteral("Form4"));
        // The first Form4 window is temporary; only its PDF is kept as the baseline.
        const QByteArray own = pdf(*window(QStringLiteral("Form4")), QStringLiteral("own.pdf"), input);
        QVERIFY(own.startsWith("%PDF"));

        const QString path = m_dir->filePath(QStringLiteral("design.json"));
        if (!bytes.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // Stores the choice directly, without the menu's check, so the window opens with the
        // unusable design selected.
        JobDesign(LabelModels::harvest()).choose(path);
        const std::unique_ptr<LabelJobWindow> job = window(QStringLiteral("Form4"));
        QVERIFY(job->savedDesign->isChecked());
        // Cleared so that only the messages from the fallback print are counted.
        m_dialogs->clear();
        QCOMPARE(pdf(*job, QStringLiteral("fallback.pdf"), input), own);
        const QStringList messages = m_dialogs->messages();
        QCOMPARE(messages.size(), 1);
        // Exactly one message, naming the reason and ending with the fallback phrase; errors stay
        // empty because the job still prints.
        QVERIFY2(messages[0].contains(said) && messages[0].endsWith(QStringLiteral("model's own design.")),
                 qPrintable(messages[0]));
        QVERIFY(m_dialogs->errors().isEmpty());
        // The fallback also resets the remembered choice, not only the window's menu.
        QVERIFY(job->modelsOwnDesign->isChecked());
        QVERIFY(JobDesign(LabelModels::harvest()).isModelsOwn());

        m_dialogs->clear();
        // Opening the same file from the menu reports the same reason at once and leaves the
        // model's own design selected.
        m_dialogs->fileAnswers << path;
        job->openDesign->trigger();
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY(m_dialogs->messages()[0].contains(said));
        QVERIFY(job->modelsOwnDesign->isChecked());
    }

    // The preview of a job the printability rule stops shows its pages marked,
    // and offers no Print and no Save; a printable job's preview offers both.
    void stoppedJobsPreviewCannotPrint_data()
    {
        QTest::addColumn<double>("module");
        QTest::addColumn<bool>("stopped");
        // The printability rule must stop a module of 0.111 and let 0.5 through.
        QTest::newRow("0.111 mm, stopped") << 0.111 << true;
        QTest::newRow("0.5 mm, printable") << 0.5 << false;
    }
    void stoppedJobsPreviewCannotPrint()
    {
        QFETCH(double, module);
        QFETCH(bool, stopped);
        LabelDesign fine = qrDesign();
        // Replaces the QR symbol with a Code 128 symbol in a 58 by 12 box with the module width of
        // the row.
        fine.symbol = DesignSymbol{.symbology = Symbology::Code128, .box = QRectF(3, 14, 58, 12), .moduleWidth = module};
        const QString design = m_dir->filePath(QStringLiteral("fine.json"));
        saveDesignFile(fine, design);
        const std::unique_ptr<LabelJobWindow> job = window(QStringLiteral("Form1"));
        m_dialogs->fileAnswers << design;
        job->openDesign->trigger();
        QVERIFY(job->savedDesign->isChecked());

        bool looked = false;
        // Runs when the real preview dialog shows. Print, save and the stopMark label must all
        // follow the stopped flag, and the page image must be present either way.
        m_report->onRealPreview = [&](QDialog &preview) {
            looked = true;
            QCOMPARE(preview.objectName(), QStringLiteral("ReportPreview"));
            QCOMPARE(preview.findChild<QPushButton *>(QStringLiteral("print")) == nullptr, stopped);
            QCOMPARE(preview.findChild<QPushButton *>(QStringLiteral("save")) == nullptr, stopped);
            auto *mark = preview.findChild<QLabel *>(QStringLiteral("stopMark"));
            QCOMPARE(mark != nullptr, stopped);
            if (mark)
                QVERIFY2(mark->text().contains(QStringLiteral("too fine")) || mark->text().contains(QStringLiteral("module")),
                         qPrintable(mark->text()));
            // Its pages are there to look at.
            QVERIFY(preview.findChild<QLabel *>(QStringLiteral("pageImage")));
        };
        // The output dialog's answer sends the load to the preview; the input file is queued for
        // load's file dialog.
        m_report->outputAnswers << ScriptedReportDialogs::toPreview();
        m_dialogs->fileAnswers << plots(QStringLiteral("Form1"));
        job->loadButton->click();
        QVERIFY(looked);
        // One preview records one stop reason, which is empty for a printable job.
        QCOMPARE(m_report->previewStops.size(), 1);
        QCOMPARE(m_report->previewStops[0].isEmpty(), !stopped);
        // What stops it was said before the preview opened.
        if (stopped)
            QVERIFY(m_dialogs->messages().join(u'\n').contains(m_report->previewStops[0]));
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join(u'\n')));

        // The output dialog's Test label likewise: a stopped job is refused before
        // anything goes to the label printer (here a queue that does not exist,
        // which only a printable job reaches).
        Delivery test;
        test.kind = Delivery::Kind::LabelPrinter;
        test.printerName = QStringLiteral("no-such-label-printer");
        test.testLabel = true;
        // Replaces any leftover answers: first the test-label delivery, then nullopt as the next
        // answer.
        m_report->outputAnswers = {test, std::nullopt};
        job->BitBtn3->click();
        const QStringList errors = m_dialogs->errors();
        // Both cases give exactly one error. A stopped job names the 203 dpi limit; a printable
        // one reaches the queue and fails because the printer does not exist.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(stopped ? QStringLiteral("which a 203 dpi label printer does not reproduce")
                                            : QStringLiteral("The printer \"no-such-label-printer\"")),
                 qPrintable(errors[0]));
    }

    // A design of a column the job's file lacks stops, naming the design file and
    // the column; nothing is written.
    void designColumnMissingFromTheInput()
    {
        LabelDesign named = qrDesign();
        // Adds a text for a plot_name field that the strips input file does not provide.
        named.texts << DesignText{.field = QStringLiteral("plot_name"), .box = QRectF(30, 14, 30, 8)};
        const QString design = m_dir->filePath(QStringLiteral("named.json"));
        saveDesignFile(named, design);
        const std::unique_ptr<LabelJobWindow> job = window(QStringLiteral("Form1"));
        m_dialogs->fileAnswers << design;
        job->openDesign->trigger();
        // Empty bytes: the missing column stops the job before any PDF is written.
        QVERIFY(pdf(*job, QStringLiteral("named.pdf"), plots(QStringLiteral("Form1"))).isEmpty());
        const QStringList errors = m_dialogs->errors();
        QCOMPARE(errors.size(), 1);
        // Both paths in the message use native separators, so the expected text is built the same
        // way.
        QVERIFY2(errors[0].startsWith(QStringLiteral("The label design \"%1\" prints the column \"plot_name\", which \"%2\" does not have")
                                          .arg(QDir::toNativeSeparators(design), QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("plots.csv"))))),
                 qPrintable(errors[0]));
        QVERIFY(!errors[0].contains(QStringLiteral("connection")));
    }

    // The design window opens on the design the job uses, and the job window's
    // title names it; a design saved there is the one the job then prints with.
    void designWindowShowsTheJobsDesign()
    {
        std::unique_ptr<LabelJobWindow> job = window(QStringLiteral("Form1"));
        // With no design chosen, the title is the setup's caption alone.
        const QString caption = job->setup().caption;
        QCOMPARE(job->windowTitle(), caption);
        m_dialogs->fileAnswers << m_design;
        job->openDesign->trigger();
        // Choosing a design appends " - " and the design's file base name to the title.
        QCOMPARE(job->windowTitle(), caption + QStringLiteral(" - plots-qr"));
        // The status bar names the design in use, not the model.
        auto *status = job->findChild<QLabel *>(QStringLiteral("Panel1"));
        QVERIFY(status);
        QCOMPARE(status->text(), QStringLiteral(".:: Labels - design \"plots-qr\""));

        const QString framed = m_dir->filePath(QStringLiteral("framed.json"));
        LabelDesign shown;
        QString title;
        // Replaces the running of modal forms. For the design window it records the design and
        // title, ticks the frame box and saves to framed.json through the queued answer; every
        // form returns 0.
        Form::setModalRunner([&](Form &form) {
            if (auto *design = qobject_cast<LabelDesignWindow *>(&form)) {
                shown = design->editor().design();
                title = design->windowTitle();
                design->frameBox->setChecked(true);
                m_dialogs->fileAnswers << framed;
                design->saveButton->click();
            }
            return 0;
        });
        job->designEntry->trigger();
        // Reset so that later modal forms no longer run a lambda holding this test's locals.
        Form::setModalRunner({});
        // The design window opens on exactly the design the job uses.
        QCOMPARE(shown, qrDesign());
        QCOMPARE(title, QStringLiteral("Label design - plots-qr"));
        QVERIFY(loadDesignFile(framed).frame);
        // Saving in the design window switches the job to the new file.
        QCOMPARE(job->savedDesign->text(), QStringLiteral("framed"));
        QVERIFY(job->savedDesign->isChecked());
        QCOMPARE(job->windowTitle(), caption + QStringLiteral(" - framed"));
        job->modelsOwnDesign->trigger();
        QCOMPARE(job->windowTitle(), caption);
        // With the model's own design, the status bar names the model instead.
        QCOMPARE(status->text(), QStringLiteral(".:: Labels - STRIPS Model"));
        QVERIFY(m_dialogs->errors().isEmpty());
    }

    // What a technician does with a job loaded: the design window from the menu,
    // a stock found by typing, a new design with a QR code and two texts, saved,
    // and the labels printed (to a PDF file), every click and key counted. A
    // dialog the script answers counts as the user answers it: a click on its
    // choice where it has one, the file's name typed (the folder and ending are
    // the dialog's), Enter.
    void designInThirtyClicksAndKeys()
    {
        if (!haveBarcodeReader() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            FAIL_MISSING_TOOL("needs zxing-cpp for /usr/bin/python3 (Debian packages python3-zxing-cpp, python3-pil) and pdftoppm (poppler-utils): one is missing");
        std::unique_ptr<LabelJobWindow> job = window(QStringLiteral("Form1"));
        m_dialogs->fileAnswers << plots(QStringLiteral("Form1"));
        // A nullopt output answer completes the load without printing, which enables View.
        m_report->outputAnswers << std::nullopt; // loaded, nothing printed yet
        job->loadButton->click();
        QVERIFY(job->BitBtn3->isEnabled());
        // Real mouse and key events need the window shown and active.
        job->show();
        QVERIFY(QTest::qWaitForWindowActive(job.get()));

        int events = 0;
        // Each click counts one event; a null point means the widget's centre.
        const auto click = [&](QWidget *widget, QPoint at = {}) {
            ++events;
            QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        };
        const auto type = [&](QWidget *widget, const QString &keys) {
            // Each typed character counts one event.
            events += int(keys.size());
            QTest::keyClicks(widget, keys);
        };
        const auto key = [&](QWidget *widget, Qt::Key pressed) {
            ++events;
            QTest::keyClick(widget, pressed);
        };
        // A name typed in a scripted file dialog counts its characters plus Enter, so "e26" adds
        // 4.
        const auto nameTyped = [&](const QString &name) { events += int(name.size()) + 1; };

        const QString saved = m_dir->filePath(QStringLiteral("e26.json"));
        // Holds the message for a runner that never ran; the script clears it only when it
        // finishes.
        QString failed = QStringLiteral("the design window was not shown");
        Form::setModalRunner([&](Form &form) {
            auto *design = qobject_cast<LabelDesignWindow *>(&form);
            if (!design)
                return 0;
            design->show();
            // The stock search must have focus on opening, so typing starts without a click.
            if (!QTest::qWaitForWindowActive(design) || QApplication::focusWidget() != design->stockSearch) {
                failed = QStringLiteral("the stock search has no focus");
                return 0;
            }
            // 5 keys and Return, 6 events, select the L7160 stock.
            type(design->stockSearch, QStringLiteral("l7160"));
            key(design->stockSearch, Qt::Key_Return);
            click(design->newDesignButton);
            click(design->addSymbolButton); // the QR code this stock's labels are offered
            for (const QString &field : {QStringLiteral("Plot"), QStringLiteral("Trial")}) {
                click(design->fieldChoice);
                QAbstractItemView *list = design->fieldChoice->view();
                // The click opens the combo box's popup; the item is clicked only after the popup
                // is exposed.
                if (!QTest::qWaitForWindowExposed(list->window())) {
                    failed = QStringLiteral("the field list did not open");
                    return 0;
                }
                // The field's row is found by its text, and its rectangle's centre is clicked.
                const QPoint item = list->visualRect(list->model()->index(design->fieldChoice->findText(field), 0)).center();
                QTest::mouseMove(list->viewport(), item); // a pointer's move is no click
                click(list->viewport(), item);
                if (design->fieldChoice->currentText() != field) {
                    failed = QStringLiteral("%1 was not chosen").arg(field);
                    return 0;
                }
                click(design->addTextButton);
            }
            // Queued before the save click, which opens the file dialog.
            m_dialogs->fileAnswers << saved;
            click(design->saveButton);
            nameTyped(QStringLiteral("e26"));
            click(design->closeButton);
            failed.clear();
            return 0;
        });
        auto *menu = job->findChild<QMenuBar *>();
        auto *file = job->findChild<QAction *>(QStringLiteral("File1"));
        QVERIFY(menu && file);
        click(menu, menu->actionGeometry(file).center());
        QVERIFY(QTest::qWaitForWindowExposed(file->menu()));
        // The design window is modal, so the runner's whole script runs during this click.
        click(file->menu(), file->menu()->actionGeometry(job->designEntry).center());
        Form::setModalRunner({});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        const QString pdf = m_dir->filePath(QStringLiteral("e26.pdf"));
        m_report->outputAnswers << ScriptedReportDialogs::pdfFile(pdf);
        click(job->BitBtn3);
        // Events come to 29. The design script adds 20 (6 for the stock, 3 buttons... 1 each for
        // new, symbol, save and close, 3 for each of two fields, 4 for the name), then 2 menu
        // clicks, View, these 2 and 4 for the PDF's name.
        events += 2; // "File", and its name field
        nameTyped(QStringLiteral("e26"));
        qInfo("%d clicks and keys", events);
        // The count must stay within 30 clicks and keys.
        QVERIFY2(events <= 30, qPrintable(QString::number(events)));

        const LabelDesign design = loadDesignFile(saved);
        QCOMPARE(design.stock, QStringLiteral("Avery L7160"));
        QVERIFY(design.symbol && design.symbol->symbology == Symbology::Qr);
        QCOMPARE(design.texts.size(), 2);
        QCOMPARE(QStringList({design.texts[0].field, design.texts[1].field}),
                 QStringList({DesignFields::plot, DesignFields::trial}));
        // The design window placed the two texts and the symbol without overlap.
        QVERIFY(!design.texts[0].box.intersects(design.texts[1].box));
        for (const DesignText &text : design.texts)
            QVERIFY(!text.box.intersects(design.symbol->box));
        QCOMPARE(job->windowTitle(), job->setup().caption + QStringLiteral(" - e26"));

        // The first page, each label read on its own: 21 QR codes in their places.
        constexpr int dpi = 150;
        QProcess raster;
        // With -f 1 and -singlefile, only the first page is written, as e26.png.
        raster.start(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-gray", "-png", "-f", "1", "-singlefile",
                                                  pdf, m_dir->filePath(QStringLiteral("e26"))});
        QVERIFY(raster.waitForFinished(60000) && raster.exitCode() == 0);
        const QImage page(m_dir->filePath(QStringLiteral("e26.png")));
        const StockCatalogue catalogue = StockCatalogue::standard();
        // The stock's label rectangles are used directly as page positions in millimetres.
        const LabelStock &stock = catalogue.require(design.stock);
        QStringList labels;
        for (const QRectF &place : stock.labelRectangles()) {
            labels << m_dir->filePath(QStringLiteral("e26-%1.png").arg(labels.size()));
            QVERIFY(page.copy(QRectF(place.topLeft() * dpi / 25.4, place.size() * dpi / 25.4).toRect()).save(labels.constLast()));
        }
        QStringList codes;
        for (const QList<ReadBarcode> &read : readBarcodesWithZxing(labels))
            for (const ReadBarcode &code : read)
                codes << code.format + u' ' + code.text;
        QStringList expected;
        // The first page holds 21 labels, so codes 1001 to 1021 are read in place order.
        for (int i = 0; i < 21; ++i)
            expected << QStringLiteral("QRCode SLV-MLT-%1").arg(1001 + i);
        QCOMPARE(codes, expected);
    }
};

// QTEST_MAIN builds the application and runs each private slot, with init before and cleanup after
// each one.
QTEST_MAIN(JobDesignTest)
#include "tst_job_design.moc"
