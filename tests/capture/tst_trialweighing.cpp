#include "AppError.h"
#include "BalanceReading.h"
#include "ComMainForm.h"
#include "LayoutRows.h"
#include "LineList.h"
#include "RegisterMemory.h"
#include "RegisterTable.h"
#include "ScriptedDialogs.h"
#include "TrialLayout.h"
#include "TrialPlots.h"
#include "WeightExport.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using tarvel::TForm1;

using Kind = ScriptedDialogs::Kind;
using Format = WeightExport::Format;

namespace {

// A Breedbase download of three plots; the third's name holds a comma.
const QByteArray layoutCsv =
    "plot_name,plot_id,plot_number,rep_number,location_name,trial_name,year\r\n"
    "ECP_PLOT_1001,40001,1001,1,LDN,ECP,2016\r\n"
    "ECP_PLOT_1002,40002,1002,1,LDN,ECP,2016\r\n"
    "\"ECP_PLOT_1003, border\",40003,1003,2,Ldn,ECP,2016\r\n";

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    LineList::saveBytes(path, bytes);
    return path;
}

// Every row of a CSV as "cell|cell", its header first.
QStringList readBack(const QString &path)
{
    const TrialLayout csv = LayoutReader::read(path);
    return QStringList{csv.columns().join(u'|')} + layoutRows(csv);
}

QStringList readBack(const QByteArray &bytes)
{
    QTemporaryDir dir;
    return readBack(writeFile(dir, QStringLiteral("export.csv"), bytes));
}

TrialPlots plotsOf(const QTemporaryDir &dir, const QByteArray &bytes, const QString &mapping = QString())
{
    const QString path = writeFile(dir, QStringLiteral("layout.csv"), bytes);
    TrialLayout layout = LayoutReader::read(path);
    const ColumnMapping guessed = ColumnMapping::guessed(layout.columns());
    return TrialPlots(path, std::move(layout), ColumnMapping::parsed(mapping).over(guessed));
}

} // namespace

