/*
 * Tests the label report engine end to end. It loads the shipped report projects and small JSON
 * projects, renders them through LabelRenderer into PDF files, previews and painted images, and
 * checks the result three ways: rastering with pdftoppm, reading barcodes back with zbarimg or
 * zxing-cpp, and reading text with pdftotext. Each test gets a fresh temporary folder that init()
 * makes current and cleanup() leaves, so relative project paths resolve inside it. Runs go through
 * JobWindow, where ScriptedReportDialogs and ScriptedDialogs answer the output, status, preview
 * and message boxes from lists the test fills, and record what was shown. Other tests drive the
 * real dialogs with a polling timer, or start mirant-batch as a process and check its exit code,
 * output and files.
 */
#include "AppError.h"
#include "Barcode.h"
#include "BarcodeReader.h"
#include "CodePage.h"
#include "CsvImport.h"
#include "DataSetConnection.h"
#include "ErrorBox.h"
#include "LabelOrdering.h"
#include "LabelFont.h"
#include "LabelJob.h"
#include "LabelJobDescription.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "MissingTool.h"
#include "PagePainter.h"
#include "PdfWriter.h"
#include "Printability.h"
#include "LineEnd.h"
#include "PageDescription.h"
#include "ReportDialogs.h"
#include "ReportModel.h"
#include "ReportOutput.h"
#include "ReportPreview.h"
#include "ReportProject.h"
#include "ReportSystem.h"
#include "ScriptedDialogs.h"
#include "ScriptedReportDialogs.h"
#include "TextFit.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Made whole before the tests change folder: on Windows a path from the root
// is on the current folder's drive.
const QString projectsDir = QFileInfo(QStringLiteral(PROJECTS_DIR)).absoluteFilePath();
// The batch tests start this path with QProcess while the current folder is the test's temporary
// one.
const QString batchProgram = QFileInfo(QStringLiteral(BATCH_PROGRAM)).absoluteFilePath();

// Gives the whole contents of the file, or an empty array when it cannot be opened, so a missing
// file compares as empty instead of failing here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first, so a path such as relatorios/x.rav works in a fresh temporary
// folder. QVERIFY in this void helper returns only from the helper; the calling test goes on and
// fails at its next check.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Counts page objects in the raw PDF bytes. Latin-1 turns every byte into one character, so binary
// streams never stop the decoding.
int pdfPageCount(const QString &path)
{
    // Matches /Type /Page with any spacing between the two; the word boundary and the (?!s)
    // lookahead reject the /Pages tree node.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    return int(QString::fromLatin1(readAll(path)).count(page));
}

// "LDN-ECP-1001" ... for records 1..n of the alphabetical order.
QString code(int record)
{
    // Record 1 gives LDN-ECP-1001 and record 30 gives LDN-ECP-1030, the plot numbers thirtyPlots
    // writes as 1000 + record.
    return QStringLiteral("LDN-ECP-%1").arg(1000 + record);
}

// 30 plots, written out of order so the ordering has work to do.
QByteArray thirtyPlots(bool heading = false)
{
    // Only the "matrix skips the heading" batch row asks for the heading line.
    QByteArray csv = heading ? "LOCAL;TRIAL;PLOT;TREATMENT;REPLICATION;YEAR\r\n" : "";
    for (int i = 0; i < 30; ++i) {
        // 7 and 30 share no factor, so i * 7 mod 30 visits each of 0..29 once. Records come out as
        // 1, 8, 15, 22, 29, 6, 13, ... and every record 1..30 appears exactly once.
        const int record = 1 + (i * 7) % 30;
        // Record 1 becomes LDN;ECP;1001;TRAT-B;2;2026, with treatment letter A + 1 % 5 and
        // replication 1 + 1 % 3. pageByPageLabelsReadBack rebuilds the same words from the record
        // number.
        csv += QStringLiteral("LDN;ECP;%1;TRAT-%2;%3;2026\r\n")
                   .arg(1000 + record)
                   .arg(QChar(u'A' + record % 5))
                   .arg(1 + record % 3)
                   .toLatin1();
    }
    return csv;
}

// A job window as the run sees it: its model's job, its project component, and
// the description its View hands the run.
struct JobWindow
{
    // Parent of the project below, so the project is deleted with it. It is also the window whose
    // enabled state ownerBlockedWhileGenerating watches.
    QWidget window;
    LabelModel model;
    // Built from model, which is declared before it and so is already initialized when the job is
    // made.
    LabelJob job;
    // Refers into job, which must therefore be declared, and so initialized, before it.
    LabelTable &table;
    // Owned by window through its QObject parent; never deleted here.
    ReportProject *project;

    // `labelsPerPage` deals the job page by page.
    JobWindow(const QString &tableName, const QString &connectionName, const QString &projectFile,
              int labelsPerPage = 0)
        : model{.name = QStringLiteral("test"), .tableName = tableName, .projectFile = projectFile,
                .connectionName = connectionName, .labelsPerPage = labelsPerPage}
        , job(model)
        , table(job.table())
        , project(new ReportProject(&window))
    {
    }

    // Each call runs the whole job again with the job's current order. Tests call it twice to use
    // two scripted output answers in turn.
    void run() { project->Execute({.model = &model, .projectFile = model.projectFile, .order = job.currentOrder()}, job); }
};

// zbarimg over several images at once: what each one holds, in file order.
QList<QStringList> readBarcodes(const QStringList &images)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--xml"), QStringLiteral("-q")} + images);
    // Waits at most a minute; only what zbarimg has printed by then is parsed.
    zbar.waitForFinished(60000);
    const QString xml = QString::fromUtf8(zbar.readAllStandardOutput());
    QList<QStringList> found;
    // Each source element names one image and wraps the symbols found in it. The lazy match, with
    // dot matching newlines, stops at the first closing tag, so two images never merge.
    static const QRegularExpression source(QStringLiteral("<source href='([^']*)'>(.*?)</source>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    // Each symbol's data sits in its own CDATA section; the lazy match keeps two symbols of one
    // image apart.
    static const QRegularExpression data(QStringLiteral("<!\\[CDATA\\[(.*?)\\]\\]>"));
    QHash<QString, QStringList> byFile;
    for (auto m = source.globalMatch(xml); m.hasNext();) {
        const auto s = m.next();
        QStringList codes;
        for (auto d = data.globalMatch(s.captured(2)); d.hasNext();)
            codes.append(d.next().captured(1));
        // Keyed by the href as zbarimg writes it; the lookup below uses the path exactly as it was
        // passed in.
        byFile.insert(s.captured(1), codes);
    }
    // Gives results in the order of images. A path without a source block gets an empty list,
    // which is what an empty label place must read as.
    for (const QString &image : images)
        found.append(byFile.value(image));
    return found;
}

// The text pdftotext reads from one page (0: every page), laid out as on the page.
QString pdfText(const QString &pdf, int page = 0)
{
    // -layout keeps the page's arrangement, and - sends the text to standard output instead of a
    // file.
    QStringList arguments{QStringLiteral("-layout"), pdf, QStringLiteral("-")};
    // -f and -l go in front to limit the text to one page. Page 2 gives -f 2 -l 2 -layout file -.
    if (page > 0)
        arguments = QStringList{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)}
                    + arguments;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), arguments);
    text.waitForFinished(120000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// pdftoppm numbers its images with as many digits as the last page needs.
QString rasterPage(const QString &folder, int page, int pages)
{
    // Pads the number to the digit count of pages. With 11 pages, page 1 is page-01.png; with 3
    // pages it is page-1.png.
    return QStringLiteral("%1/page-%2.png").arg(folder).arg(page, int(QString::number(pages).size()), 10, QLatin1Char('0'));
}

QString withoutSpaces(QString text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Removes every run of whitespace, so text compares the same wherever pdftotext or the fitting
    // split it over lines or columns.
    return text.remove(space);
}

// Harvest labels of plots 1000 and on, over a table of their own.
struct HarvestLabels
{
    // Members are initialized in declaration order before this body runs, so the table is empty
    // here. The body fills it, points the connection at it, and only then builds the renderer in
    // pages. At 12 labels a page, 25 labels make 3 pages, 40 make 4 and 130 make 11.
    explicit HarvestLabels(int count)
    {
        for (int i = 0; i < count; ++i)
            table.appendTexts(u"LDN", u"ECP", QString::number(1000 + i), u"T", u"1", u"2026");
        connection.setDataSet(&table);
        pages.emplace(report, &connection);
    }
    // Declared before table, connection and pages, so the report exists when the constructor body
    // builds the renderer on it.
    const Report report = loadProjectFile(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")).reportToRun();
    LabelTable table{QStringLiteral("cdsEtiqcolheita")};
    DataSetConnection connection;
    // Optional so that the renderer can be made in the constructor body, after the table has been
    // filled.
    std::optional<LabelRenderer> pages;
};

// One symbol of the plot's code on a 40 mm label, its box 30 mm wide and turned
// counter-clockwise about its first corner, placed so that it covers the label's
// top left from (5, 5).
Report oneSymbolReport(const QString &symbology, int rotation, double boxHeight)
{
    // Where the box's first corner goes for each turn, so that the turned box covers (5, 5) to the
    // far corner. At 90 the box rises from (5, 35) to y = 5; at 180 it reaches back from (35, 5 +
    // boxHeight); at 270 it spans from (5 + boxHeight, 5). rotation must be 0, 90, 180 or 270,
    // because it indexes these four corners.
    const QPointF corners[4] = {{5, 5}, {5, 35}, {35, 5 + boxHeight}, {5 + boxHeight, 5}};
    const QPointF corner = corners[rotation / 90];
    // A 50 x 50 mm page with 5 mm margins, one 40 mm label at one place, and one barcode item
    // bound to BarCode. %1 to %5 fill in the symbology, the corner, the box height and the
    // rotation.
    const QByteArray project = QStringLiteral(
        R"({"format":"mirant-report-project","reports":[{"name":"R","connection":"c",)"
        R"("page":{"width":50,"height":50,"margins":{"left":5,"top":5,"right":5,"bottom":5}},)"
        R"("label":{"width":40,"height":40},"places":[{"x":0,"y":0}],"labelItems":[)"
        R"({"type":"barcode","column":"BarCode","symbology":"%1","x":%2,"y":%3,"width":30,)"
        R"("height":%4,"moduleWidth":1,"align":"center","rotation":%5}]}]})")
                                    .arg(symbology).arg(corner.x()).arg(corner.y()).arg(boxHeight).arg(rotation)
                                    .toUtf8();
    return parseProject(project, QStringLiteral("p.rav")).reportToRun();
}

bool haveTools()
{
    // All three tools are needed by the tests that raster pages, read barcodes and read text. If
    // one is missing, those tests fail through FAIL_MISSING_TOOL.
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

} // namespace

// Qt Test runs the slots in declaration order, with init() before each one and cleanup() after it.
// A _data slot feeds its test one row at a time.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the pointer deletes the previous test's folder with its files and gives this
        // test an empty one.
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_oldCurrent = QDir::currentPath();
        // Relative project names given to JobWindow, and the relatorios folders the tests make
        // with relative paths, resolve here.
        QVERIFY(QDir::setCurrent(m_tmp->path()));
    }
    // Restores the folder before the next init() deletes this one, so a folder is never current
    // when it is removed. projectStaysOpen moves away on its own, and this brings it back.
    void cleanup() { QDir::setCurrent(m_oldCurrent); }

    void shippedProjects_data();
    void shippedProjects();
    void pageByPageLabelsReadBack_data();
    void pageByPageLabelsReadBack();
    void longestBarcodesReadBack_data();
    void longestBarcodesReadBack();
    void longestBarcodeTextShown_data();
    void longestBarcodeTextShown();
    void textFitsItsBox_data();
    void textFitsItsBox();
    void startAtLabel();
    void twoDimensionalCodesReadBack_data();
    void twoDimensionalCodesReadBack();
    void pdfModulesWhereTheBarsAre_data();
    void pdfModulesWhereTheBarsAre();
    void previewLooksLikeFile();
    void missingProjectThenFound();
    void projectStaysOpen();
    void unreadableProject();
    void zeroByteProject();
    void projectErrors_data();
    void projectErrors();
    void oversizedLabelGridIsDamaged_data();
    void oversizedLabelGridIsDamaged();
    void engineSettingsAndStatus_data();
    void engineSettingsAndStatus();
    void cancelledOutputDialog();
    void cancelledStatusKeepsOldFile();
    void pageThreadErrorReachesTheCaller();
    void unencodableBarcodeStopsTheJobFirst();
    void nonAsciiBarcodesWarnOncePerRun();
    void jobWarningsInOneBox();
    void ownerBlockedWhileGenerating();
    void emptyTableGivesOnePage();
    void currentRecordKept();
    void outputDialogPresetAndCancel();
    void outputDialogOffersEveryPage_data();
    void outputDialogOffersEveryPage();
    void previewWindow();
    void previewNavigation_data();
    void previewNavigation();
    void previewToolbarKeepsItsPlaces();
    void previewSavesAndPrints();
    void statusWindow();
    void batch_data();
    void batch();
    void batchBeyondPage9999();
    void printabilityOverTheMedia_data();
    void printabilityOverTheMedia();
    void printedModuleOnAHead_data();
    void printedModuleOnAHead();

private:
    std::unique_ptr<QTemporaryDir> m_tmp; // a fresh folder for every test
    // The current folder from before init(), which cleanup() puts back.
    QString m_oldCurrent;
};

