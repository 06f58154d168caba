/*
 * Prints shipped projects through printReport into a QPrinter that writes PDF, then reads what a
 * queue would receive back with the poppler tools: title and page size from pdfinfo, text per page
 * from pdftotext, and the first page's inked area from pdftoppm. The Plots fixture loads one
 * project, fills 30 plots and keeps the renderer that every print goes through. Other tests check
 * PrinterOffsets saved under QSettings and the pages PageChoice picks from ranges, odd or even
 * sets and reverse order. initTestCase redirects QSettings before any test reads an offset.
 */
#include "DataSetConnection.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "MissingTool.h"
#include "ReportModel.h"
#include "PageChoice.h"
#include "PrinterOffsets.h"
#include "ReportOutput.h"
#include "ReportSystem.h"
#include "ScriptedReportDialogs.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString projectsDir = QStringLiteral(PROJECTS_DIR);

// What pdfinfo reads from a PDF: its title, page count and first page's size in points.
struct PdfInfo
{
    QString title;
    int pages = 0;
    QSizeF pageSize;
};

// Each field is taken from pdfinfo's text with a line-anchored regex. A field that is absent
// leaves an empty title, zero pages or a zero size, which the tests' comparisons then reject.
PdfInfo pdfInfo(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    PdfInfo result;
    result.title = QRegularExpression(QStringLiteral("^Title:\\s*(.*)$"), QRegularExpression::MultilineOption)
                       .match(text)
                       .captured(1)
                       .trimmed();
    result.pages = QRegularExpression(QStringLiteral("^Pages:\\s*(\\d+)"), QRegularExpression::MultilineOption)
                       .match(text)
                       .captured(1)
                       .toInt();
    // Only the "Page size" line is parsed, and pdfinfo prints it for the first page.
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s*([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption)
                          .match(text);
    result.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return result;
}

// 30 plots, 1001 and on, as a shipped project lays them out.
struct Plots
{
    // landscape overrides the project's own orientation. The renderer is held in an optional so
    // that it is built only after the connection points at the filled table.
    Plots(const QString &project, bool landscape = false)
        : report(loadProjectFile(projectsDir + u'/' + project).reportToRun())
    {
        report.page.landscape = landscape;
        for (int i = 0; i < 30; ++i)
            table.appendTexts(u"SLV", u"MLT", QString::number(1001 + i), u"TRAT-A", u"1", u"2016");
        connection.setDataSet(&table);
        renderer.emplace(report, &connection);
    }
    // Prints through printer, which writes what a queue would receive into pdf.
    void print(QPrinter &printer, const QString &pdf, const ReportSettings &settings, const Delivery &options) const
    {
        // The PDF format with a file name turns the QPrinter into a file that receives the pages a
        // queue would get.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printReport(printer, *renderer, settings, options);
    }
    Report report;
    LabelTable table{QStringLiteral("cds")};
    DataSetConnection connection;
    std::optional<LabelRenderer> renderer;
};

QString pdfPageText(const QString &path, int page)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {"-f", QString::number(page), "-l", QString::number(page), path, "-"});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

QSizeF points(QSizeF millimetres)
{
    // 72 points to the inch over 25.4 mm, so A4's 210 x 297 mm is about 595.3 x 841.9 pt.
    return millimetres * 72.0 / 25.4;
}

// The box of everything drawn on a PDF's first page, in pixels at 100 dpi.
QRect inkOfFirstPage(const QString &pdf)
{
    QProcess raster;
    // -singlefile writes page 1 to the PDF's path with ".png" added, which is the name read back
    // below. A rasterizing failure returns an empty rectangle.
    raster.start(QStringLiteral("pdftoppm"), {"-r", "100", "-gray", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, pdf});
    if (!raster.waitForFinished(60000) || raster.exitCode() != 0)
        return {};
    const QImage page = QImage(pdf + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    QRect ink;
    // Any pixel darker than mid-grey counts as ink; the union of those one-pixel rectangles is the
    // box around everything drawn.
    for (int y = 0; y < page.height(); ++y) {
        const uchar *row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x)
            if (row[x] < 128)
                ink |= QRect(x, y, 1, 1);
    }
    return ink;
}

} // namespace

