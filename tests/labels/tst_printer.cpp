#include "DataSetConnection.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "ReportModel.h"
#include "PageChoice.h"
#include "ReportOutput.h"
#include "ReportSystem.h"
#include "ScriptedReportDialogs.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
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
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s*([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption)
                          .match(text);
    result.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return result;
}

// 30 plots, 1001 and on, as a shipped project lays them out.
struct Plots
{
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
    void print(QPrinter &printer, const QString &pdf, const ReportSettings &settings, const OutputOptions &options) const
    {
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
    return millimetres * 72.0 / 25.4;
}

} // namespace

// What a print queue receives from a print run, read back from a PDF-writing printer.
class PrinterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo is needed");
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
        OutputOptions options;
        options.destination = ReportSettings::Destination::Printer;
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
        QCOMPARE(dialogs.statusLines.last(), QStringLiteral("Printing page %1").arg(pages));

        // The paper: every page, the project's size in the orientation it asks for.
        const PdfInfo info = pdfInfo(pdf);
        QCOMPARE(info.title, QStringLiteral("Rave Report"));
        QCOMPARE(info.pages, pages);
        const QSizeF expected = points(pageMm);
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
        QCOMPARE(PageChoice::of(printer, true).pages(3), (QList<int>{1, 2, 3}));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2,5")));
        printer.setPageOrder(QPrinter::LastPageFirst);
        QCOMPARE(PageChoice::of(printer, true).pages(6), (QList<int>{5, 2}));
    }

    // Pages "3,1" print sheet 3, then sheet 1, and nothing else.
    void chosenPagesPrintInTheirOrder()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is needed");
        const Plots plots(QStringLiteral("relatorio_etiqcolheita.rav"));
        OutputOptions options;
        options.destination = ReportSettings::Destination::Printer;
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