void TestReport::shippedProjects_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("labelsPerPage");
    QTest::addColumn<QSizeF>("page");
    // page is in millimetres. The three sheet projects are A4 or one matrix label; the roll stocks
    // below have a page the size of one label.
    QTest::newRow("strips") << "relatorio_etiq_inicio.rav" << "RvDataSetConnection1" << 11 << QSizeF(210, 297);
    QTest::newRow("harvest") << "relatorio_etiqcolheita.rav" << "RvdscColheita" << 12 << QSizeF(210, 297);
    QTest::newRow("matrix") << "relatorio_lenzimatricial.rav" << "RvDataSetConnMatricial" << 1 << QSizeF(110, 38.1);
    // Roll stocks: the page is the label, its size from the stock's name.
    QTest::newRow("thermal tag") << "etiqueta_termica.rav" << "RvDataSetConnTermica" << 1 << QSizeF(25.4, 260);
    QTest::newRow("SLP-2RLE") << "etiqueta_slp_2RLE.rav" << "RvDataSetConn2RLE" << 1 << QSizeF(36, 89);
    QTest::newRow("SLP-SRL") << "etiqueta_slp_SRL.rav" << "RvDataSetConnSRL" << 1 << QSizeF(54, 101);
}

void TestReport::shippedProjects()
{
    QFETCH(QString, file);
    QFETCH(QString, connection);
    QFETCH(int, labelsPerPage);
    QFETCH(QSizeF, page);
    // projectsDir is absolute, so loading does not depend on the temporary current folder.
    const ProjectModel project = loadProjectFile(projectsDir + u'/' + file);
    const Report &report = project.reportToRun();
    QCOMPARE(report.connection, connection);
    QCOMPARE(report.labelsPerPage(), labelsPerPage);
    QCOMPARE(report.page.size(), page);
    // Every label shows the barcode, its text, the treatment, replication and year.
    QStringList bound;
    bool barcode = false;
    for (const ReportItem &item : report.labelItems) {
        bound.append(item.column);
        // Requires a barcode item bound to BarCode; a text item bound to BarCode alone does not
        // set this.
        barcode |= item.kind == ItemKind::Barcode && item.column == QLatin1String("BarCode");
        // Every item stays inside its label.
        const bool turned = item.rotation == 90 || item.rotation == 270;
        // At 90 the item's (x, y) is the bottom of its box, which rises by its width. Otherwise
        // (x, y) is the top left, with width and height swapped at 270. Example: at 90 with x 2, y
        // 40, width 30 and height 8, the box spans x 2..10 and y 10..40.
        const QRectF box = item.rotation == 90 ? QRectF(item.x, item.y - item.width, item.height, item.width)
                                               : QRectF(item.x, item.y, turned ? item.height : item.width,
                                                        turned ? item.width : item.height);
        // On failure the message names the column of the item that sticks out.
        QVERIFY2(QRectF(QPointF(0, 0), report.labelSize).contains(box), qPrintable(item.column));
    }
    QVERIFY(barcode);
    for (const char *column : {"BarCode", "Tratamento", "Rep", "Ano"})
        QVERIFY2(bound.contains(QLatin1String(column)), column);
    // The places fit the page inside its margins.
    const QRectF printable(0, 0, report.page.size().width() - report.page.marginLeft - report.page.marginRight,
                           report.page.size().height() - report.page.marginTop - report.page.marginBottom);
    // Places are measured from the top-left margin. A 0.01 mm slack on each side keeps rounding in
    // the stored sizes from failing a place that touches the margin.
    for (const QPointF &place : report.places)
        QVERIFY(printable.adjusted(-0.01, -0.01, 0.01, 0.01).contains(QRectF(place, report.labelSize)));
}

void TestReport::pageByPageLabelsReadBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("labelsPerPage");
    QTest::addColumn<QList<QList<int>>>("pages");
    // Page by page, a place holds successive records on successive pages. 30 labels at 11 a page
    // fill 11, 11 and 8 places. Places 0..7 run over all three pages (1, 2, 3, then 4, 5, 6 ...).
    // Places 8..10 run over the first two pages only (25, 26, then 27, 28, then 29, 30).
    QTest::newRow("strips") << "relatorio_etiq_inicio.rav" << "RvDataSetConnection1" << 11
                            << QList<QList<int>>{{1, 4, 7, 10, 13, 16, 19, 22, 25, 27, 29},
                                                 {2, 5, 8, 11, 14, 17, 20, 23, 26, 28, 30},
                                                 {3, 6, 9, 12, 15, 18, 21, 24}};
    // With 12 places the pages hold 12, 12 and 6. Places 0..5 run over three pages, ending with
    // 16, 17, 18; places 6..11 run over two, starting with 19, 20.
    QTest::newRow("harvest") << "relatorio_etiqcolheita.rav" << "RvdscColheita" << 12
                             << QList<QList<int>>{{1, 4, 7, 10, 13, 16, 19, 21, 23, 25, 27, 29},
                                                  {2, 5, 8, 11, 14, 17, 20, 22, 24, 26, 28, 30},
                                                  {3, 6, 9, 12, 15, 18}};
    QList<QList<int>> onePerPage;
    for (int record = 1; record <= 30; ++record)
        onePerPage.append(QList<int>{record});
    // The matrix project has one place, so each record gets a page of its own, in alphabetical
    // order.
    QTest::newRow("matrix") << "relatorio_lenzimatricial.rav" << "RvDataSetConnMatricial" << 0 << onePerPage;
}

void TestReport::pageByPageLabelsReadBack()
{
    if (!haveTools())
        FAIL_MISSING_TOOL("needs zbarimg (Debian package zbar-tools), pdftoppm and pdftotext (poppler-utils): one is missing");
    QFETCH(QString, file);
    QFETCH(QString, connection);
    QFETCH(int, labelsPerPage);
    QFETCH(QList<QList<int>>, pages);

    // The model names the project with a backslash, relatorios\\file. The copy goes where that
    // name resolves inside the temporary folder.
    QVERIFY(QDir().mkpath(QStringLiteral("relatorios")));
    QVERIFY(QFile::copy(projectsDir + u'/' + file, QStringLiteral("relatorios/") + file));
    writeFile(m_tmp->filePath(QStringLiteral("plots.csv")), thirtyPlots());
    JobWindow job(QStringLiteral("cds"), connection, QStringLiteral("relatorios\\") + file, labelsPerPage);
    ImportaCSV(job.table, m_tmp->filePath(QStringLiteral("plots.csv")), false);
    // Page-by-page ordering needs a count of places per page, so the matrix row, given 0, keeps
    // the alphabetical order.
    job.job.order(labelsPerPage > 0 ? LabelJob::Order::PageByPage : LabelJob::Order::Alphabetical);

    ScriptedReportDialogs dialogs;
    const QString pdf = m_tmp->filePath(QStringLiteral("labels.pdf"));
    // The only output answer writes the PDF, which is read back right after the run.
    dialogs.outputAnswers = {ScriptedReportDialogs::pdfFile(pdf)};
    job.run();
    QCOMPARE(pdfPageCount(pdf), pages.size());

    QProcess raster;
    // -gray and -png write one 8-bit image per page, named page-N.png as rasterPage expects. At
    // 300 dpi that is about 11.8 pixels a millimetre.
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                              QStringLiteral("-png"), pdf, m_tmp->filePath(QStringLiteral("page"))});
    QVERIFY(raster.waitForFinished(60000));
    QCOMPARE(raster.exitCode(), 0);

    // Cut each page into its label places, so every barcode is checked at its place.
    const Report report = loadProjectFile(projectsDir + u'/' + file).reportToRun();
    // Pixels per millimetre at 300 dpi: a place 10 mm in lands at pixel 118.
    const double dots = 300 / 25.4;
    for (int p = 0; p < pages.size(); ++p) {
        const QImage page(rasterPage(m_tmp->path(), p + 1, pages.size()));
        QVERIFY(!page.isNull());
        QStringList crops;
        for (int k = 0; k < report.labelsPerPage(); ++k) {
            // Places are measured from the margins, so the margins are added to reach page
            // coordinates.
            const QRectF mm(report.places[k] + QPointF(report.page.marginLeft, report.page.marginTop),
                            report.labelSize);
            const QRect px(qRound(mm.x() * dots), qRound(mm.y() * dots), qRound(mm.width() * dots),
                           qRound(mm.height() * dots));
            const QString crop = m_tmp->filePath(QStringLiteral("p%1-%2.png").arg(p + 1).arg(k + 1));
            QVERIFY(page.copy(px).save(crop));
            crops.append(crop);
        }
        // All crops of a page go to one zbarimg call, and the results come back in crop order.
        const QList<QStringList> read = readBarcodes(crops);
        for (int k = 0; k < crops.size(); ++k) {
            // Places past the page's records must read nothing; on the last strips page, places
            // 8..10 are empty.
            const QStringList expected = k < pages[p].size() ? QStringList{code(pages[p][k])} : QStringList{};
            QCOMPARE(read[k], expected);
        }
        // The page's words are its labels' words, none lost or added.
        QStringList expectedWords;
        // Each label adds seven words. Sorting both lists compares them as multisets: layout order
        // on the page does not matter, but a word that is lost, doubled or added does.
        for (const int record : pages[p])
            expectedWords << code(record) << QStringLiteral("Trat.:") << QStringLiteral("TRAT-%1").arg(QChar(u'A' + record % 5))
                          << QStringLiteral("Rep.:") << QString::number(1 + record % 3) << QStringLiteral("Ano:")
                          << QStringLiteral("2026");
        expectedWords.sort();
        // Splitting on any whitespace drops the spacing that -layout puts in.
        QStringList words = pdfText(pdf, p + 1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        words.sort();
        QCOMPARE(words, expectedWords);
    }
}

void TestReport::longestBarcodesReadBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("connection");
    QTest::newRow("strips") << "relatorio_etiq_inicio.rav" << "RvDataSetConnection1";
    QTest::newRow("harvest") << "relatorio_etiqcolheita.rav" << "RvdscColheita";
    QTest::newRow("matrix") << "relatorio_lenzimatricial.rav" << "RvDataSetConnMatricial";
}

