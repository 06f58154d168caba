// Printing to a real CUPS queue: what the printer receives after Cancel, which
// pages, in which order, the preview's print dialog sends, and the raw ZPL job a
// label printer gets from the output dialog.
#include "DataSetConnection.h"
#include "LabelJob.h"
#include "LabelJobDescription.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "PrintQueue.h"
#include "ReportModel.h"
#include "ReportOutput.h"
#include "ReportProject.h"
#include "ReportPreview.h"
#include "ScriptedDialogs.h"
#include "ScriptedReportDialogs.h"
#include "ZplWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Directory of the shipped project files, set at build time by the PROJECTS_DIR macro.
const QString projectsDir = QStringLiteral(PROJECTS_DIR);

// pdftotext of each page of a PDF given as bytes.
QStringList pageTexts(const QByteArray &pdf)
{
    // The bytes go to a file first because pdftotext reads a path; a failed or short write returns
    // an empty list, which no expected page list matches.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("job.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QStringList pages;
    // One pdftotext run per page, with no upper bound: the loop ends only when pdftotext fails or
    // does not finish. Reading past the last page is what ends it, so a five-page job gives five
    // texts.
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
        // Plots are tried in rising order, so each page yields the lowest plot on it, or 0 if none
        // is found. With 60 plots at 12 a page, the five pages give 1001, 1013, 1025, 1037 and
        // 1049.
        for (int plot = 1001; plot <= 1060 && !first; ++plot)
            if (text.contains(QString::number(plot)))
                first = plot;
        plots << first;
    }
    return plots;
}

} // namespace

// Runs every test against one queue started in initTestCase. Jobs pile up in it across tests and
// data rows, so each test counts the jobs before it runs and looks only at the jobs added after.
// The 60-row table and the report loaded from the harvest project are shared by all of them.
class PrintQueueTest : public QObject
{
    Q_OBJECT

    PrintQueue m_queue;
    // Receives every QSettings user file, so offsets saved by one test are read back by the later
    // runs in the same test.
    QTemporaryDir m_settings;
    LabelTable m_table{QStringLiteral("cdsEtiqcolheita")};
    DataSetConnection m_connection;
    Report m_report;

private slots:
    // Missing pdftotext, a queue that cannot start, or a queue that Qt does not list fails the
    // whole suite before any test runs. m_queue.start() returns an empty string on success and the
    // reason otherwise.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext is missing (Debian package poppler-utils)");
        const QString why = m_queue.start();
        if (!why.isEmpty())
            QFAIL(qPrintable(why));
        // The user's own printer offsets stay out of the tests.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        QVERIFY(QPrinterInfo::availablePrinterNames().contains(m_queue.name()));
        m_report = loadProjectFile(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")).reportToRun();
        // The 60 plots run from 1001 to 1060; at 12 labels a page that is five pages, which
        // firstPlots expects.
        for (int i = 0; i < 60; ++i) // five pages
            m_table.appendTexts(u"LDN", u"ECP", QString::number(1001 + i), u"T", u"1", u"2026");
        // The connection keeps a pointer to m_table, so the table must outlive every renderer
        // built from m_connection.
        m_connection.setDataSet(&m_table);
    }

    // Cancel at page 3 sends nothing; the next, whole run arrives alone and whole,
    // on a sheet printer as on a label printer's raw job.
    void cancelSendsNothing_data()
    {
        QTest::addColumn<bool>("labelPrinter");
        QTest::newRow("sheet printer") << false;
        QTest::newRow("label printer") << true;
    }

    // The first run is cancelled at its third status line, so exactly three lines are logged. The
    // second run is not cancelled and must produce the only new job. The two-second wait gives a
    // job left over from the cancelled run time to appear, so the exact count afterwards proves
    // nothing was sent for it.
    void cancelSendsNothing()
    {
        QFETCH(bool, labelPrinter);
        const LabelRenderer pages(m_report, &m_connection);
        Delivery options;
        options.kind = labelPrinter ? Delivery::Kind::LabelPrinter : Delivery::Kind::Printer;
        options.printerName = m_queue.name();
        // Jobs from earlier rows and tests stay in the queue, so the count is taken relative to
        // this.
        const int before = int(m_queue.jobs().size());
        ScriptedReportDialogs dialogs;
        dialogs.cancelStatusAtLine = 3;
        printReport(pages, ReportSettings(), options);
        QCOMPARE(dialogs.statusLines.size(), 3);

        // Zero turns the cancel off, so this run completes.
        dialogs.cancelStatusAtLine = 0;
        printReport(pages, ReportSettings(), options);
        QVERIFY(m_queue.waitForJobs(before + 1));
        QTest::qWait(2000); // time for a stray job to come after it
        QCOMPARE(m_queue.jobs().size(), before + 1);
        if (!labelPrinter) {
            // A sheet printer's job is a PDF; its first plots show that all five pages arrived in
            // order.
            QCOMPARE(firstPlots(pageTexts(m_queue.jobs().last())), (QList<int>{1001, 1013, 1025, 1037, 1049}));
            return;
        }
        QBuffer whole;
        whole.open(QIODevice::WriteOnly);
        // A label printer's job is raw ZPL, so the expected bytes are written from the same pages
        // at the delivery's dpi, from page 1 through the last.
        ZplWriter(pages, options.dpi).write(whole, 1, pages.pageCount());
        QCOMPARE(m_queue.jobs().last(), whole.data());
    }

