// tarvel's window and the database: File > Get plots from the database... and
// File > Database... > Send weights to the database (Ctrl+U), against the tests'
// BrAPI server behind the checking proxy.
#include "BrapiTestServer.h"
#include "ComMainForm.h"
#include "ComPort.h"
#include "FieldMapView.h"
#include "FieldMapWindow.h"
#include "ScriptedDialogs.h"
#include "TemporaryProgramFolder.h"
#include "Weighing.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSettings>
#include <QUrlQuery>
#include <QtTest>

using tarvel::TForm1;

namespace {

// Plot names as the database spells them: a comma and quotes for the layout
// file's quoting, an accent for its encoding, small letters kept as they are.
const QString prefix = QStringLiteral("Éq,\"t\"24");

QString plotName(int i)
{
    return QStringLiteral("%1-Plot-%2").arg(prefix).arg(i, 4, 10, QLatin1Char('0'));
}

void setDatabase(const QList<std::pair<QString, QString>> &values)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "fieldtrials", "tarvel");
    settings.beginGroup("database");
    for (const auto &[key, value] : values)
        settings.setValue(key, value);
}

QString database(const QString &key)
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "fieldtrials", "tarvel")
        .value("database/" + key)
        .toString();
}

// Chooses the entry in the named choice dialog, noting what it offered.
std::function<bool(QDialog &)> choose(const QString &dialogName, const QString &entry, QStringList *offered)
{
    return [=](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>("Choices");
        if (dialog.objectName() != dialogName || !list)
            return false;
        for (int i = 0; i < list->count(); ++i)
            *offered << list->item(i)->text();
        const auto found = list->findItems(entry, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        list->setCurrentItem(found.front());
        return true;
    };
}

// The pages of the study's units the server was asked for.
QStringList unitPages(const QJsonArray &requests)
{
    QStringList pages;
    for (const QJsonValue r : requests) {
        if (r["path"].toString() == "/observationunits")
            pages << QUrlQuery(r["query"].toString()).queryItemValue("page");
    }
    return pages;
}

} // namespace

class TestDatabaseWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrapiTestServer> m_server;