// Fields at their full sizes make a 52-character barcode: it still has to read.
void TestReport::longestBarcodesReadBack()
{
    if (!haveTools())
        FAIL_MISSING_TOOL("needs zbarimg (Debian package zbar-tools), pdftoppm and pdftotext (poppler-utils): one is missing");
    QFETCH(QString, file);
    QFETCH(QString, connection);
    // A copy under a plain name in the temporary folder, so the model does not need the relatorios
    // path.
    writeFile(m_tmp->filePath(QStringLiteral("p.rav")), readAll(projectsDir + u'/' + file));
    JobWindow job(QStringLiteral("cds"), connection, QStringLiteral("p.rav"));
    // Each field at its full size. Joined with hyphens this gives 20 + 1 + 20 + 1 + 10 = 52
    // characters, as the expected code below shows.
    job.table.appendTexts(u"LOCALIDADE-NORTE-SUL", u"ENSAIO-MILHO-2026-AB", u"ABCDEFGHIJ", u"T", u"1", u"2026");
    // LDN sorts before LOCALIDADE (D before O), which makes the long code label 2 in the message.
    job.table.appendTexts(u"LDN", u"ECP", u"1", u"T", u"1", u"2026");
    ScriptedDialogs messages;
    ScriptedReportDialogs dialogs;
    const QString pdf = m_tmp->filePath(QStringLiteral("long.pdf"));
    dialogs.outputAnswers = {ScriptedReportDialogs::pdfFile(pdf)};
    job.run();
    // Printed, with one word about its fine modules: second in the job's order.
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY2(messages.messages().constFirst().startsWith(QStringLiteral("The barcodes of 1 label (label 2): modules of ")),
             qPrintable(messages.messages().constFirst()));

    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                              QStringLiteral("-png"), pdf, m_tmp->filePath(QStringLiteral("page"))});
    QVERIFY(raster.waitForFinished(60000));
    QStringList images;
    // QDir::Name sorts the page images by file name; the codes are sorted anyway before the
    // comparison.
    for (const QString &name : QDir(m_tmp->path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name))
        images.append(m_tmp->filePath(name));
    QStringList codes;
    for (const QStringList &page : readBarcodes(images))
        codes += page;
    // Sorted, so it does not matter which page a code lands on, only that both codes read and
    // nothing else does.
    codes.sort();
    QCOMPARE(codes, (QStringList{QStringLiteral("LDN-ECP-1"),
                                 QStringLiteral("LOCALIDADE-NORTE-SUL-ENSAIO-MILHO-2026-AB-ABCDEFGHIJ")}));
}

void TestReport::longestBarcodeTextShown_data()
{
    // The same three shipped projects as longestBarcodesReadBack.
    longestBarcodesReadBack_data();
}

// Every character of the barcode text at the field sizes, on screen and paper (the
// painted description) and in the file.
void TestReport::longestBarcodeTextShown()
{
    if (!haveTools())
        FAIL_MISSING_TOOL("needs zbarimg (Debian package zbar-tools), pdftoppm and pdftotext (poppler-utils): one is missing");
    QFETCH(QString, file);
    QFETCH(QString, connection);
    writeFile(m_tmp->filePath(QStringLiteral("p.rav")), readAll(projectsDir + u'/' + file));
    JobWindow job(QStringLiteral("cds"), connection, QStringLiteral("p.rav"));
    // This place name has spaces, which is one reason the codes are compared without whitespace.
    job.table.appendTexts(u"Fazenda Santa Rita", u"ENSAIO-MILHO-2016", u"10001", u"T", u"1", u"2026");
    job.table.appendTexts(u"LOCALIDADE-NORTE-SUL", u"ENSAIO-MILHO-2026-AB", u"ABCDEFGHIJ", u"T", u"1", u"2026");
    // Twenty W, a wide capital, in the two long fields and ten in the plot field. That is again 52
    // characters, but much wider than the plain long code.
    const QString widest(20, u'W');
    job.table.appendTexts(widest, widest, widest.left(10), u"T", u"1", u"2026");
    ScriptedDialogs messages; // the word about fine modules
    ScriptedReportDialogs dialogs;
    const QString pdf = m_tmp->filePath(QStringLiteral("long.pdf"));
    dialogs.outputAnswers = {ScriptedReportDialogs::pdfFile(pdf)};
    job.run();

    // The rows and renderer are made again outside the run, so their page descriptions, which the
    // screen and the printer paint, can be read here.
    const LabelRows rows = job.job.rows(1);
    const LabelRenderer pages(loadProjectFile(projectsDir + u'/' + file).reportToRun(), &rows);
    QString described;
    PageDescription page;
    for (int p = 0; p < pages.pageCount(); ++p) {
        pages.describePage(p, page);
        for (const PageText &text : page.texts) {
            // Texts are joined with nothing between them, so a code fitted onto two lines still
            // appears whole once whitespace is removed.
            described += text.text;
            // No text, however long, is shrunk below minimumLegibleSize.
            QVERIFY2(text.size >= minimumLegibleSize, qPrintable(text.text));
        }
    }
    const QString read = withoutSpaces(pdfText(pdf));
    for (int row = 0; row < job.table.recordCount(); ++row) {
        const QString code = withoutSpaces(job.table.text(row, LabelField::BarCode));
        // Rows 1 and 2 hold fields at their full sizes and must keep all 52 characters; row 0 is
        // shorter.
        if (row > 0)
            QCOMPARE(code.size(), 52); // nothing cut by the table either
        QVERIFY2(withoutSpaces(described).contains(code), qPrintable(code));
        QVERIFY2(read.contains(code), qPrintable(read));
    }
}

void TestReport::textFitsItsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("width"); // mm; the box is 6 mm high
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    // size is the starting size in points and also the largest allowed. lines is how many lines
    // the text must end on, and cut says whether it ends with an ellipsis.
    QTest::newRow("fits") << "LDN-ECP-1001" << 11.0 << 90.0 << 1 << false;
    QTest::newRow("shrunk") << "LOCALIDADE-NORTE-SUL-ENSAIO-MILHO-2026-AB-ABCDEFGHIJ" << 11.0 << 90.0 << 1 << false;
    QTest::newRow("two lines") << "LOCALIDADE-NORTE-SUL-ENSAIO-MILHO-2026-AB-ABCDEFGHIJ" << 11.0 << 40.0 << 2 << false;
    // With no hyphen to break at, 52 W still splits over two lines instead of running past the
    // box.
    QTest::newRow("no separator") << QString(52, u'W') << 11.0 << 90.0 << 2 << false;
    // 200 W cannot fit on two lines even at the smallest size, so the second line ends cut.
    QTest::newRow("beyond two lines") << QString(200, u'W') << 9.0 << 88.0 << 2 << true;
}

void TestReport::textFitsItsBox()
{
    QFETCH(QString, text);
    QFETCH(double, size);
    QFETCH(double, width);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    const LabelFont &font = LabelFont::face(true);
    // The arguments are the text, the font, the starting size in points, the box width and the
    // box's 6 mm height.
    const FittedText fitted = fitText(text, font, size, width, 6);
    QCOMPARE(fitted.lines.size(), lines);
    QVERIFY(fitted.size >= minimumLegibleSize && fitted.size <= size);
    for (const QString &line : fitted.lines)
        QVERIFY2(font.width(line, fitted.size) * 25.4 / 72 <= width + 1e-6, qPrintable(line));
    if (cut)
        QVERIFY(fitted.lines.last().endsWith(u'…'));
    else
        QCOMPARE(fitted.lines.join(QString()), text);
}

// A partly used sheet: the places before the start stay empty on the first page
// only, and every row still gets a place.
void TestReport::startAtLabel()
{
    const Report report = loadProjectFile(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")).reportToRun();
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    for (int i = 0; i < 20; ++i)
        table.appendTexts(u"LDN", u"ECP", QString::number(1001 + i), u"T", u"1", u"2026");
    DataSetConnection connection;
    connection.setDataSet(&table);
    // The last argument is the label to start at, counted from 1, so places 0..3 of the first page
    // stay empty.
    const LabelRenderer pages(report, &connection, 5);
    QCOMPARE(pages.pageCount(), 2); // 4 empty places + 20 labels
    PageDescription page;
    pages.describePage(0, page);
    // 12 places less the 4 skipped leaves 8 labels, the first of them at place 4.
    QCOMPARE(page.labels.size(), 8);
    const QPointF margins(report.page.marginLeft, report.page.marginTop);
    QCOMPARE(page.labels.constFirst().corner, margins + report.places[4]);
    pages.describePage(1, page);
    // The remaining 12 labels fill the second page from place 0; the skipped places are not
    // skipped again.
    QCOMPARE(page.labels.size(), 12);
    QCOMPARE(page.labels.constFirst().corner, margins + report.places[0]);
}

void TestReport::twoDimensionalCodesReadBack_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("format"); // as zxing names it
    QTest::addColumn<int>("rotation");
    QTest::addColumn<double>("boxHeight"); // mm; the box is 30 mm wide
    QTest::newRow("qr") << "qr" << "QRCode" << 0 << 30.0;
    QTest::newRow("datamatrix") << "datamatrix" << "DataMatrix" << 0 << 30.0;
    // A low box makes the modules smaller, not the symbol flat.
    QTest::newRow("qr in a low box") << "qr" << "QRCode" << 0 << 12.0;
    // Turned by 90, the box spans 30 mm down and boxHeight across.
    QTest::newRow("datamatrix turned") << "datamatrix" << "DataMatrix" << 90 << 30.0;
}

// QR and DataMatrix hold the barcode text exactly, accents and the characters a
// label printer treats as commands included, in the PDF file and as painted on
// screen and paper.
void TestReport::twoDimensionalCodesReadBack()
{
    if (!haveBarcodeReader() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        FAIL_MISSING_TOOL("needs zxing-cpp for /usr/bin/python3 (Debian packages python3-zxing-cpp, python3-pil) and pdftoppm (poppler-utils): one is missing");
    QFETCH(QString, symbology);
    QFETCH(QString, format);
    QFETCH(int, rotation);
    QFETCH(double, boxHeight);
    const Report report = oneSymbolReport(symbology, rotation, boxHeight);
    LabelTable table(QStringLiteral("cds"));
    table.appendTexts(u"LDN", u"ECP", u"1001", u"T", u"1", u"2026");
    // Accents, and the ^ and ~ characters, in the barcode text.
    table.appendTexts(u"São João", u"Ç^~Ñ", u"2-1", u"T", u"1", u"2026");
    // Fields at their full sizes: the longest text a symbol must hold here.
    table.appendTexts(u"LOCALIDADE-NORTE-SUL", u"ENSAIO-MILHO-2026-AB", u"ABCDEFGHIJ", u"T", u"1", u"2026");
    DataSetConnection connection;
    connection.setObjectName(QStringLiteral("c"));
    connection.setDataSet(&table);
    const LabelRenderer pages(report, &connection);
    // The report has one place, so each row is a page of its own.
    QCOMPARE(pages.pageCount(), 3);

    const int dpi = 300;
    const QString pdf = m_tmp->filePath(QStringLiteral("codes.pdf"));
    // Written directly with PdfWriter, pages 1 to 3, without the dialogs of a run.
    QCOMPARE(PdfWriter(pages).write(pdf, 1, pages.pageCount()), 3);
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                              QStringLiteral("-png"), pdf, m_tmp->filePath(QStringLiteral("page"))});
    QVERIFY(raster.waitForFinished(60000));
    QStringList images;
    for (int p = 0; p < pages.pageCount(); ++p) {
        images.append(rasterPage(m_tmp->path(), p + 1, pages.pageCount()));
        // The same pixel size as the rastered page, so the file image and the painted image are
        // read under the same conditions.
        QImage painted(QImage(images.last()).size(), QImage::Format_Grayscale8);
        // Gives the image the raster's 300 dpi: 300 / 0.0254 is about 11811 dots a metre.
        painted.setDotsPerMeterX(qRound(dpi / 0.0254));
        painted.setDotsPerMeterY(qRound(dpi / 0.0254));
        painted.fill(Qt::white);
        {
            PageDescription description;
            pages.describePage(p, description);
            QCOMPARE(description.barcodes.size(), 1);
            const PageBarcode &symbol = description.barcodes.constFirst();
            // The module fits the box both ways: rows times module within the height, and modules
            // times module within the 30 mm width. The 1e-9 absorbs floating rounding.
            QVERIFY(symbol.module <= boxHeight / symbol.rows + 1e-9);
            QVERIFY(symbol.module * symbol.modules <= 30 + 1e-9);
            QPainter painter(&painted);
            PagePainter::paint(painter, description);
        }
        images.append(m_tmp->filePath(QStringLiteral("painted-%1.png").arg(p + 1)));
        QVERIFY(painted.save(images.last()));
    }
    // One zxing-cpp call reads all six images: the file image and the painted image of each page.
    const QList<QList<ReadBarcode>> read = readBarcodesWithZxing(images);
    for (int i = 0; i < images.size(); ++i) {
        // The images alternate file and painted for each page, so i / 2 is the page, which the
        // check takes as the table row.
        const QString expected = table.text(i / 2, LabelField::BarCode);
        QCOMPARE(read[i].size(), 1);
        QCOMPARE(read[i].constFirst().format, format);
        QCOMPARE(read[i].constFirst().text, expected);
    }
}