class TestTrialWeighing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The user's remembered layout and trait stay out of the tests.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    }

    void weightValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number"); // empty: no weight
        QTest::addColumn<QString>("unit");
        QTest::newRow("classic slice") << "+0012.34" << "12.34" << "";
        QTest::newRow("leading spaces") << "   123.4" << "123.4" << "";
        QTest::newRow("sign and unit") << "-0.250kg" << "-0.250" << "kg";
        QTest::newRow("unit after a space") << " 123.45 g" << "123.45" << "g";
        QTest::newRow("decimal comma") << "12,5" << "12.5" << "";
        QTest::newRow("negative zero") << "-0.00" << "0.00" << "";
        QTest::newRow("only decimals") << ".5" << "0.5" << "";
        QTest::newRow("empty display") << "|........|" << "" << "";
        QTest::newRow("fragment of a line") << "T,+0012" << "" << "";
        QTest::newRow("two numbers") << "50+00" << "" << "";
        QTest::newRow("nothing") << "" << "" << "";
    }

    void weightValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QFETCH(QString, unit);
        const auto weight = WeightValue::parse(text);
        QCOMPARE(weight.has_value(), !number.isEmpty());
        if (weight) {
            QCOMPARE(weight->number, number);
            QCOMPARE(weight->unit, unit);
        }
    }

    // The code a scanner types: capitals, whatever the layout's case.
    void plotsByScannedCode()
    {
        QTemporaryDir dir;
        const TrialPlots plots = plotsOf(dir, layoutCsv);
        QCOMPARE(plots.plotCount(), 3);
        QCOMPARE(plots.find(QStringLiteral("LDN-ECP-1003")), 2);
        QCOMPARE(plots.code(2), QStringLiteral("Ldn-ECP-1003"));
        QCOMPARE(plots.find(QStringLiteral("LDN-ECP-1004")), -1);
        QCOMPARE(plots.unitName(2), QStringLiteral("ECP_PLOT_1003, border"));
        const TrialPlots noUnit = plotsOf(dir, layoutCsv, QStringLiteral("unit="));
        QCOMPARE(noUnit.unitName(0), QStringLiteral("LDN-ECP-1001"));
        try {
            plotsOf(dir, layoutCsv + "LDN,40004,1003,1,ldn,ecp,2016\r\n");
            QFAIL("two plots a scanner cannot tell apart were taken");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("more than once: LDN-ECP-1003 (rows 4, 5)")), qPrintable(e.message()));
        }
    }

    void exportsReadBack_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<bool>("withLayout");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("spreadsheet") << Format::Spreadsheet << false
                                     << QStringList{"plot_code|weight|unit", "LDN-ECP-1002|12.34|", "LDN-ECP-1001|0.250|kg"};
        QTest::newRow("spreadsheet, layout") << Format::Spreadsheet << true
                                             << QStringList{"plot_code|plot_name|weight|unit",
                                                            "LDN-ECP-1002|ECP_PLOT_1002|12.34|",
                                                            "LDN-ECP-1001|ECP_PLOT_1001|0.250|kg"};
        QTest::newRow("Field Book, layout") << Format::FieldBook << true
                                            << QStringList{"plot_name|trait|value", "ECP_PLOT_1002|grain, kg|12.34",
                                                           "ECP_PLOT_1001|grain, kg|0.250"};
        QTest::newRow("Breedbase") << Format::Breedbase << false
                                   << QStringList{"observationunit_name|grain, kg", "LDN-ECP-1002|12.34",
                                                  "LDN-ECP-1001|0.250"};
    }

    void exportsReadBack()
    {
        QFETCH(Format, format);
        QFETCH(bool, withLayout);
        QTemporaryDir dir;
        const TrialPlots plots = plotsOf(dir, layoutCsv);
        RegisterTable table;
        table.append(QStringLiteral("LDN-ECP-1002"), QStringLiteral("+0012.34"), RegisterMemory::registerLine(QStringLiteral("LDN-ECP-1002"), QStringLiteral("+0012.34")));
        table.append(QStringLiteral("LDN-ECP-1001"), QStringLiteral("0.250kg"), RegisterMemory::registerLine(QStringLiteral("LDN-ECP-1001"), QStringLiteral("0.250kg")));
        table.append(QStringLiteral("LDN-ECP-1003"), QStringLiteral("|........|"), RegisterMemory::registerLine(QStringLiteral("LDN-ECP-1003"), QStringLiteral("|........|")));
        const WeightExport::Result result = WeightExport::weights(table, withLayout ? &plots : nullptr, format,
                                                                  QStringLiteral("grain, kg"));
        QTEST(readBack(result.bytes), "rows");
        QCOMPARE(result.leftOut, QStringList{"LDN-ECP-1003 (|........|)"});
    }

    void oneTraitTakesOneUnit()
    {
        RegisterTable table;
        table.append(QStringLiteral("LDN-ECP-1001"), QStringLiteral("0.250kg"), RegisterMemory::registerLine(QStringLiteral("LDN-ECP-1001"), QStringLiteral("0.250kg")));
        table.append(QStringLiteral("LDN-ECP-1002"), QStringLiteral("250g"), RegisterMemory::registerLine(QStringLiteral("LDN-ECP-1002"), QStringLiteral("250g")));
        QVERIFY_THROWS_EXCEPTION(AppError, WeightExport::weights(table, nullptr, Format::Breedbase, "w"));
        QCOMPARE(readBack(WeightExport::weights(table, nullptr, Format::Spreadsheet, {}).bytes).size(), 3);
    }

    // The whole road in the window: load the layout, refuse what it lacks, weigh,
    // count, export what is left and the weights, and find the layout again at the next start.
    void weighingAgainstTheLayout()
    {
        QTemporaryDir dir;
        const QString layout = writeFile(dir, QStringLiteral("trial.csv"), layoutCsv);
        ScriptedDialogs dialogs;
        auto form = std::make_unique<TForm1>(dir.path());
        form->show();
        auto *counter = form->findChild<QLabel *>(QStringLiteral("LayoutCounter"));
        QVERIFY(counter && !counter->isVisible());

        dialogs.fileAnswers << layout;
        dialogs.dialogAnswers << [](QDialog &d) {
            // The guess is shown: the user confirms it.
            return d.findChild<QComboBox *>(QStringLiteral("plotColumn"))->currentText() == u"plot_number"
                   && d.findChild<QComboBox *>(QStringLiteral("unitColumn"))->currentText() == u"plot_name";
        };
        form->findChild<QAction *>(QStringLiteral("LoadLayout1"))->trigger();
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
        QVERIFY(counter->isVisible());
        QCOMPARE(counter->text(), QStringLiteral(" trial.csv: 0 of 3 plots weighed, 3 to weigh"));

        auto *code = form->findChild<QLineEdit *>(QStringLiteral("Edit2"));
        const auto scan = [&](const QString &text, const QString &reading) {
            form->received(reading.toLatin1() + "\r\n");
            code->setFocus();
            QTest::keyClicks(code, text);
            QTest::keyClick(code, Qt::Key_Return);
        };
        scan(QStringLiteral("LDN-ECP-1009"), QStringLiteral("+0001.00"));
        QCOMPARE(dialogs.messages(), QStringList{"The plot LDN-ECP-1009 is not in the trial layout trial.csv. Nothing was recorded."});
        QCOMPARE(form->registers().table.rowCount(), 0);
        QCOMPARE(code->text(), QString());
        scan(QStringLiteral("ldn-ecp-1003"), QStringLiteral("+0012.34"));
        QCOMPARE(form->registers().table.rowCount(), 1);
        QCOMPARE(counter->text(), QStringLiteral(" trial.csv: 1 of 3 plots weighed, 2 to weigh"));

        dialogs.fileAnswers << dir.filePath(QStringLiteral("to_weigh"));
        form->findChild<QAction *>(QStringLiteral("ExportToWeigh1"))->trigger();
        QCOMPARE(readBack(dir.filePath(QStringLiteral("to_weigh.csv"))),
                 (QStringList{"plot_code|plot_name|plot_id|plot_number|rep_number|location_name|trial_name|year",
                              "LDN-ECP-1001|ECP_PLOT_1001|40001|1001|1|LDN|ECP|2016",
                              "LDN-ECP-1002|ECP_PLOT_1002|40002|1002|1|LDN|ECP|2016"}));

        // The trait is asked once.
        dialogs.dialogAnswers << [](QDialog &d) {
            static_cast<QInputDialog &>(d).setTextValue(QStringLiteral("grain weight - kg|CO_321:0001234"));
            return true;
        };
        dialogs.fileAnswers << dir.filePath(QStringLiteral("upload.csv")) << dir.filePath(QStringLiteral("fb.csv"));
        form->findChild<QAction *>(QStringLiteral("ExportBreedbase1"))->trigger();
        form->findChild<QAction *>(QStringLiteral("ExportFieldBook1"))->trigger();
        QCOMPARE(dialogs.texts(Kind::Dialog), (QStringList{"ColumnMappingDialog", "TraitNameDialog"}));
        QCOMPARE(readBack(dir.filePath(QStringLiteral("upload.csv"))),
                 (QStringList{"observationunit_name|grain weight - kg|CO_321:0001234", "ECP_PLOT_1003, border|12.34"}));
        QCOMPARE(readBack(dir.filePath(QStringLiteral("fb.csv"))),
                 (QStringList{"plot_name|trait|value", "ECP_PLOT_1003, border|grain weight - kg|CO_321:0001234|12.34"}));

        form.reset();
        form = std::make_unique<TForm1>(dir.path());
        QCOMPARE(form->trialPlots() ? form->trialPlots()->fileName() : QString(), QFileInfo(layout).absoluteFilePath());
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("LayoutCounter"))->text(),
                 QStringLiteral(" trial.csv: 1 of 3 plots weighed, 2 to weigh"));

        // Without a layout the program weighs as it always did.
        form->findChild<QAction *>(QStringLiteral("CloseLayout1"))->trigger();
        form.reset();
        form = std::make_unique<TForm1>(dir.path());
        QVERIFY(!form->trialPlots());
    }

    // A layout that cannot be used changes nothing: the one loaded before stays.
    void refusedLayoutKeepsTheLoadedOne()
    {
        QTemporaryDir dir;
        const QString good = writeFile(dir, QStringLiteral("trial.csv"), layoutCsv);
        const QString twice = writeFile(dir, QStringLiteral("twice.csv"), "plot,location,trial\n1,L,T\n1,L,T\n");
        ScriptedDialogs dialogs;
        TForm1 form(dir.path());
        const auto accept = [](QDialog &) { return true; };
        dialogs.fileAnswers << good << twice << dir.filePath(QStringLiteral("gone.csv"));
        dialogs.dialogAnswers << accept << accept;
        for (int i = 0; i < 3; ++i)
            form.findChild<QAction *>(QStringLiteral("LoadLayout1"))->trigger();
        QCOMPARE(dialogs.errors().size(), 2);
        QVERIFY(dialogs.errors()[0].contains(QStringLiteral("more than once: L-T-1 (rows 2, 3)")));
        QVERIFY(dialogs.errors()[1].startsWith(QStringLiteral("Cannot open file")));
        QCOMPARE(form.trialPlots()->fileName(), good);
    }

private:
    QTemporaryDir m_settingsDir;
};

QTEST_MAIN(TestTrialWeighing)
#include "tst_trialweighing.moc"
