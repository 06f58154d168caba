// mirant's job window and the database: File > Plots from the database... loads
// a study's plots from the tests' BrAPI server behind the checking proxy, as the
// same rows mirant-batch --brapi labels.
#include "BrapiTestServer.h"
#include "LabelWindows.h"
#include "ScriptedDialogs.h"
#include "ScriptedReportDialogs.h"
#include "TemporaryProgramFolder.h"
#include "Unt_Colheita.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

using namespace mirant;

namespace {

const QString token = QStringLiteral("test-token");

// The answer to the study dialog: the server and the study typed in.
std::function<bool(QDialog &)> studyOf(const QString &url, const QString &study)
{
    return [=](QDialog &dialog) {
        auto *urlField = dialog.findChild<QLineEdit *>("BaseUrl");
        auto *studyField = dialog.findChild<QLineEdit *>("StudyId");
        if (dialog.objectName() != "DatabaseStudyDialog" || !urlField || !studyField)
            return false;
        urlField->setText(url);
        studyField->setText(study);
        return true;
    };
}

// Each label's barcode, in the order of the ZPL labels (field data hex-escaped as _XX).
QStringList zplBarcodes(const QByteArray &zpl)
{
    QStringList codes;
    QRegularExpressionMatchIterator it =
        QRegularExpression("\\^BC[^\\^]*\\^FH\\^FD([^\\^]*)\\^FS").globalMatch(QString::fromLatin1(zpl));
    while (it.hasNext()) {
        const QByteArray escaped = it.next().captured(1).toLatin1();
        QByteArray data;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            if (escaped[i] == '_' && i + 2 < escaped.size()) {
                data += QByteArray::fromHex(escaped.mid(i + 1, 2));
                i += 2;
            } else {
                data += escaped[i];
            }
        }
        codes << QString::fromUtf8(data);
    }
    return codes;
}

} // namespace

class TestMirantDatabase : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrapiTestServer> m_server;

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<BrapiTestServer>(BrapiTestServer::Options{});
        if (!m_server->error().isEmpty())
            QFAIL(qPrintable(m_server->error()));
        qputenv("BRAPI_TOKEN", token.toUtf8());
    }

    // The harvest window's labels of study 1001 are mirant-batch's, row for row.
    void sameRowsAsTheBatch()
    {
        TemporaryProgramFolder folder;
        QFile::copy(PROJECTS_DIR "/relatorio_etiqcolheita.rav", folder.filePath("relatorios/relatorio_etiqcolheita.rav"));
        ScriptedDialogs dialogs;
        ScriptedReportDialogs report;
        LabelWindows windows;
        TForm4 *job = windows.Form4;
        auto *entry = job->findChild<QAction *>("DatabasePlots1");
        QVERIFY(entry);
        dialogs.dialogAnswers << studyOf(m_server->baseUrl(), "1001");
        report.outputAnswers << ScriptedReportDialogs::toPreview();
        entry->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(entry->isEnabled(), 60000);
        QCOMPARE(dialogs.errors(), QStringList());
        QCOMPARE(job->table().recordCount(), 2500);
        QCOMPARE(report.previewCaptions.size(), 1);
        QCOMPARE(m_server->violations(), QStringList());
        // The dialog offers the same server and study next time.
        const QSettings kept(QSettings::IniFormat, QSettings::UserScope, "fieldtrials", "mirant");
        QCOMPARE(kept.value("database/study").toString(), "1001");
        QCOMPARE(kept.value("database/url").toString(), m_server->baseUrl());

        QStringList shown;
        for (int row = 0; row < job->table().recordCount(); ++row)
            shown << job->table().text(row, LabelField::BarCode);
        const QString out = folder.filePath("labels.zpl");
        QProcess batch;
        batch.start(MIRANT_BATCH, {"--model", "harvest", "--project", folder.filePath("relatorios/relatorio_etiqcolheita.rav"),
                                   "--format", "zpl", "--out", out, "--brapi", m_server->baseUrl(), "--study", "1001"});
        QVERIFY(batch.waitForFinished(120000));
        QCOMPARE(batch.readAllStandardError(), QByteArray());
        QCOMPARE(batch.exitCode(), 0);
        QFile zpl(out);
        QVERIFY(zpl.open(QIODevice::ReadOnly));
        QCOMPARE(shown, zplBarcodes(zpl.readAll()));
    }

    // A study the server does not hold: the window says so and keeps its labels.
    void unknownStudy()
    {
        TemporaryProgramFolder folder;
        ScriptedDialogs dialogs;
        ScriptedReportDialogs report;
        LabelWindows windows;
        TForm4 *job = windows.Form4;
        auto *entry = job->findChild<QAction *>("DatabasePlots1");
        dialogs.dialogAnswers << studyOf(m_server->baseUrl(), "9999");
        entry->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.errors().size(), 1, 60000);
        QVERIFY2(dialogs.errors()[0].contains("holds no plots of study \"9999\""), qPrintable(dialogs.errors()[0]));
        QCOMPARE(job->table().recordCount(), 0);
        QVERIFY(entry->isEnabled());
    }
};

QTEST_MAIN(TestMirantDatabase)
#include "tst_mirant_database.moc"