void TestReport::pdfModulesWhereTheBarsAre_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<int>("rotation");
    // Every quarter turn for QR, and DataMatrix at 270 as a case of its own.
    for (const int rotation : {0, 90, 180, 270})
        QTest::addRow("qr %d", rotation) << "qr" << rotation;
    QTest::newRow("datamatrix 270") << "datamatrix" << 270;
}

// 2-D symbols go into the PDF file as images of their modules: each module lies
// where the page's bars put it, dark or light, whichever way the symbol is turned.
// Four points a module, a quarter module in from its edges, catch a symbol
// mirrored, turned or shifted by a fraction of a module.
void TestReport::pdfModulesWhereTheBarsAre()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        FAIL_MISSING_TOOL("needs pdftoppm (Debian package poppler-utils)");
    QFETCH(QString, symbology);
    QFETCH(int, rotation);
    const Report report = oneSymbolReport(symbology, rotation, 30);
    LabelTable table(QStringLiteral("cds"));
    table.appendTexts(u"São João", u"ENSAIO-MILHO-2026", u"2-1", u"T", u"1", u"2026");
    DataSetConnection connection;
    connection.setObjectName(QStringLiteral("c"));
    connection.setDataSet(&table);
    const LabelRenderer pages(report, &connection);
    const QString pdf = m_tmp->filePath(QStringLiteral("symbol.pdf"));
    // Only page 1 is written; the single row fills it.
    QCOMPARE(PdfWriter(pages).write(pdf, 1, 1), 1);
    const int dpi = 300;
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                              QStringLiteral("-png"), pdf, m_tmp->filePath(QStringLiteral("page"))});
    QVERIFY(raster.waitForFinished(60000));
    const QImage image = QImage(rasterPage(m_tmp->path(), 1, 1)).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!image.isNull());

    PageDescription page;
    pages.describePage(0, page);
    QCOMPARE(page.barcodes.size(), 1);
    const PageBarcode &symbol = page.barcodes.constFirst();
    // The symbol's module count taken as the number of columns in the grid of cells.
    const int columns = int(symbol.modules);
    QList<bool> dark(columns * symbol.rows, false);
    // The symbol's bars are the slice firstBar .. firstBar + barCount of the page's bars, taken as
    // module cells. For example, a bar at (3, 2) of size 2 x 1 marks columns 3 and 4 of row 2
    // dark.
    for (qsizetype b = symbol.firstBar; b < symbol.firstBar + symbol.barCount; ++b) {
        // QRect's right() and bottom() are inclusive, which is why the loops below use <=.
        const QRect bar = page.bars[b].toRect();
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            for (int x = bar.left(); x <= bar.right(); ++x)
                dark[y * columns + x] = true;
    }
    const double pixelsPerMm = dpi / 25.4;
    // At least 8 pixels a module, so a quarter-module offset lies 2 or more pixels inside each
    // edge. At 300 dpi that means a module of at least 0.68 mm.
    QVERIFY(symbol.module * pixelsPerMm >= 8);
    // across and down are the page directions of the symbol's columns and rows after its rotation.
    const TurnedAxes axes = turnedAxes(symbol.rotation);
    int wrong = 0;
    for (int row = 0; row < symbol.rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            for (const QPointF inside : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
                // Column steps use module, and row steps use the symbol's height per row. For
                // example, the sample at (0.25, 0.75) of column 2, row 1 lies at origin + across *
                // module * 2.25 + down * height * 1.75.
                const QPointF at = symbol.origin + axes.across * (symbol.module * (column + inside.x()))
                                   + axes.down * (symbol.height * (row + inside.y()));
                // Millimetres on the page become pixels, truncated to a pixel index; a gray under
                // 128 counts as dark.
                const bool shown = qGray(image.pixel(int(at.x() * pixelsPerMm), int(at.y() * pixelsPerMm))) < 128;
                // Each of the four samples is checked, so one module can add up to four
                // mismatches; any mismatch at all fails the test.
                wrong += shown != dark[row * columns + column];
            }
        }
    }
    QCOMPARE(wrong, 0);
}

// The file and the preview are the same page: compared block by block at a coarse
// resolution, where anti-aliasing and hinting no longer count.
void TestReport::previewLooksLikeFile()
{
    if (!haveTools())
        FAIL_MISSING_TOOL("needs zbarimg (Debian package zbar-tools), pdftoppm and pdftotext (poppler-utils): one is missing");
    const Report report = loadProjectFile(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")).reportToRun();
    LabelTable table(QStringLiteral("cdsEtiqcolheita"));
    writeFile(m_tmp->filePath(QStringLiteral("plots.csv")), thirtyPlots());
    ImportaCSV(table, m_tmp->filePath(QStringLiteral("plots.csv")), false);
    // Page-by-page order for 12 places a page: 30 labels make 3 pages, as checked just below.
    orderPageByPage(table, 12);
    DataSetConnection connection;
    connection.setDataSet(&table);
    const LabelRenderer pages(report, &connection);
    const QString pdf = m_tmp->filePath(QStringLiteral("labels.pdf"));
    QCOMPARE(PdfWriter(pages).write(pdf, 1, pages.pageCount()), 3);

    // At 50 dpi a pixel is about 0.5 mm, coarse enough for anti-aliasing and hinting differences
    // to average out.
    const int dpi = 50;
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                              QStringLiteral("-png"), pdf, m_tmp->filePath(QStringLiteral("page"))});
    QVERIFY(raster.waitForFinished(60000));
    for (int p = 0; p < pages.pageCount(); ++p) {
        // With three pages pdftoppm writes page-1.png to page-3.png, one digit each.
        const QImage file = QImage(m_tmp->filePath(QStringLiteral("page-%1.png").arg(p + 1))).convertToFormat(QImage::Format_Grayscale8);
        QImage preview(file.size(), QImage::Format_Grayscale8);
        // The preview image gets the raster's 50 dpi, so the page is painted at the same scale.
        preview.setDotsPerMeterX(qRound(dpi / 0.0254));
        preview.setDotsPerMeterY(qRound(dpi / 0.0254));
        preview.fill(Qt::white);
        {
            PageDescription description;
            pages.describePage(p, description);
            QPainter painter(&preview);
            PagePainter::paint(painter, description);
        }
        // 8 pixels at 50 dpi is 8 / 50 inch, about 4 mm.
        const int block = 8; // 4 mm
        double worst = 0, total = 0;
        int blocks = 0;
        // Only whole blocks are compared; a partial strip at the right or bottom edge is left out.
        for (int by = 0; by + block <= file.height(); by += block)
            for (int bx = 0; bx + block <= file.width(); bx += block) {
                int a = 0, b = 0;
                for (int y = by; y < by + block; ++y)
                    for (int x = bx; x < bx + block; ++x) {
                        a += file.constScanLine(y)[x];
                        b += preview.constScanLine(y)[x];
                    }
                // The mean gray difference over the 64 pixels of a block, from 0 to 255. A block
                // that is half black in one image and all white in the other scores about 128.
                const double difference = std::abs(a - b) / double(block * block);
                worst = std::max(worst, difference);
                total += difference;
                ++blocks;
            }
        // No block may differ by 48 gray levels or more, and the page's average must stay under 5.
        QVERIFY2(worst < 48, qPrintable(QStringLiteral("page %1: a block differs by %2").arg(p + 1).arg(worst)));
        QVERIFY2(total / blocks < 5, qPrintable(QStringLiteral("page %1: %2 on average").arg(p + 1).arg(total / blocks)));
    }
}

void TestReport::missingProjectThenFound()
{
    // The project is not there, because the temporary folder starts empty.
    JobWindow job(QStringLiteral("cdsTempDados"), QStringLiteral("RvDataSetConnection1"),
                  QStringLiteral("relatorios\\relatorio_etiq_inicio.rav"));
    ScriptedReportDialogs dialogs;
    const QString expectedPath = QDir(m_tmp->path()).absoluteFilePath(QStringLiteral("relatorios/relatorio_etiq_inicio.rav"));
    // Two attempts in a row: a failed open is not remembered, and the message stays the same each
    // time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            job.run();
            QFAIL("a missing project must fail");
        } catch (const AppError &e) {
            // A carriage return separates the sentence from the quoted absolute path, which is
            // resolved against the current folder.
            const QString message = QStringLiteral("The following reporting project does not exist:\r\"%1\"").arg(expectedPath);
            QCOMPARE(e.message(), message);
            QCOMPARE(errorBoxText(e.message()), message); // no "." after the quote
        }
        QVERIFY(!job.project->isOpen());
    }
    // In both attempts the error comes before the output dialog.
    QVERIFY(dialogs.outputCaptions.isEmpty());

    // The file appears: the next run finds it without anything else changing.
    QVERIFY(QDir().mkpath(QStringLiteral("relatorios")));
    QVERIFY(QFile::copy(projectsDir + QStringLiteral("/relatorio_etiq_inicio.rav"), expectedPath));
    job.run(); // output dialog cancelled
    QVERIFY(job.project->isOpen());
    // Exactly one output dialog, from this run alone.
    QCOMPARE(dialogs.outputCaptions.size(), 1);
}

void TestReport::projectStaysOpen()
{
    const QString path = m_tmp->filePath(QStringLiteral("relatorios/relatorio_etiqcolheita.rav"));
    writeFile(path, readAll(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")));
    JobWindow job(QStringLiteral("cdsEtiqcolheita"), QStringLiteral("RvdscColheita"),
                  QStringLiteral("relatorios\\relatorio_etiqcolheita.rav"));
    job.table.appendTexts(u"LDN", u"ECP", u"1001", u"T", u"1", u"2026");
    ScriptedReportDialogs dialogs;
    // No output answer, so the dialog is cancelled, yet the project is opened.
    job.run();
    QVERIFY(job.project->isOpen());

    // Neither a changed nor a removed file matters once the project is open,
    // nor does a later change of the current directory.
    writeFile(path, "damaged");
    // A damaged file on disk does not make this run throw.
    job.run();
    QVERIFY(QFile::remove(path));
    // cleanup() brings the current folder back afterwards.
    QDir::setCurrent(QDir::tempPath());
    const QString pdf = m_tmp->filePath(QStringLiteral("out.pdf"));
    dialogs.outputAnswers = {ScriptedReportDialogs::pdfFile(pdf)};
    job.run();
    // One record makes one page.
    QCOMPARE(pdfPageCount(pdf), 1);
}

void TestReport::unreadableProject()
{
    // A folder where the file should be: there, but it cannot be read.
    const QString path = QDir(m_tmp->path()).absoluteFilePath(QStringLiteral("relatorios/relatorio_etiqcolheita.rav"));
    // mkpath makes relatorios, and inside it a folder with the project's name.
    QVERIFY(QDir().mkpath(path));
    JobWindow job(QStringLiteral("cdsEtiqcolheita"), QStringLiteral("RvdscColheita"),
                  QStringLiteral("relatorios\\relatorio_etiqcolheita.rav"));
    ScriptedReportDialogs dialogs;
    try {
        job.run();
        QFAIL("a folder is no project");
    } catch (const AppError &e) {
        // Only the start of the message is checked, with the path in native form; whatever follows
        // the period is not checked.
        QVERIFY2(e.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(path))), qPrintable(e.message()));
    }
    QVERIFY(!job.project->isOpen());
    QVERIFY(dialogs.outputCaptions.isEmpty());
}

