#include "DataSetConnection.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "ReportModel.h"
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

        Report report = loadProjectFile(projectsDir + u'/' + project).reportToRun();
        report.page.landscape = landscape;
        LabelTable table(QStringLiteral("cds"));
        for (int i = 0; i < 30; ++i)
            table.appendTexts(u"SLV", u"MLT", QString::number(1001 + i), u"TRAT-A", u"1", u"2016");
        DataSetConnection connection;
        connection.setDataSet(&table);
        const LabelRenderer renderer(report, &connection);

        const ReportSettings settings = stripsEngine ? ReportSystem::stripsModelSettings() : ReportSettings();
        OutputOptions options;
        options.destination = ReportSettings::Destination::Printer;
        options.copies = copies;
        options.collate = collate;

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("queue.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ScriptedReportDialogs dialogs;
        printReport(printer, renderer, settings, options);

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
};

QTEST_MAIN(PrinterTest)
#include "tst_printer.moc"