private slots:
    void initTestCase()
    {
        BrapiTestServer::Options options;
        options.prefix = prefix;
        m_server = std::make_unique<BrapiTestServer>(options);
        if (!m_server->error().isEmpty())
            QFAIL(qPrintable(m_server->error()));
    }

    // A study chosen from the server's list becomes the trial layout as its layout
    // file would: every plot over three pages, names exactly as the database spells
    // them, places, replication and block; the progress bar follows the pages; the
    // weight's variable is chosen among the study's variables of mass. A restart
    // weighs against the same plots without asking the server, and says where they
    // came from.
    void layoutFromTheDatabase()
    {
        TemporaryProgramFolder folder;
        ScriptedDialogs dialogs;
        setDatabase({{"url", m_server->baseUrl()}, {"token", "test-token"}});
        QStringList studies, variables;
        dialogs.dialogAnswers = {choose("StudyChoiceDialog", "Yield trial 1001 (1001)", &studies),
                                 choose("VariableChoiceDialog", "grain weight - kg|CO_321:0001234 (kg)", &variables)};
        const QString source = QStringLiteral("study Yield trial 1001 (1001) on 127.0.0.1:%1")
                                   .arg(QUrl(m_server->baseUrl()).port());
        m_server->reset();
        {
            TForm1 form(folder.path());
            form.show();
            auto *progress = form.findChild<QProgressBar *>("DatabaseProgress");
            QVERIFY(progress);
            QList<int> shown;
            connect(progress, &QProgressBar::valueChanged, this, [&](int value) { shown << value; });
            auto *getPlots = form.findChild<QAction *>("GetPlots1");
            QVERIFY(getPlots);
            getPlots->trigger();
            QVERIFY(!getPlots->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(form.trialPlots() || !dialogs.errors().isEmpty(), 60000);
            QCOMPARE(dialogs.errors(), QStringList());
            QCOMPARE(studies, (QStringList{"Yield trial 1001 (1001)", "Another trial (other)"}));
            // Plant height's centimetres are no weight.
            QCOMPARE(variables, QStringList{"grain weight - kg|CO_321:0001234 (kg)"});

            const TrialPlots &plots = *form.trialPlots();
            QCOMPARE(plots.plotCount(), 2500);
            for (int i = 0; i < plots.plotCount(); ++i)
                QCOMPARE(plots.code(i), plotName(i + 1));
            const TrialLayout &layout = plots.layout();
            const auto cell = [&](int row, const char *column) {
                return layout.cell(row, int(layout.columns().indexOf(QLatin1String(column))));
            };
            // Plot 1,251: row 26, column 1 of the grid; the second replication, block 13.
            for (const auto &[column, value] : {std::pair("row_number", "26"), std::pair("col_number", "1"),
                                                std::pair("rep_number", "2"), std::pair("block_number", "13"),
                                                std::pair("accession_name", "Accession 30")})
                QCOMPARE(cell(1250, column), QString::fromLatin1(value));
            QCOMPARE(plots.name(), source);
            QVERIFY2(form.findChild<QLabel *>("LayoutCounter")->text().startsWith(" " + source + ": 0 of 2500 plots"),
                     qPrintable(form.findChild<QLabel *>("LayoutCounter")->text()));
            QCOMPARE(unitPages(m_server->requests()), (QStringList{"0", "1", "2"}));
            // The bar moved page by page (the server's total counts three plants too).
            QCOMPARE(shown, (QList<int>{1000, 2000, 2503}));
            QVERIFY(progress->isHidden());
            QVERIFY(getPlots->isEnabled());
            QCOMPARE(database("study"), "1001");
            QCOMPARE(database("variable"), "77");
            QCOMPARE(database("unit"), "kg");
            QCOMPARE(database("token"), "test-token");
            QCOMPARE(m_server->violations(), QStringList());
        }
        m_server->reset();
        TForm1 restarted(folder.path());
        QTRY_VERIFY_WITH_TIMEOUT(restarted.trialPlots(), 30000);
        QCOMPARE(restarted.trialPlots()->name(), source);
        QCOMPARE(restarted.trialPlots()->plotCount(), 2500);
        QCOMPARE(restarted.trialPlots()->code(2499), plotName(2500));
        QCOMPARE(m_server->requests().size(), 0);

        // The variable's kilograms stand: a balance set to carats is refused at Enter.
        const QString setup = folder.filePath("setup.ini");
        QSettings(setup, QSettings::IniFormat).setValue("balance/format", "auto");
        restarted.keepSetupIn(std::make_unique<QSettings>(setup, QSettings::IniFormat));
        emit restarted.findChild<ComPort *>("ComPort")->received("ST,+00001.25 ct\r\nST,+00001.25 ct\r\n", Weighing::quietMs);
        auto *code = restarted.findChild<QLineEdit *>("Edit2");
        QTest::keyClicks(code, plotName(7));
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages()[0].startsWith("The balance weighs in ct, which cannot be converted to kg"),
                 qPrintable(dialogs.messages()[0]));
        QCOMPARE(restarted.registers().table.rowCount(), 0);
    }

    // A study chosen and the variable's choice cancelled: nothing changes.
    void cancelledKeepsTheLayout()
    {
        TemporaryProgramFolder folder;
        ScriptedDialogs dialogs;
        setDatabase({{"url", m_server->baseUrl()}, {"token", "test-token"}});
        QStringList studies;
        dialogs.dialogAnswers = {choose("StudyChoiceDialog", "Yield trial 1001 (1001)", &studies),
                                 [](QDialog &) { return false; }};
        TForm1 form(folder.path());
        auto *getPlots = form.findChild<QAction *>("GetPlots1");
        getPlots->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(getPlots->isEnabled() && dialogs.dialogAnswers.isEmpty(), 60000);
        QVERIFY(!form.trialPlots());
        QCOMPARE(database("study"), "");
        QVERIFY(!QFile::exists(folder.filePath("study-1001.csv")));
        QCOMPARE(dialogs.errors(), QStringList());
    }

    // The field map marks the plots the server holds: those sent and answered,
    // not one weighed since; the next send marks it too.
    void fieldMapMarksWhatTheServerHolds()
    {
        TemporaryProgramFolder folder;
        ScriptedDialogs dialogs;
        setDatabase({{"url", m_server->baseUrl()}, {"token", "test-token"}});
        QStringList offered;
        dialogs.dialogAnswers = {choose("StudyChoiceDialog", "Yield trial 1001 (1001)", &offered),
                                 choose("VariableChoiceDialog", "grain weight - kg|CO_321:0001234 (kg)", &offered)};
        m_server->reset();
        TForm1 form(folder.path());
        form.show();
        form.findChild<QAction *>("GetPlots1")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(form.trialPlots(), 60000);
        form.registers().journal.setPerson("Ana Souza");
        for (int plot : {1, 2, 3})
            form.registers().insert(plotName(plot), "+0001.500 kg");
        auto *send = form.findChild<QAction *>("SendWeights1");
        dialogs.clear();
        send->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 1, 30000);
        QCOMPARE(dialogs.shown[0].text, "3 sent, 0 already on the server, 0 not plots of the study.");
        form.registers().insert(plotName(4), "+0001.500 kg");

        form.FieldMap1Click();
        tarvel::FieldMapWindow *map = form.fieldMap();
        QVERIFY(map);
        const auto dotted = [&] {
            QList<int> at;
            const QList<FieldMapView::Cell> cells = map->findChild<FieldMapView *>("Map")->cells();
            for (int i = 0; i < cells.size(); ++i) {
                if (cells[i].dotted)
                    at << i;
            }
            return at;
        };
        auto *legend = map->findChild<QLabel *>("ServerLegend");
        QCOMPARE(dotted(), (QList<int>{0, 1, 2}));
        QCOMPARE(legend->text(), "on the database's server: 3 of 4 weighed plots");
        dialogs.clear();
        send->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 1, 30000);
        QCOMPARE(dialogs.shown[0].text, "1 sent, 3 already on the server, 0 not plots of the study.");
        QCOMPARE(dotted(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(legend->text(), "on the database's server: 4 of 4 weighed plots");
        QCOMPARE(m_server->violations(), QStringList());
    }

    // Ctrl+U sends the weighed plots once; the window stays live meanwhile, and says what went.
    void sendFromTheWindow()
    {
        TemporaryProgramFolder folder;
        ScriptedDialogs dialogs;
        setDatabase({{"url", m_server->baseUrl()}, {"token", "test-token"}, {"study", "1001"}, {"variable", "77"}});
        m_server->reset();
        TForm1 form(folder.path());
        form.show();
        form.registers().journal.setPerson("Ana Souza");
        for (const QString &code : {plotName(1), plotName(2), QStringLiteral("ZZ99-NOPLOT-01")})
            form.registers().insert(code, "+0001.500 kg");
        auto *send = form.findChild<QAction *>("SendWeights1");
        QVERIFY(send);
        QCOMPARE(send->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
        dialogs.clear();
        send->trigger();
        QVERIFY(!send->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 1, 30000);
        QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Kind::Error);
        QVERIFY2(dialogs.shown[0].text.startsWith("2 sent, 0 already on the server, 1 not plots of the study."),
                 qPrintable(dialogs.shown[0].text));
        QVERIFY(dialogs.shown[0].text.contains("ZZ99-NOPLOT-01"));
        QVERIFY(send->isEnabled());
        QCOMPARE(m_server->observations().size(), 2);

        form.registers().remove(form.registers().table.rowCount() - 1);
        dialogs.clear();
        send->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown.size(), 1, 30000);
        QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Kind::Information);
        QCOMPARE(dialogs.shown[0].text, "0 sent, 2 already on the server, 0 not plots of the study.");
        QCOMPARE(m_server->observations().size(), 2);
        QCOMPARE(m_server->violations(), QStringList());
    }
};

QTEST_MAIN(TestDatabaseWindow)
#include "tst_database_window.moc"