void TestReport::zeroByteProject()
{
    // A project file of zero bytes.
    writeFile(m_tmp->filePath(QStringLiteral("relatorios/vazio.rav")), QByteArray());
    JobWindow job(QStringLiteral("cdsEtiqMatricial"), QStringLiteral("RvDataSetConnMatricial"),
                  QStringLiteral("relatorios/vazio.rav"));
    for (int i = 0; i < 30; ++i)
        job.table.appendTexts(u"LDN", u"ECP", QString::number(1000 + i), u"T", u"1", u"2026");
    ScriptedReportDialogs dialogs;
    const QString pdf = m_tmp->filePath(QStringLiteral("blank.pdf"));
    // The first run previews and the second writes the PDF.
    dialogs.outputAnswers = {ScriptedReportDialogs::toPreview(), ScriptedReportDialogs::pdfFile(pdf)};
    job.run();
    job.run();
    // One blank report: one empty page, whatever the table holds.
    QCOMPARE(dialogs.previewPageCounts, QList<int>{1});
    QCOMPARE(pdfPageCount(pdf), 1);

    // The parser alone: empty bytes make a project of one report with no label items.
    const ProjectModel empty = parseProject(QByteArray(), QStringLiteral("x"));
    QCOMPARE(empty.reports.size(), 1);
    QVERIFY(empty.reportToRun().labelItems.isEmpty());
}

void TestReport::projectErrors_data()
{
    QTest::addColumn<QByteArray>("project");
    QTest::addColumn<QString>("message"); // empty = the run works
    // head, connection, mid, items and tail make one report with a 50 x 20 mm label at one place;
    // each row supplies the connection and the items.
    const QByteArray head = R"({"format":"mirant-report-project","version":1,"reports":[{"name":"R","connection":")";
    const QByteArray mid = R"(","label":{"width":50,"height":20},"places":[{"x":0,"y":0}],"labelItems":[)";
    const QByteArray tail = "]}]}";
    const auto project = [&](const char *connection, const char *items) {
        return head + connection + mid + items + tail;
    };
    // Columns match regardless of case: barcode finds BarCode, and the run previews one page.
    QTest::newRow("column in another case") << project("RvdscColheita", R"({"type":"text","column":"barcode"})") << QString();
    QTest::newRow("unknown column")
        << project("RvdscColheita", R"({"type":"text","column":"Lote"})")
        << "The report \"R\" uses the column \"Lote\", which its dataset connection \"RvdscColheita\" does not offer.";
    QTest::newRow("unknown barcode column")
        << project("RvdscColheita", R"({"type":"barcode","column":"Codigo","width":40,"height":10})")
        << "The report \"R\" uses the column \"Codigo\", which its dataset connection \"RvdscColheita\" does not offer.";
    // The job's connection is RvdscColheita, so a report that names another connection finds none.
    QTest::newRow("unknown connection")
        << project("RvDataSetConnection1", R"({"type":"text","column":"BarCode"})")
        << "The report \"R\" takes its rows from the dataset connection \"RvDataSetConnection1\", which does not exist.";
    QTest::newRow("column without connection")
        << project("", R"({"type":"text","column":"BarCode"})")
        << "The report \"R\" uses the column \"BarCode\" but names no dataset connection.";
    QTest::newRow("not a project") << QByteArray("{\"reports\":[]}") << "is damaged: it is not a report project.";
    // The first 60 bytes cut the JSON short, so parsing fails partway.
    QTest::newRow("cut short") << project("RvdscColheita", "").left(60) << "is damaged:";
    QTest::newRow("unknown symbology")
        << project("RvdscColheita", R"({"type":"barcode","column":"BarCode","symbology":"ean13","width":40,"height":10})")
        << "unknown symbology \"ean13\".";
    QTest::newRow("odd rotation")
        << project("RvdscColheita", R"({"type":"static","text":"x","rotation":45})") << "rotation 45 is not 0, 90, 180 or 270.";
}

void TestReport::projectErrors()
{
    QFETCH(QByteArray, project);
    QFETCH(QString, message);
    writeFile(m_tmp->filePath(QStringLiteral("p.rav")), project);
    JobWindow job(QStringLiteral("cdsEtiqcolheita"), QStringLiteral("RvdscColheita"), QStringLiteral("p.rav"));
    job.table.appendTexts(u"LDN", u"ECP", u"1001", u"T", u"1", u"2026");
    ScriptedReportDialogs dialogs;
    dialogs.outputAnswers = {ScriptedReportDialogs::toPreview()};
    try {
        job.run();
        // Getting here means the run worked, which only rows with an empty message expect.
        QVERIFY2(message.isEmpty(), "the run should have failed");
        QCOMPARE(dialogs.previewPageCounts, QList<int>{1});
    } catch (const AppError &e) {
        // Messages are checked with contains, so each row gives only the part that tells the cases
        // apart.
        QVERIFY2(!message.isEmpty() && e.message().contains(message), qPrintable(e.message()));
        QVERIFY(dialogs.outputCaptions.isEmpty()); // nothing shown before the error
    }
}

// A label grid too large for any page once made the reader loop for billions
// of places (the count overflowed) or convert out-of-range numbers.
void TestReport::oversizedLabelGridIsDamaged_data()
{
    QTest::addColumn<QByteArray>("grid");
    // 65536 x 65536 is 2^32, more than a 32-bit count can hold.
    QTest::newRow("count overflows") << QByteArray(R"("columns": 65536, "rows": 65536)");
    // 22147483648 is above the 32-bit int maximum of 2147483647.
    QTest::newRow("columns beyond int") << QByteArray(R"("columns": 22147483648, "rows": 1)");
    QTest::newRow("rows far below zero") << QByteArray(R"("columns": 1, "rows": -1e300)");
    // 101 x 100 = 10100 places, over the 10000 that the largest allowed grid gives.
    QTest::newRow("too many") << QByteArray(R"("columns": 101, "rows": 100)");
}

void TestReport::oversizedLabelGridIsDamaged()
{
    QFETCH(QByteArray, grid);
    // A grid instead of places; each row supplies its columns and rows.
    const QByteArray project = R"({"format": "mirant-report-project", "version": 1, "reports": [{"name": "R",
        "label": {"width": 10, "height": 10}, "grid": {)" + grid + "}}]}";
    try {
        parseProject(project, "/p/x.rav");
        QFAIL("the grid was accepted");
    } catch (const AppError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("The reporting project \"/p/x.rav\" is damaged: ")),
                 qPrintable(e.message()));
    }
    // The largest grid that is allowed still reads.
    const QByteArray largest = R"({"format": "mirant-report-project", "version": 1, "reports": [{"name": "R",
        "label": {"width": 10, "height": 10}, "grid": {"columns": 100, "rows": 100}}]})";
    // 100 x 100 places, exactly the limit.
    QCOMPARE(parseProject(largest, "/p/x.rav").reports.first().labelsPerPage(), 10000);
}

void TestReport::engineSettingsAndStatus_data()
{
    QTest::addColumn<bool>("component");
    QTest::addColumn<QStringList>("captions"); // setup, status, preview
    // Captions in order: output options, status window, preview. With the ReportSystem component
    // set as the engine the captions come from its settings; without it they are the built-in
    // ones.
    QTest::newRow("RvSystem1") << true
                               << QStringList{QStringLiteral("Opções de impressão"),
                                              QStringLiteral("Modulo Gerador de Etiquetas-Status"),
                                              QStringLiteral("Modulo Gerador de Etiquetas")};
    QTest::newRow("built-in") << false
                              << QStringList{QStringLiteral("Output Options"), QStringLiteral("Report Status"),
                                             QStringLiteral("Report Preview")};
}

void TestReport::engineSettingsAndStatus()
{
    QFETCH(bool, component);
    QFETCH(QStringList, captions);
    writeFile(m_tmp->filePath(QStringLiteral("relatorios/relatorio_etiq_inicio.rav")),
              readAll(projectsDir + QStringLiteral("/relatorio_etiq_inicio.rav")));
    JobWindow job(QStringLiteral("cdsTempDados"), QStringLiteral("RvDataSetConnection1"),
                  QStringLiteral("relatorios\\relatorio_etiq_inicio.rav"));
    for (int i = 0; i < 23; ++i) // 3 pages of 11
        job.table.appendTexts(u"LDN", u"ECP", QString::number(1000 + i), u"T", u"1", u"2026");
    if (component) {
        auto *system = new ReportSystem(&job.window);
        system->setObjectName(QStringLiteral("RvSystem1"));
        system->settings = ReportSystem::stripsModelSettings();
        job.project->setEngine(system);
    }
    ScriptedReportDialogs dialogs;
    const QString pdf = m_tmp->filePath(QStringLiteral("x.pdf"));
    // The first run writes the PDF and the second previews.
    dialogs.outputAnswers = {ScriptedReportDialogs::pdfFile(pdf), ScriptedReportDialogs::toPreview()};
    job.run();
    job.run();
    // The output dialog opens on both runs with the same caption; the status window opens only on
    // the file run.
    QCOMPARE(dialogs.outputCaptions, QStringList(2, captions[0]));
    QCOMPARE(dialogs.statusCaptions, QStringList{captions[1]});
    // One status line for each page made for the file.
    QCOMPARE(dialogs.statusLines, (QStringList{QStringLiteral("Generating page 1"), QStringLiteral("Generating page 2"),
                                               QStringLiteral("Generating page 3")}));
    QCOMPARE(dialogs.previewCaptions, QStringList{captions[2]});
    QCOMPARE(dialogs.previewPageCounts, QList<int>{3});
    QCOMPARE(pdfPageCount(pdf), 3);
}