// What a print queue receives from a print run, read back from a PDF-writing printer.
class PrinterTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            FAIL_MISSING_TOOL("pdfinfo is missing (Debian package poppler-utils)");
        // The user's own printer offsets stay out of the tests.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    }

    void printerOffsetMovesPrintedPagesOnly_data()
    {
        QTest::addColumn<QPointF>("offset"); // mm
        QTest::newRow("right and down") << QPointF(4, 3);
        QTest::newRow("left and down") << QPointF(-2.5, 1.5);
        QTest::newRow("up") << QPointF(0, -6);
    }

    // The printer path moves every page by the printer's offset; a PDF file of the
    // same options is where the layout puts it.
    void printerOffsetMovesPrintedPagesOnly()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            FAIL_MISSING_TOOL("pdftoppm is missing (Debian package poppler-utils)");
        QFETCH(QPointF, offset);
        const Plots plots(QStringLiteral("relatorio_etiqcolheita.rav"));
        QTemporaryDir dir;
        ScriptedReportDialogs dialogs;
        Delivery options;
        options.kind = Delivery::Kind::Printer;
        const QString unmoved = dir.filePath(QStringLiteral("unmoved.pdf"));
        // A run with no offset is the reference that the moved run and the PDF file run are
        // measured against.
        QPrinter first(QPrinter::HighResolution);
        plots.print(first, unmoved, ReportSettings(), options);

        options.printerOffset = offset;
        const QString moved = dir.filePath(QStringLiteral("moved.pdf"));
        QPrinter second(QPrinter::HighResolution);
        plots.print(second, moved, ReportSettings(), options);

        options.kind = Delivery::Kind::PdfFile;
        options.fileName = dir.filePath(QStringLiteral("file.pdf"));
        fileReport(*plots.renderer, ReportSettings(), options);

        const QRect before = inkOfFirstPage(unmoved);
        const QRect after = inkOfFirstPage(moved);
        const QRect file = inkOfFirstPage(options.fileName);
        QVERIFY(!before.isEmpty());
        // The offset in millimetres becomes pixels at 100 dpi: (4, 3) mm is about (157.5, 118.1)
        // px, checked to within 1.5 px.
        const QPointF expected = offset * 100 / 25.4;
        const QPoint shift = after.topLeft() - before.topLeft();
        QVERIFY2(qAbs(shift.x() - expected.x()) <= 1.5 && qAbs(shift.y() - expected.y()) <= 1.5,
                 qPrintable(QStringLiteral("moved by %1, %2 px").arg(shift.x()).arg(shift.y())));
        // The size of the inked box must not change, so the offset moves the page and does not
        // scale it.
        QVERIFY(qAbs(after.width() - before.width()) <= 1 && qAbs(after.height() - before.height()) <= 1);
        // The PDF file path keeps the layout's own position even with printerOffset set on the
        // options.
        QVERIFY2((file.topLeft() - before.topLeft()).manhattanLength() <= 1 && qAbs(file.width() - before.width()) <= 1
                     && qAbs(file.height() - before.height()) <= 1,
                 qPrintable(QStringLiteral("file ink at %1, %2").arg(file.x()).arg(file.y())));
    }

    // Set once per printer, found again by a later run under the same name only;
    // names with the separators of shared printers and paths stay apart.
    void printerOffsetsAreKeptPerPrinter()
    {
        // In C++ this literal reads \\station\labels, a shared printer's name. It must not collide
        // with "station/labels", a path-like name.
        const QString shared = QStringLiteral("\\\\station\\labels");
        {
            // The scope ends this instance before another one reads, so the values must come back
            // from the settings and not from memory.
            PrinterOffsets offsets;
            offsets.set(QStringLiteral("labels"), QPointF(1.5, -0.5));
            offsets.set(shared, QPointF(-2, 3));
            offsets.set(QStringLiteral("station/labels"), QPointF(0.5, 0));
        }
        PrinterOffsets later;
        QCOMPARE(later.of(QStringLiteral("labels")), QPointF(1.5, -0.5));
        QCOMPARE(later.of(shared), QPointF(-2, 3));
        QCOMPARE(later.of(QStringLiteral("station/labels")), QPointF(0.5, 0));
        // Names are matched exactly: other letter case, or part of a name, gives no offset.
        QCOMPARE(later.of(QStringLiteral("Labels")), QPointF());
        QCOMPARE(later.of(QStringLiteral("station")), QPointF());
        // Back to none: the printer leaves the settings.
        later.set(QStringLiteral("labels"), QPointF());
        QCOMPARE(PrinterOffsets().of(QStringLiteral("labels")), QPointF());
        const QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fieldtrials"), QStringLiteral("mirant"));
        QCOMPARE(file.allKeys().size(), 2);
    }

    void printRun_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("stripsEngine");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<int>("pages");
        // 30 plots: 11 strips, 12 harvest labels or one matrix label a page.
        QTest::newRow("strips, the window's engine") << "relatorio_etiq_inicio.rav" << false << true << 1 << false
                                                     << QSizeF(210, 297) << 3;
        QTest::newRow("harvest, copies collated") << "relatorio_etiqcolheita.rav" << false << false << 3 << true
                                                  << QSizeF(210, 297) << 3;
        QTest::newRow("matrix stock") << "relatorio_lenzimatricial.rav" << false << false << 2 << false
                                      << QSizeF(110, 38.1) << 30;
        QTest::newRow("landscape page, portrait engine") << "relatorio_etiq_inicio.rav" << true << true << 1 << false
                                                         << QSizeF(297, 210) << 3;
    }

    void printRun()
    {
        QFETCH(QString, project);
        QFETCH(bool, landscape);
        QFETCH(bool, stripsEngine);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QSizeF, pageMm);
        QFETCH(int, pages);

        const Plots plots(project, landscape);

        const ReportSettings settings = stripsEngine ? ReportSystem::stripsModelSettings() : ReportSettings();
        Delivery options;
        options.kind = Delivery::Kind::Printer;
        options.copies = copies;
        options.collate = collate;

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("queue.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        ScriptedReportDialogs dialogs;
        plots.print(printer, pdf, settings, options);

        // The job as the queue lists it, and how many of it.
        QCOMPARE(printer.docName(), QStringLiteral("Rave Report"));
        QCOMPARE(printer.copyCount(), copies);
        QCOMPARE(printer.collateCopies(), collate);
        QCOMPARE(dialogs.statusCaptions, QStringList{settings.TitleStatus});
        QCOMPARE(dialogs.statusLines.size(), pages);
        // One status line per printed page, the last naming the final page number.
        QCOMPARE(dialogs.statusLines.last(), QStringLiteral("Printing page %1").arg(pages));

        // The paper: every page, the project's size in the orientation it asks for.
        const PdfInfo info = pdfInfo(pdf);
        QCOMPARE(info.title, QStringLiteral("Rave Report"));
        QCOMPARE(info.pages, pages);
        const QSizeF expected = points(pageMm);
        // A tolerance under one point covers pdfinfo's rounding of the size in millimetres
        // converted to points.
        QVERIFY2(qAbs(info.pageSize.width() - expected.width()) < 1
                     && qAbs(info.pageSize.height() - expected.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2 pts").arg(info.pageSize.width()).arg(info.pageSize.height())));
    }

    void pageChoice_data()
    {
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<int>("set");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("pages");
        const int all = int(PageChoice::Set::All), odd = int(PageChoice::Set::Odd), even = int(PageChoice::Set::Even);
        // count is the document's page total. Ranges past it are cut, so "3-99" over 4 pages gives
        // 3 and 4. Odd pages of "2,5,7-9" are 5, 7 and 9, printed reversed as 9, 7, 5.
        QTest::newRow("every page") << "" << all << false << 4 << QList<int>{1, 2, 3, 4};
        QTest::newRow("a list skips pages") << "2,5" << all << false << 6 << QList<int>{2, 5};
        QTest::newRow("odd pages, reversed") << "" << odd << true << 4 << QList<int>{3, 1};
        QTest::newRow("even pages of a range") << "2-6" << even << false << 10 << QList<int>{2, 4, 6};
        QTest::newRow("a range past the end") << "3-99" << all << false << 4 << QList<int>{3, 4};
        QTest::newRow("odd pages of a list, reversed") << "2,5,7-9" << odd << true << 9 << QList<int>{9, 7, 5};
    }

    void pageChoice()
    {
        QFETCH(QString, ranges);
        QFETCH(int, set);
        QFETCH(bool, reverse);
        QFETCH(int, count);
        QFETCH(QList<int>, pages);
        const PageChoice choice{QPageRanges::fromString(ranges), PageChoice::Set(set), reverse};
        QCOMPARE(choice.pages(count), pages);
    }

    // What the print dialog leaves on the printer: its list and Reverse.
    void pageChoiceOfADialogsPrinter()
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A printer left at its defaults prints every page in order.
        QCOMPARE(PageChoice::of(printer, true).pages(3), (QList<int>{1, 2, 3}));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2,5")));
        printer.setPageOrder(QPrinter::LastPageFirst);
        // A page range "2,5" with last page first gives 5 then 2.
        QCOMPARE(PageChoice::of(printer, true).pages(6), (QList<int>{5, 2}));
    }

    // Pages "3,1" print sheet 3, then sheet 1, and nothing else.
    void chosenPagesPrintInTheirOrder()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            FAIL_MISSING_TOOL("pdftotext is missing (Debian package poppler-utils)");
        const Plots plots(QStringLiteral("relatorio_etiqcolheita.rav"));
        Delivery options;
        options.kind = Delivery::Kind::Printer;
        // With 12 labels a page, page 3 holds plots 1025 to 1030, so the PDF's first sheet must
        // show 1030 and not 1001, and its second sheet must be page 1.
        options.pages = {3, 1};

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("queue.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        ScriptedReportDialogs dialogs;
        plots.print(printer, pdf, ReportSettings(), options);
        QCOMPARE(dialogs.statusLines, (QStringList{"Printing page 3", "Printing page 1"}));
        QCOMPARE(pdfInfo(pdf).pages, 2);
        QVERIFY2(pdfPageText(pdf, 1).contains(QStringLiteral("1030")), qPrintable(pdfPageText(pdf, 1)));
        QVERIFY(!pdfPageText(pdf, 1).contains(QStringLiteral("1001")));
        QVERIFY2(pdfPageText(pdf, 2).contains(QStringLiteral("1001")), qPrintable(pdfPageText(pdf, 2)));
    }
};

QTEST_MAIN(PrinterTest)
#include "tst_printer.moc"