    void previewPrintsWhatTheDialogChose_data()
    {
        QTest::addColumn<QString>("list"); // empty: all pages
        QTest::addColumn<int>("pageSet");  // the combo's row: all, odd, even
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QList<int>>("plots");
        // Pages 2 and 5 start at plots 1013 and 1049. Odd pages reversed are 5, 3, 1, which start
        // at 1049, 1025 and 1001. The even pages of 2 to 5 are 2 and 4, which start at 1013 and
        // 1037.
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
        // The preview's print button hands its chosen Delivery to this callback, which sends it
        // through deliverReport to the queue.
        ReportPreview preview(pages, ReportSettings(), [&](const Delivery &to) { deliverReport(pages, ReportSettings(), to); });
        ScriptedReportDialogs dialogs;
        bool answered = false;
        // The print dialog is modal and blocks the click below, so a 20 ms timer running inside
        // the dialog's event loop finds the dialog and fills it in.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            // The printer combo is looked up by object name and used only if it exists; the queue
            // is picked by its name.
            if (printers)
                printers->setCurrentIndex(printers->findText(m_queue.name()));
            if (!list.isEmpty()) {
                dialog->findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"))->setChecked(true);
                dialog->findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"))->setText(list);
            }
            // The combo rows are all, odd and even, in that order, as the data column states.
            dialog->findChild<QComboBox *>(QStringLiteral("pageSetCombo"))->setCurrentIndex(pageSet);
            dialog->findChild<QCheckBox *>(QStringLiteral("reverse"))->setChecked(reverse);
            // answered is checked after the click returns. It stays false if the dialog never
            // showed, and the test then fails instead of printing nothing.
            answered = true;
            dialog->accept();
        });
        poll.start(20);
        const int before = int(m_queue.jobs().size());
        // click() returns only after the dialog has closed, so by then the poll has run.
        preview.findChild<QPushButton *>(QStringLiteral("print"))->click();
        QVERIFY(answered);
        QVERIFY(m_queue.waitForJobs(before + 1));
        QCOMPARE(firstPlots(pageTexts(m_queue.jobs().last())), plots);
    }

    // The output dialog's label printer: the job's ZPL, at the resolution, start
    // label, copies, printer offset, darkness, speed and media chosen there,
    // reaches the queue's device byte for byte; the offset and settings are the
    // printer's from then on.
    void labelPrinterGetsTheJobsZpl()
    {
        // The harvest window's job over the same plots, run as its View runs it.
        LabelJob job(LabelModels::harvest());
        // The job gets its own copy of the plots: location, trial and plot from the shared table,
        // with fixed treatment, repetition and year.
        for (int row = 0; row < m_table.recordCount(); ++row)
            job.table().appendTexts(m_table.text(row, LabelField::Local), m_table.text(row, LabelField::Ensaio),
                                    m_table.text(row, LabelField::Parcela), u"T", u"1", u"2026");
        QWidget window; // owns the project, as a job window does
        // The window parents the project, so the project is deleted with the window at the end of
        // the test.
        auto *project = new ReportProject(&window);
        const LabelJobDescription description{
            .model = &job.model(), .projectFile = projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")};
        QPointF offsetShown(-1, -1);
        QStringList settingsShown;
        // Each call arms a fresh timer for the next OutputDialog. The timer first selects the
        // queue, then records the offset and printer settings the dialog shows, and only then lets
        // choose change them. So offsetShown and settingsShown hold what the dialog opened with
        // for this printer.
        const auto answer = [&](const std::function<void(QDialog &)> &choose) {
            auto *poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [=, &offsetShown, &settingsShown] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!dialog || dialog->objectName() != u"OutputDialog")
                    return;
                // The timer is stopped and scheduled for deletion on its first match, so each
                // answer acts on one dialog only.
                poll->deleteLater();
                poll->stop();
                auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printerName"));
                printers->setCurrentText(m_queue.name());
                offsetShown = QPointF(dialog->findChild<QDoubleSpinBox *>(QStringLiteral("printerOffsetX"))->value(),
                                      dialog->findChild<QDoubleSpinBox *>(QStringLiteral("printerOffsetY"))->value());
                settingsShown = QStringList{dialog->findChild<QSpinBox *>(QStringLiteral("printerDarkness"))->text(),
                                            dialog->findChild<QSpinBox *>(QStringLiteral("printerSpeed"))->text(),
                                            dialog->findChild<QComboBox *>(QStringLiteral("printerMedia"))->currentText()};
                choose(*dialog);
            });
            poll->start(20);
        };
        answer([](QDialog &dialog) {
            dialog.findChild<QRadioButton *>(QStringLiteral("destLabelPrinter"))->setChecked(true);
            // Row 1 of the dpi combo is the resolution the expected job below is written at: 300.
            dialog.findChild<QComboBox *>(QStringLiteral("printerDpi"))->setCurrentIndex(1);
            dialog.findChild<QSpinBox *>(QStringLiteral("startLabel"))->setValue(3);
            dialog.findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(2);
            dialog.findChild<QDoubleSpinBox *>(QStringLiteral("printerOffsetX"))->setValue(1.5);
            dialog.findChild<QDoubleSpinBox *>(QStringLiteral("printerOffsetY"))->setValue(-0.5);
            dialog.findChild<QSpinBox *>(QStringLiteral("printerDarkness"))->setValue(0);
            dialog.findChild<QSpinBox *>(QStringLiteral("printerSpeed"))->setValue(4);
            dialog.findChild<QComboBox *>(QStringLiteral("printerMedia"))->setCurrentText(QStringLiteral("Black mark"));
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        const int before = int(m_queue.jobs().size());
        ScriptedDialogs messages; // the word after sending
        project->Execute(description, job);
        // Settings start in an empty directory, so the first run shows no offset and the printer's
        // own settings.
        QCOMPARE(offsetShown, QPointF(0, 0));
        const QString printersOwn = QStringLiteral("Printer's own");
        QCOMPARE(settingsShown, (QStringList{printersOwn, printersOwn, printersOwn}));
        QVERIFY(m_queue.waitForJobs(before + 1));
        // Two copies of the 60 plots are counted as 120 labels in the message.
        QCOMPARE(messages.texts(ScriptedDialogs::Kind::Information),
                 QStringList{QStringLiteral("%1 labels sent to the printer \"%2\".").arg(2 * m_table.recordCount()).arg(m_queue.name())});

        // The expected job is built separately from the job's rows from label 3, with the dialog's
        // 300 dpi, two copies, offset and settings. It must match the sent job byte for byte.
        const LabelRows fromThird = job.rows(3);
        const LabelRenderer pages(m_report, &fromThird, 3);
        QBuffer expected;
        expected.open(QIODevice::WriteOnly);
        ZplWriter zpl(pages, 300, 2, QPointF(1.5, -0.5));
        zpl.setPrinterSettings({0, 4, ZplPrinterSettings::Media::BlackMark});
        QCOMPARE(zpl.write(expected, 1, pages.pageCount()), 6);
        QCOMPARE(m_queue.jobs().last(), expected.data());

        // The next run shows the queue's offset as it was set.
        answer([](QDialog &dialog) { dialog.reject(); });
        project->Execute(description, job);
        QCOMPARE(offsetShown, QPointF(1.5, -0.5));
        // Darkness 0 is a setting, not "none".
        QCOMPARE(settingsShown, (QStringList{QStringLiteral("0"), QStringLiteral("4 in/s"), QStringLiteral("Black mark")}));

        // Test label: the job's first label alone, framed, with the kept offset
        // and settings, and said as one label; the dialog stays open for the job.
        bool openAfterTest = false;
        answer([&](QDialog &dialog) {
            dialog.findChild<QRadioButton *>(QStringLiteral("destLabelPrinter"))->setChecked(true);
            dialog.findChild<QComboBox *>(QStringLiteral("printerDpi"))->setCurrentIndex(1);
            dialog.findChild<QPushButton *>(QStringLiteral("testLabel"))->click();
            // This is read inside the callback, right after the test label is sent and before the
            // reject, to see whether the dialog stayed up as the modal widget.
            openAfterTest = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
            dialog.reject();
        });
        // Only the test label's message should count, so the earlier run's message is dropped.
        messages.clear();
        project->Execute(description, job);
        QVERIFY(openAfterTest);
        // before + 2: the rejected second run added no job, so the second new job is the test
        // label.
        QVERIFY(m_queue.waitForJobs(before + 2));
        QCOMPARE(messages.texts(ScriptedDialogs::Kind::Information),
                 QStringList{QStringLiteral("1 label sent to the printer \"%1\".").arg(m_queue.name())});
        const LabelRows rows = job.rows(1);
        const LabelRenderer fromFirst(m_report, &rows, 1);
        // One copy of the first row, with the offset and settings kept from the first run, and the
        // test-label frame turned on.
        ZplWriter test(fromFirst, 300, 1, QPointF(1.5, -0.5));
        test.setPrinterSettings({0, 4, ZplPrinterSettings::Media::BlackMark});
        test.setTestLabel(true);
        QBuffer framed;
        framed.open(QIODevice::WriteOnly);
        QCOMPARE(test.write(framed, 1, fromFirst.pageCount()), 1);
        QCOMPARE(m_queue.jobs().last(), framed.data());
        // ^XA opens a ZPL label format, so one occurrence means a single label was sent.
        QCOMPARE(m_queue.jobs().last().count("^XA"), 1);
    }
};

QTEST_MAIN(PrintQueueTest)
#include "tst_print_queue.moc"