void TestReport::cancelledOutputDialog()
{
    writeFile(m_tmp->filePath(QStringLiteral("p.rav")), readAll(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")));
    JobWindow job(QStringLiteral("cdsEtiqcolheita"), QStringLiteral("RvdscColheita"), QStringLiteral("p.rav"));
    job.table.appendTexts(u"LDN", u"ECP", u"1001", u"T", u"1", u"2026");
    ScriptedReportDialogs dialogs; // no answers: Cancel
    job.run();
    QCOMPARE(dialogs.outputCaptions.size(), 1);
    QVERIFY(dialogs.statusCaptions.isEmpty());
    QVERIFY(dialogs.previewCaptions.isEmpty());
    // The cancelled run leaves the table as it was.
    QCOMPARE(job.table.recordCount(), 1);
}

// One barcode too long for Code 128 (accented letters take two symbol characters)
// stops the job before the output dialog, naming its CSV line.
void TestReport::unencodableBarcodeStopsTheJobFirst()
{
    writeFile(m_tmp->filePath(QStringLiteral("p.rav")), readAll(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")));
    // Accented letters between plain ones take two symbol characters each.
    const QByteArray accented = QByteArray("\xC1" "A").repeated(10);
    writeFile(m_tmp->filePath(QStringLiteral("plots.csv")),
              "sep=;\r\nLDN;ECP;1001;T;1;2026\r\n\r\n" + accented + ";" + accented + ";1234567890;T;1;2026\r\n"
              "LDN;ECP;1002;T;1;2026\r\n");
    JobWindow job(QStringLiteral("cdsEtiqcolheita"), QStringLiteral("RvdscColheita"), QStringLiteral("p.rav"));
    ImportaCSV(job.table, m_tmp->filePath(QStringLiteral("plots.csv")), false);
    QCOMPARE(job.table.recordCount(), 3);
    ScriptedReportDialogs dialogs;
    dialogs.outputAnswers = {ScriptedReportDialogs::toPreview()};
    try {
        job.run();
        QFAIL("the run should have failed");
    } catch (const AppError &e) {
        // The expected text decodes the same bytes with CodePage::decode; the message quotes the
        // code from its first field.
        QVERIFY2(e.message().startsWith(QStringLiteral("line 4: Cannot encode \"%1-").arg(CodePage::decode(accented))),
                 qPrintable(e.message()));
    }
    // The job stops before any output dialog and before any page is generated.
    QVERIFY(dialogs.outputCaptions.isEmpty());
    QVERIFY(dialogs.statusLines.isEmpty());
}

void TestReport::nonAsciiBarcodesWarnOncePerRun()
{
    writeFile(m_tmp->filePath(QStringLiteral("p.rav")), readAll(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")));
    JobWindow job(QStringLiteral("cdsEtiqcolheita"), QStringLiteral("RvdscColheita"), QStringLiteral("p.rav"));
    for (int i = 0; i < 30; ++i)
        job.table.appendTexts(i % 10 ? u"LDN" : u"\u00C1GUA", u"ECP", QString::number(1001 + i), u"T", u"1", u"2026");
    ScriptedDialogs messages;
    ScriptedReportDialogs dialogs;
    dialogs.outputAnswers = {ScriptedReportDialogs::toPreview()};
    job.run();
    // One message that counts all 3 labels, not one message per label.
    QCOMPARE(messages.messages(),
             QStringList{QStringLiteral("3 labels have a barcode with characters outside ASCII, such as accented letters. "
                                        "A scanner that ignores the extended mode of Code 128 reads them without those "
                                        "characters (\"\u00C1GUA\" as \"AGUA\"), and the weighing program will not find "
                                        "such a code.")});
    // The warning does not stop the run: the preview still opens.
    QCOMPARE(dialogs.previewCaptions.size(), 1);
}

// A job's warnings, of its rows and of its medium, come in one box.
void TestReport::jobWarningsInOneBox()
{
    writeFile(m_tmp->filePath(QStringLiteral("p.rav")), readAll(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")));
    JobWindow job(QStringLiteral("cdsEtiqcolheita"), QStringLiteral("RvdscColheita"), QStringLiteral("p.rav"));
    job.table.appendTexts(u"\u00C1GUA", u"ECP", u"1001", u"T", u"1", u"2026");
    job.table.appendTexts(u"LONDRINA_EXPERIMENTAL", u"ENSAIO_CAFE_PYT_2026", u"PLOT_10001", u"T", u"1", u"2026");
    ScriptedDialogs messages;
    ScriptedReportDialogs dialogs;
    dialogs.outputAnswers = {ScriptedReportDialogs::toPreview()};
    job.run();
    QCOMPARE(messages.messages().size(), 1);
    // The two warnings are joined by a blank line in one message.
    const QStringList parts = messages.messages().constFirst().split(QStringLiteral("\n\n"));
    QCOMPARE(parts.size(), 2);
    QVERIFY(parts[0].startsWith(QStringLiteral("1 label has a barcode with characters outside ASCII")));
    // 0.148 mm at 600 dpi is 0.148 x 600 / 25.4 = 3.5 dots, under the 0.19 mm limit for a sound
    // module.
    QVERIFY2(parts[1].startsWith(QStringLiteral("The barcodes of 1 label (label 2): modules of 0.148 mm = 3.5 dots at 600 dpi, "
                                                "under 0.19 mm")),
             qPrintable(parts[1]));
}

// An error of any kind on a page thread comes back to the caller as itself (mirant-batch
// then ends with its message and exit 1); the old file stays.
void TestReport::pageThreadErrorReachesTheCaller()
{
    // A RowSource of 200 rows with one BarCode column, where reading row 150 throws.
    struct FailingRows : RowSource
    {
        QList<ConnectionColumn> cols{{QStringLiteral("BarCode")}};
        int rowCount() const override { return 200; }
        const QList<ConnectionColumn> &columns() const override { return cols; }
        QString text(int row, int) const override
        {
            // A standard exception, not AppError, so the test shows that the exception's type
            // survives the thread.
            if (row == 150)
                throw std::length_error("row 150 went wrong");
            return QString::number(row);
        }
    } rows;
    Report report;
    report.name = QStringLiteral("r");
    report.connection = QStringLiteral("c");
    // One place, so each row is a page of its own and row 150 is read while page 151 is made.
    report.places = {QPointF(10, 10)};
    // A text item: the rows are first read on the page threads.
    ReportItem text;
    text.kind = ItemKind::Text;
    text.column = QStringLiteral("BarCode");
    text.width = 60;
    text.height = 10;
    report.labelItems = {text};
    const LabelRenderer pages(report, &rows);
    const QString pdf = m_tmp->filePath(QStringLiteral("old.pdf"));
    writeFile(pdf, "the labels of yesterday");
    try {
        // The exception comes out of write as std::length_error, with its message intact.
        PdfWriter(pages).write(pdf, 1, pages.pageCount());
        QFAIL("no error");
    } catch (const std::length_error &e) {
        QCOMPARE(QByteArray(e.what()), QByteArray("row 150 went wrong"));
    }
    // The old file's bytes are untouched when writing fails.
    QCOMPARE(readAll(pdf), QByteArray("the labels of yesterday"));
}

void TestReport::cancelledStatusKeepsOldFile()
{
    writeFile(m_tmp->filePath(QStringLiteral("p.rav")), readAll(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")));
    JobWindow job(QStringLiteral("cdsEtiqcolheita"), QStringLiteral("RvdscColheita"), QStringLiteral("p.rav"));
    // 40 labels at 12 a page make 4 pages, so cancelling at the second status line stops before
    // the end.
    for (int i = 0; i < 40; ++i)
        job.table.appendTexts(u"LDN", u"ECP", QString::number(1000 + i), u"T", u"1", u"2026");
    const QString pdf = m_tmp->filePath(QStringLiteral("old.pdf"));
    writeFile(pdf, "the labels of yesterday");
    ScriptedReportDialogs dialogs;
    dialogs.outputAnswers = {ScriptedReportDialogs::pdfFile(pdf)};
    // The scripted status window answers Cancel at its second line.
    dialogs.cancelStatusAtLine = 2;
    job.run(); // abandoned quietly
    // No status line comes after the cancel.
    QCOMPARE(dialogs.statusLines.size(), 2);
    QCOMPARE(readAll(pdf), QByteArray("the labels of yesterday"));
}

void TestReport::ownerBlockedWhileGenerating()
{
    writeFile(m_tmp->filePath(QStringLiteral("p.rav")), readAll(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")));
    JobWindow job(QStringLiteral("cdsEtiqcolheita"), QStringLiteral("RvdscColheita"), QStringLiteral("p.rav"));
    job.table.appendTexts(u"LDN", u"ECP", u"1001", u"T", u"1", u"2026");

    ScriptedReportDialogs dialogs;
    QList<bool> enabled;
    // Called at each status line, so it records whether the window was enabled while pages were
    // being made.
    dialogs.onStatusLine = [&](const QString &) { enabled.append(job.window.isEnabled()); };
    // The second answer's folder does not exist, so the second run fails while writing.
    dialogs.outputAnswers = {ScriptedReportDialogs::pdfFile(m_tmp->filePath(QStringLiteral("x.pdf"))),
                             ScriptedReportDialogs::pdfFile(m_tmp->filePath(QStringLiteral("no/such/folder/x.pdf")))};
    job.run();
    // One record makes one page and one status line, with the window disabled at that time.
    QCOMPARE(enabled, QList<bool>{false});
    QVERIFY(job.window.isEnabled());
    // A failed run gives the window back too.
    QVERIFY_THROWS_EXCEPTION(AppError, job.run());
    QVERIFY(job.window.isEnabled());
}

void TestReport::emptyTableGivesOnePage()
{
    writeFile(m_tmp->filePath(QStringLiteral("p.rav")), readAll(projectsDir + QStringLiteral("/relatorio_lenzimatricial.rav")));
    JobWindow job(QStringLiteral("cdsEtiqMatricial"), QStringLiteral("RvDataSetConnMatricial"), QStringLiteral("p.rav"));
    ScriptedReportDialogs dialogs;
    dialogs.outputAnswers = {ScriptedReportDialogs::toPreview()};
    job.run();
    // A table with no records still gives one page.
    QCOMPARE(dialogs.previewPageCounts, QList<int>{1});
}

void TestReport::currentRecordKept()
{
    writeFile(m_tmp->filePath(QStringLiteral("p.rav")), readAll(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")));
    writeFile(m_tmp->filePath(QStringLiteral("plots.csv")), thirtyPlots());
    JobWindow job(QStringLiteral("cdsEtiqcolheita"), QStringLiteral("RvdscColheita"), QStringLiteral("p.rav"), 12);
    ImportaCSV(job.table, m_tmp->filePath(QStringLiteral("plots.csv")), false);
    job.job.order(LabelJob::Order::PageByPage);
    // The current record before the runs; it must be the same afterwards.
    job.table.setCurrentRecord(7);
    ScriptedReportDialogs dialogs;
    dialogs.outputAnswers = {ScriptedReportDialogs::toPreview(),
                             ScriptedReportDialogs::pdfFile(m_tmp->filePath(QStringLiteral("x.pdf")))};
    int painted = 0;
    // Paints every page, last first, so the renderer is asked for its pages out of order.
    dialogs.onPreview = [&](const LabelRenderer &pages) {
        // 210 x 297 pixels at 1000 dots a metre: one pixel per millimetre on an A4 page.
        QImage image(210, 297, QImage::Format_RGB32);
        image.setDotsPerMeterX(1000);
        image.setDotsPerMeterY(1000);
        PageDescription description;
        for (int p = pages.pageCount() - 1; p >= 0; --p) {
            pages.describePage(p, description);
            QPainter painter(&image);
            PagePainter::paint(painter, description);
            ++painted;
        }
    };
    job.run();
    job.run();
    // Only the first run previews: 30 labels at 12 a page make 3 painted pages.
    QCOMPARE(painted, 3);
    QCOMPARE(job.table.currentRecord(), 7);
    // The table keeps the page-by-page index after both runs.
    QCOMPARE(job.table.indexFieldNames(), pageByPageOrder);
}

void TestReport::outputDialogPresetAndCancel()
{
    ReportSettings settings = ReportSystem::stripsModelSettings();
    QString caption;
    bool previewChecked = false;
    // outputOptions blocks inside its modal dialog, so a timer that fires every 20 ms finds the
    // dialog and answers it.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        caption = dialog->windowTitle();
        auto *preview = dialog->findChild<QRadioButton *>(QStringLiteral("destPreview"));
        previewChecked = preview && preview->isChecked();
        // Reject is Cancel, so outputOptions returns no delivery.
        dialog->reject();
    });
    poll.start(20);
    const std::optional<Delivery> answer = ReportDialogs::current().outputOptions(settings, LabelCount{3, 1}, {});
    QVERIFY(!answer);
    QCOMPARE(caption, QStringLiteral("Opções de impressão"));
    // The strips settings preset the preview destination.
    QVERIFY(previewChecked);
}

void TestReport::outputDialogOffersEveryPage_data()
{
    QTest::addColumn<int>("first"); // 0: leave "All pages"
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("expectedLast");
    // All pages gives firstPage 1 and lastPage the int maximum; a range beyond 9999 must come back
    // as typed.
    QTest::newRow("all pages") << 0 << 0 << std::numeric_limits<int>::max();
    QTest::newRow("pages beyond 9999") << 10500 << 12000 << 12000;
}

void TestReport::outputDialogOffersEveryPage()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, expectedLast);
    bool allPreset = false;
    int lastOffered = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The timer stops at the first dialog it finds, so the dialog is answered once.
        poll.stop();
        allPreset = dialog->findChild<QRadioButton *>(QStringLiteral("allPages"))->isChecked();
        auto *firstPage = dialog->findChild<QSpinBox *>(QStringLiteral("firstPage"));
        auto *lastPage = dialog->findChild<QSpinBox *>(QStringLiteral("lastPage"));
        // The last-page field reaches the job's page count, 12000, which is above 9999.
        lastOffered = lastPage->maximum();
        if (first > 0) {
            dialog->findChild<QRadioButton *>(QStringLiteral("somePages"))->setChecked(true);
            firstPage->setValue(first);
            lastPage->setValue(last);
        }
        dialog->accept();
    });
    poll.start(20);
    const std::optional<Delivery> answer = ReportDialogs::current().outputOptions(ReportSettings(), LabelCount{12000, 1}, {});
    QVERIFY(answer);
    QVERIFY(allPreset);
    QCOMPARE(lastOffered, 12000);
    // first 0 means All pages, which answers page 1.
    QCOMPARE(answer->firstPage, std::max(1, first));
    QCOMPARE(answer->lastPage, expectedLast);
}

void TestReport::previewWindow()
{
    const HarvestLabels labels(25);
    ReportPreview preview(*labels.pages, ReportSettings(), {});
    QCOMPARE(preview.windowTitle(), QStringLiteral("Report Preview"));
    QCOMPARE(preview.size(), QSize(615, 450));
    QVERIFY(preview.isModal());
    QCOMPARE(preview.zoom(), 100);
    auto *pageLabel = preview.findChild<QLabel *>(QStringLiteral("pageLabel"));
    // 25 labels at 12 a page fill three pages with 12, 12 and 1 labels.
    QCOMPARE(pageLabel->text(), QStringLiteral("Page 1 of 3"));
    preview.findChild<QPushButton *>(QStringLiteral("lastPage"))->click();
    QCOMPARE(pageLabel->text(), QStringLiteral("Page 3 of 3"));
    preview.findChild<QPushButton *>(QStringLiteral("nextPage"))->click(); // stays on the last
    // currentPage is 0-based, so the last of three pages is 2.
    QCOMPARE(preview.currentPage(), 2);
    // 100 % is the page's real size on the screen, and the last page shows its one label.
    const QImage image = preview.pageImage();
    // At 100 % one millimetre is logicalDpiX / 25.4 pixels: at 96 dpi the 210 mm page is 794
    // pixels wide.
    QCOMPARE(image.width(), qRound(210 / 25.4 * preview.logicalDpiX()));
    int dark = 0;
    // The last page's one label must show in the top sixth of the page as more than 100 dark
    // pixels.
    for (int y = 0; y < image.height() / 6; ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    QVERIFY(dark > 100);
    preview.findChild<QPushButton *>(QStringLiteral("zoomIn"))->click();
    // Zoom In steps from 100 to 110.
    QCOMPARE(preview.zoom(), 110);
}

void TestReport::previewNavigation_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("page"); // 0-based, from page 2 of 4
    QTest::newRow("PgDn") << int(Qt::Key_PageDown) << 2;
    QTest::newRow("Right") << int(Qt::Key_Right) << 2;
    QTest::newRow("PgUp") << int(Qt::Key_PageUp) << 0;
    QTest::newRow("Left") << int(Qt::Key_Left) << 0;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << int(Qt::Key_End) << 3;
}

// The keys move through the pages wherever the focus is, the page itself included
// (which would otherwise scroll with them); the field goes to the page typed.
void TestReport::previewNavigation()
{
    QFETCH(int, key);
    QFETCH(int, page);
    // 40 labels at 12 a page make 4 pages.
    const HarvestLabels labels(40);
    ReportPreview preview(*labels.pages, ReportSettings(), {});
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto *goTo = preview.findChild<QSpinBox *>(QStringLiteral("goToPage"));
    QVERIFY(goTo);
    QCOMPARE(goTo->maximum(), 4);
    auto *scroll = preview.findChild<QScrollArea *>();
    QCOMPARE(preview.focusWidget(), scroll);
    // Each key goes to the scroll area that holds the page and then to the window; both must turn
    // the page, starting from index 1.
    for (QWidget *target : {static_cast<QWidget *>(scroll), static_cast<QWidget *>(&preview)}) {
        preview.showPage(1);
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(preview.currentPage(), page);
        // The field shows the page number counted from 1.
        QCOMPARE(goTo->value(), page + 1);
    }
    // The keys turned pages instead of scrolling the page.
    QCOMPARE(scroll->verticalScrollBar()->value(), 0);

    goTo->setFocus();
    goTo->selectAll();
    // Typing 3 and pressing Return goes to the third page, index 2.
    QTest::keyClicks(goTo, QStringLiteral("3"));
    QTest::keyClick(goTo, Qt::Key_Return);
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(preview.findChild<QLabel *>(QStringLiteral("pageLabel"))->text(), QStringLiteral("Page 3 of 4"));
}

// From "Page 9 of 11" to "Page 10 of 11", or from 90 % to 100 %, nothing on the bar moves.
void TestReport::previewToolbarKeepsItsPlaces()
{
    // 130 labels at 12 a page make 11 pages, so the page number gains a digit between pages 9 and
    // 10.
    const HarvestLabels labels(130);
    ReportPreview preview(*labels.pages, ReportSettings(), {});
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const auto places = [&] {
        QList<int> x;
        for (const QWidget *w : preview.findChildren<QWidget *>())
            if (w->parentWidget() == &preview && !qobject_cast<const QScrollArea *>(w))
                x << w->x();
        return x;
    };
    preview.showPage(8);
    preview.setZoom(90);
    // Lets the layouts settle before the positions are read.
    QCoreApplication::processEvents();
    const QList<int> before = places();
    // There must be at least 12 widgets on the bar.
    QVERIFY(before.size() >= 12);
    preview.showPage(9);
    preview.setZoom(100);
    QCoreApplication::processEvents();
    QCOMPARE(places(), before);
}

void TestReport::previewSavesAndPrints()
{
    const Report report = loadProjectFile(projectsDir + QStringLiteral("/relatorio_etiq_inicio.rav")).reportToRun();
    LabelTable table(QStringLiteral("cdsTempDados"));
    // 12 labels at 11 a page make 2 pages.
    for (int i = 0; i < 12; ++i)
        table.appendTexts(u"LDN", u"ECP", QString::number(1000 + i), u"T", u"1", u"2026");
    DataSetConnection connection;
    connection.setDataSet(&table);
    const LabelRenderer pages(report, &connection);
    const ReportSettings settings = ReportSystem::stripsModelSettings();
    // The preview's save and print buttons deliver through deliverReport, with the same pages and
    // settings.
    ReportPreview preview(pages, settings, [&](const Delivery &to) { deliverReport(pages, settings, to); });
    QCOMPARE(preview.windowTitle(), QStringLiteral("Modulo Gerador de Etiquetas"));

    ScriptedDialogs messages;
    ScriptedReportDialogs dialogs;
    const QString pdf = m_tmp->filePath(QStringLiteral("saved.pdf"));
    messages.fileAnswers = {pdf};
    // The file dialog answers with pdf, and writing it shows the status window once.
    preview.findChild<QPushButton *>(QStringLiteral("save"))->click();
    QCOMPARE(pdfPageCount(pdf), 2);
    QCOMPARE(dialogs.statusCaptions, QStringList{QStringLiteral("Modulo Gerador de Etiquetas-Status")});
    preview.findChild<QPushButton *>(QStringLiteral("save"))->click(); // file dialog cancelled
    QCOMPARE(dialogs.statusCaptions.size(), 1);
    QVERIFY(messages.errors().isEmpty());
    // A name without an extension gets ".pdf"; each file written is confirmed.
    messages.fileAnswers = {m_tmp->filePath(QStringLiteral("no-extension"))};
    preview.findChild<QPushButton *>(QStringLiteral("save"))->click();
    QCOMPARE(pdfPageCount(m_tmp->filePath(QStringLiteral("no-extension.pdf"))), 2);
    QCOMPARE(dialogs.writtenMessages,
             (QStringList{QStringLiteral("12 labels on 2 pages written to \"%1\".").arg(QDir::toNativeSeparators(pdf)),
                          QStringLiteral("12 labels on 2 pages written to \"%1\".")
                              .arg(QDir::toNativeSeparators(m_tmp->filePath(QStringLiteral("no-extension.pdf"))))}));

    // With a printer installed the Print button would print, so the check needs a machine with
    // none.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a printer is installed here");
    preview.findChild<QPushButton *>(QStringLiteral("print"))->click();
    QCOMPARE(messages.errors(), QStringList{QStringLiteral("No printer is available.")});
}

void TestReport::statusWindow()
{
    ReportSettings settings;
    ReportDialogs &real = ReportDialogs::current();
    // statusBegin opens the status window, which the search below finds by its object name.
    // statusLine returns true until the window is cancelled.
    real.statusBegin(settings);
    QVERIFY(real.statusLine(QStringLiteral("Generating page 1")));
    QWidget *status = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("StatusWindow") && w->isVisible())
            status = w;
    QVERIFY(status);
    QCOMPARE(status->windowTitle(), QStringLiteral("Report Status"));
    QCOMPARE(status->findChild<QLabel *>(QStringLiteral("statusLine"))->text(), QStringLiteral("Generating page 1"));
    // Clicking the window's button makes the next statusLine return false.
    status->findChild<QPushButton *>()->click();
    QVERIFY(!real.statusLine(QStringLiteral("Generating page 2")));
    real.statusEnd();
    // After statusEnd no top-level widget is named StatusWindow, visible or not.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != QLatin1String("StatusWindow"));
}

void TestReport::batch_data()
{
    QTest::addColumn<QStringList>("arguments"); // {in} = the CSV, {out} = the PDF
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");        // stdout on success, part of stderr on failure
    QTest::addColumn<int>("pages");
    QTest::newRow("harvest by page") << QStringList{"--model", "harvest", "--order", "pages", "--out", "{out}", "{in}"}
                                     << 0 << "30 labels on 3 pages written to {out}\n" << 3;
    QTest::newRow("strips") << QStringList{"--model", "strips", "--out", "{out}", "{in}"}
                            << 0 << "30 labels on 3 pages written to {out}\n" << 3;
    // With the heading row in the CSV the matrix model still makes 30 labels, one per page, and
    // its message gives no page count.
    QTest::newRow("matrix skips the heading") << QStringList{"--model", "matrix", "--out", "{out}", "{in}"}
                                              << 0 << "30 labels written to {out}\n" << 30;
    // pages 0 means no file is written; -1 marks a row where the run fails.
    QTest::newRow("version") << QStringList{"--version"} << 0 << "mirant-batch " FIELDTRIALS_VERSION "\n" << 0;
    QTest::newRow("missing input") << QStringList{"--model", "strips", "--out", "{out}", "nothing.csv"}
                                   << 1 << "mirant-batch: Cannot open file \"" << -1;
    QTest::newRow("missing project")
        << QStringList{"--model", "strips", "--project", "none.rav", "--out", "{out}", "{in}"}
        << 1 << "mirant-batch: The following reporting project does not exist:\n\"" << -1;
    QTest::newRow("project of another window")
        << QStringList{"--model", "strips", "--project", projectsDir + "/relatorio_etiqcolheita.rav", "--out", "{out}", "{in}"}
        << 1 << "dataset connection \"RvdscColheita\", which does not exist." << -1;
    // {out} does not exist as a folder, so x.pdf cannot be created inside it.
    QTest::newRow("output not writable")
        << QStringList{"--model", "harvest", "--out", "{out}/x.pdf", "{in}"} << 1 << "mirant-batch: Cannot create file \"" << -1;
    // Exit code 2 is for bad arguments and 1 for a failed run.
    QTest::newRow("unknown model") << QStringList{"--model", "laser", "--out", "{out}", "{in}"} << 2 << "--model" << -1;
    QTest::newRow("matrix by page") << QStringList{"--model", "matrix", "--order", "pages", "--out", "{out}", "{in}"}
                                    << 2 << "alphabetically only" << -1;
    QTest::newRow("no output") << QStringList{"--model", "strips", "{in}"} << 2 << "--out" << -1;
}

void TestReport::batch()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(int, pages);
    const QString in = m_tmp->filePath(QStringLiteral("plots.csv"));
    const QString out = m_tmp->filePath(QStringLiteral("labels.pdf"));
    // Only the matrix-heading row writes the heading line.
    writeFile(in, thirtyPlots(QTest::currentDataTag() == QLatin1String("matrix skips the heading")));
    QFile::remove(out);
    // {in} and {out} become the temporary paths in every argument and in the expected output.
    for (QString &a : arguments)
        a.replace(QLatin1String("{in}"), in).replace(QLatin1String("{out}"), out);
    // Line breaks in the expected text become lineEnd, the line ending the program writes here.
    output.replace(QLatin1String("{out}"), out).replace(QLatin1String("\n"), lineEnd);

    QProcess batch;
    batch.start(batchProgram, arguments);
    QVERIFY(batch.waitForFinished(120000));
    QCOMPARE(batch.exitStatus(), QProcess::NormalExit);
    QCOMPARE(batch.exitCode(), exitCode);
    if (exitCode == 0) {
        QCOMPARE(QString::fromLocal8Bit(batch.readAllStandardOutput()), output);
        // pages 0, the version row, expects no file at all.
        if (pages > 0)
            QCOMPARE(pdfPageCount(out), pages);
        else
            QVERIFY(!QFile::exists(out));
    } else {
        // A failing run writes only to standard error, leaves standard output empty and writes no
        // file.
        const QString error = QString::fromLocal8Bit(batch.readAllStandardError());
        QVERIFY2(error.contains(output), qPrintable(error));
        QVERIFY(batch.readAllStandardOutput().isEmpty());
        QVERIFY(!QFile::exists(out));
    }
}

// One small label per page: 10,001 labels make 10,001 pages, and every one is written.
void TestReport::batchBeyondPage9999()
{
    // A 30 x 10 mm page that is its own label, with one text item showing the plot.
    const QString project = m_tmp->filePath(QStringLiteral("tiny.rav"));
    writeFile(project, R"({"format": "mirant-report-project", "reports": [{
        "connection": "RvdscColheita",
        "page": {"width": 30, "height": 10, "margins": {"left": 0, "top": 0, "right": 0, "bottom": 0}},
        "label": {"width": 30, "height": 10}, "places": [{"x": 0, "y": 0}],
        "labelItems": [{"type": "text", "column": "Parcela", "x": 1, "y": 1, "width": 28, "height": 8}]}]})");
    QByteArray csv;
    // 10000 to 20000 inclusive gives 10,001 plots, one page each.
    for (int plot = 10000; plot <= 20000; ++plot)
        csv += "LDN;ECP;" + QByteArray::number(plot) + ";T;1;2026\n";
    const QString in = m_tmp->filePath(QStringLiteral("plots.csv"));
    writeFile(in, csv);
    const QString out = m_tmp->filePath(QStringLiteral("labels.pdf"));

    QProcess batch;
    batch.start(batchProgram, {QStringLiteral("--model"), QStringLiteral("harvest"),
                                                QStringLiteral("--project"), project,
                                                QStringLiteral("--out"), out, in});
    // Four minutes to make ten thousand pages.
    QVERIFY(batch.waitForFinished(240000));
    QVERIFY2(batch.exitCode() == 0, batch.readAllStandardError().constData());
    QCOMPARE(QString::fromLocal8Bit(batch.readAllStandardOutput()),
             QStringLiteral("10001 labels written to %1").arg(out) + lineEnd);
    QCOMPARE(pdfPageCount(out), 10001);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        FAIL_MISSING_TOOL("pdftotext is missing (Debian package poppler-utils)");
    // Pages are made in parallel but written in order.
    const QStringList plots = pdfText(out).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // One word per page, the plot number, read in page order.
    QCOMPARE(plots.size(), 10001);
    for (int i = 0; i < plots.size(); ++i)
        QCOMPARE(plots[i], QString::number(10000 + i));
}

// One rule on every medium: paper at the module's size, a head in its whole dots.
void TestReport::printabilityOverTheMedia_data()
{
    QTest::addColumn<int>("dpi"); // 0: paper
    QTest::addColumn<double>("mm");
    QTest::addColumn<int>("dots");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("described");
    using V = Printability::Verdict;
    // On paper the module is described at 600 dpi: 0.233 x 600 / 25.4 = 5.50 dots. From 0.19 mm a
    // module is sound, from 0.13 mm doubtful, and below that unprintable, as the rows for 0.13 and
    // 0.128 show.
    QTest::newRow("paper 0.233") << 0 << 0.233 << 0 << int(V::Sound) << "0.233 mm = 5.5 dots at 600 dpi";
    QTest::newRow("paper 0.19") << 0 << 0.19 << 0 << int(V::Sound) << "0.190 mm = 4.5 dots at 600 dpi";
    QTest::newRow("paper 0.148") << 0 << 0.148 << 0 << int(V::Doubtful) << "0.148 mm = 3.5 dots at 600 dpi";
    QTest::newRow("paper 0.13") << 0 << 0.13 << 0 << int(V::Doubtful) << "0.130 mm = 3.1 dots at 600 dpi";
    QTest::newRow("paper 0.128") << 0 << 0.128 << 0 << int(V::Unprintable) << "0.128 mm = 3.0 dots at 600 dpi";
    // A head prints whole dots. At 203 dpi a dot is 25.4 / 203 = 0.125 mm, so 0.07 mm fits no dot,
    // 1 dot falls under 0.13 mm, and 2 dots (0.25 mm) are sound.
    QTest::newRow("203, none fits") << 203 << 0.07 << 0 << int(V::Unprintable) << "0.070 mm, under 1 dot at 203 dpi";
    QTest::newRow("203, 1 dot") << 203 << 0.125 << 1 << int(V::Unprintable) << "0.125 mm = 1 dot at 203 dpi";
    QTest::newRow("203, 2 dots") << 203 << 0.25 << 2 << int(V::Sound) << "0.250 mm = 2 dots at 203 dpi";
    QTest::newRow("300, 1 dot") << 300 << 1 / 12.0 << 1 << int(V::Unprintable) << "0.083 mm = 1 dot at 300 dpi";
    // At 300 dpi a dot is 1/12 mm: 2 dots (0.167 mm) lie between 0.13 and 0.19, which is doubtful.
    QTest::newRow("300, 2 dots") << 300 << 2 / 12.0 << 2 << int(V::Doubtful) << "0.167 mm = 2 dots at 300 dpi";
    QTest::newRow("300, 3 dots") << 300 << 0.25 << 3 << int(V::Sound) << "0.250 mm = 3 dots at 300 dpi";
    // At 600 dpi, 3 dots (0.125 mm) fall under 0.13, while 5 dots (0.208 mm) pass 0.19.
    QTest::newRow("600, 3 dots") << 600 << 0.125 << 3 << int(V::Unprintable) << "0.125 mm = 3 dots at 600 dpi";
    QTest::newRow("600, 4 dots") << 600 << 4 / 24.0 << 4 << int(V::Doubtful) << "0.167 mm = 4 dots at 600 dpi";
    QTest::newRow("600, 5 dots") << 600 << 5 / 24.0 << 5 << int(V::Sound) << "0.208 mm = 5 dots at 600 dpi";
}

void TestReport::printabilityOverTheMedia()
{
    QFETCH(int, dpi);
    QFETCH(double, mm);
    QFETCH(int, dots);
    QFETCH(int, verdict);
    QFETCH(QString, described);
    // dpi 0 picks paper; any other value picks a thermal head of that resolution.
    const Printability rule(dpi ? PrintMedium::thermal(dpi) : PrintMedium::paper());
    const PrintedModule module{mm, dots};
    QCOMPARE(int(rule.judge(module)), verdict);
    QCOMPARE(rule.describe(module), described);
    // The stop and the warning name the module as described, and the limit broken.
    if (verdict == int(Printability::Verdict::Unprintable)) {
        const QString stop = rule.unprintable(QStringLiteral("The symbol"), module);
        QVERIFY2(stop.startsWith(QStringLiteral("The symbol: modules of ") + described + QStringLiteral(", under 0.13 mm")),
                 qPrintable(stop));
        // Only the 203 and 300 dpi heads suggest a higher resolution; the 600 dpi head and paper
        // do not.
        QCOMPARE(stop.contains(QStringLiteral("higher resolution")), dpi == 203 || dpi == 300);
    }
    // A doubtful module gets the warning that names the 0.19 mm limit.
    if (verdict == int(Printability::Verdict::Doubtful))
        QVERIFY(rule.doubtful(QStringLiteral("The symbol"), module)
                    .startsWith(QStringLiteral("The symbol: modules of ") + described + QStringLiteral(", under 0.19 mm")));
}

// A head prints Code 128 at the widest whole-dot module its box takes: a code
// laid out at 0.233 mm on paper fits 39 mm in 1 dot at 203 dpi, 2 at 300 and 5
// at 600; QR Code and Data Matrix keep no more than their laid-out module.
void TestReport::printedModuleOnAHead_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<double>("layoutModule");
    QTest::addColumn<double>("boxWidth");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("dots");
    const int code128 = int(Symbology::Code128), qr = int(Symbology::Qr);
    // 39 mm over 167 modules leaves about 0.234 mm a module. A dot is about 0.125 mm at 203 dpi,
    // 0.085 mm at 300 and 0.042 mm at 600, so 1, 2 and 5 whole dots fit.
    QTest::newRow("Code 128, 203 dpi") << code128 << 0.233 << 39.0 << 203 << 1;
    QTest::newRow("Code 128, 300 dpi") << code128 << 0.233 << 39.0 << 300 << 2;
    QTest::newRow("Code 128, 600 dpi") << code128 << 0.233 << 39.0 << 600 << 5;
    QTest::newRow("Code 128 in a wide box") << code128 << 0.5 << 120.0 << 203 << 4;
    // 15 mm over 167 modules is about 0.09 mm, less than one 203 dpi dot, so 0 dots.
    QTest::newRow("Code 128, not 1 dot") << code128 << 0.1 << 15.0 << 203 << 0;
    QTest::newRow("QR, 203 dpi") << qr << 0.5 << 20.0 << 203 << 4;
    QTest::newRow("QR, fine") << qr << 0.1 << 20.0 << 203 << 1;
}

void TestReport::printedModuleOnAHead()
{
    QFETCH(int, symbology);
    QFETCH(double, layoutModule);
    QFETCH(double, boxWidth);
    QFETCH(int, dpi);
    QFETCH(int, dots);
    const Printability rule(PrintMedium::thermal(dpi));
    // 167 modules: a 23-character plot code.
    const PrintedModule module = rule.module(Symbology(symbology), layoutModule, 167, boxWidth, QuietRoom{});
    QCOMPARE(module.dots, dots);
    if (dots > 0)
        QCOMPARE(module.mm, double(dots) / PrintMedium::thermal(dpi).dotsPerMm());
    // Paper takes the laid-out module as it is.
    QCOMPARE(Printability(PrintMedium::paper()).module(Symbology(symbology), layoutModule, 167, boxWidth, {}).mm,
             layoutModule);
}

// QTEST_MAIN makes a QApplication, which the previews, dialogs and widgets above need.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
