// Printing to a real CUPS queue: what the printer receives after Cancel, and
// which pages, in which order, the preview's print dialog sends.
#include "DataSetConnection.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "PrintQueue.h"
#include "ReportModel.h"
#include "ReportOutput.h"
#include "ReportPreview.h"
#include "ScriptedReportDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString projectsDir = QStringLiteral(PROJECTS_DIR);

// pdftotext of each page of a PDF given as bytes.
QStringList pageTexts(const QByteArray &pdf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("job.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QStringList pages;
    for (int page = 1;; ++page) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {"-f", QString::number(page), "-l", QString::number(page), file.fileName(), "-"});
        if (!text.waitForFinished() || text.exitCode() != 0)
            return pages;
        pages << QString::fromUtf8(text.readAllStandardOutput());
    }
}

// The first plot of each page, as the harvest model lays 12 to a page.
QList<int> firstPlots(const QStringList &pages)
{
    QList<int> plots;
    for (const QString &text : pages) {
        int first = 0;
        for (int plot = 1001; plot <= 1060 && !first; ++plot)
            if (text.contains(QString::number(plot)))
                first = plot;
        plots << first;
    }
    return plots;
}

} // namespace

class PrintQueueTest : public QObject
{
    Q_OBJECT

    PrintQueue m_queue;
    LabelTable m_table{QStringLiteral("cdsEtiqcolheita")};
    DataSetConnection m_connection;
    Report m_report;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is needed");
        const QString why = m_queue.start();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(QPrinterInfo::availablePrinterNames().contains(m_queue.name()));
        m_report = loadProjectFile(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")).reportToRun();
        for (int i = 0; i < 60; ++i) // five pages
            m_table.appendTexts(u"LDN", u"ECP", QString::number(1001 + i), u"T", u"1", u"2026");
        m_connection.setDataSet(&m_table);
    }

    // Cancel at page 3 sends nothing; the next, whole run arrives alone and whole.
    void cancelSendsNothing()
    {
        const LabelRenderer pages(m_report, &m_connection);
        OutputOptions options;
        options.destination = ReportSettings::Destination::Printer;
        options.printerName = m_queue.name();
        const int before = int(m_queue.jobs().size());
        ScriptedReportDialogs dialogs;
        dialogs.cancelStatusAtLine = 3;
        printReport(pages, ReportSettings(), options);
        QCOMPARE(dialogs.statusLines.size(), 3);

        dialogs.cancelStatusAtLine = 0;
        printReport(pages, ReportSettings(), options);
        QVERIFY(m_queue.waitForJobs(before + 1));
        QTest::qWait(2000); // time for a stray job to come after it
        QCOMPARE(m_queue.jobs().size(), before + 1);
        QCOMPARE(firstPlots(pageTexts(m_queue.jobs().last())), (QList<int>{1001, 1013, 1025, 1037, 1049}));
    }

    void previewPrintsWhatTheDialogChose_data()
    {
        QTest::addColumn<QString>("list"); // empty: all pages
        QTest::addColumn<int>("pageSet");  // the combo's row: all, odd, even
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QList<int>>("plots");
        QTest::newRow("pages 2,5") << "2,5" << 0 << false << QList<int>{1013, 1049};
        QTest::newRow("odd pages, reversed") << "" << 1 << true << QList<int>{1049, 1025, 1001};
        QTest::newRow("even pages of 2-5") << "2-5" << 2 << false << QList<int>{1013, 1037};
    }

    void previewPrintsWhatTheDialogChose()
    {
        QFETCH(QString, list);
        QFETCH(int, pageSet);
        QFETCH(bool, reverse);
        QFETCH(QList<int>, plots);
        const LabelRenderer pages(m_report, &m_connection);
        ReportPreview preview(pages, ReportSettings());
        ScriptedReportDialogs dialogs;
        bool answered = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            if (printers)
                printers->setCurrentIndex(printers->findText(m_queue.name()));
            if (!list.isEmpty()) {
                dialog->findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"))->setChecked(true);
                dialog->findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"))->setText(list);
            }
            dialog->findChild<QComboBox *>(QStringLiteral("pageSetCombo"))->setCurrentIndex(pageSet);
            dialog->findChild<QCheckBox *>(QStringLiteral("reverse"))->setChecked(reverse);
            answered = true;
            dialog->accept();
        });
        poll.start(20);
        const int before = int(m_queue.jobs().size());
        preview.findChild<QPushButton *>(QStringLiteral("print"))->click();
        QVERIFY(answered);
        QVERIFY(m_queue.waitForJobs(before + 1));
        QCOMPARE(firstPlots(pageTexts(m_queue.jobs().last())), plots);
    }
};

QTEST_MAIN(PrintQueueTest)
#include "tst_print_queue.moc"
