#include "AppError.h"
#include "CodePage.h"
#include "CsvImport.h"
#include "LabelOrdering.h"
#include "LabelTable.h"
#include "LayoutImport.h"
#include "TrialLayout.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

namespace {

const QString breedbaseHeader = QStringLiteral(
    "plot_name,plot_id,accession_name,accession_id,plot_order,plot_number,block_number,is_a_control,rep_number,"
    "range_number,row_number,col_number,seedlot_name,seed_transaction_operator,num_seed_per_plot,pedigree,"
    "location_name,trial_name,year,planting_date,synonyms,variety,tier,plot_geo_json");

struct Plot
{
    QString location, trial, plot, rep, year;
};

// A station's trials as a database holds them: a few locations (one accented),
// plots numbered per trial, shuffled as a download may list them.
std::vector<Plot> stationPlots(int count)
{
    const QStringList locations = {QStringLiteral("Londrina"), QStringLiteral("Ponta Grossa"),
                                   QStringLiteral("S\u00E3o Jos\u00E9")};
    std::vector<Plot> plots;
    for (int i = 0; i < count; ++i) {
        plots.push_back({locations[i % 3], QStringLiteral("ECP%1").arg(i % 4), QString::number(1001 + i / 12),
                         QString::number(i % 3 + 1), QStringLiteral("2016")});
    }
    std::shuffle(plots.begin(), plots.end(), *QRandomGenerator::global());
    return plots;
}

QByteArray breedbaseLayout(const std::vector<Plot> &plots)
{
    QString text = breedbaseHeader + QStringLiteral("\r\n");
    int order = 0;
    for (const Plot &p : plots) {
        const QString name = p.trial + QStringLiteral("_PLOT_") + p.plot;
        ++order;
        text += QStringLiteral("%1,%2,IAC %3,%4,%5,%6,1,0,%7,1,1,1,,,,\"IAC 1/IAC 2, F3\",\"%8\",%9,%10,,,,,\r\n")
                    .arg(name).arg(40000 + order).arg(order % 50).arg(order % 50 + 9).arg(order)
                    .arg(p.plot, p.rep, p.location, p.trial, p.year);
    }
    return text.toUtf8();
}

QByteArray todaysFile(const std::vector<Plot> &plots)
{
    QString text;
    for (const Plot &p : plots)
        text += QStringList{p.location, p.trial, p.plot, QString(), p.rep, p.year}.join(u';') + QStringLiteral("\r\n");
    return CodePage::encode(text);
}

QStringList labelsOf(const LabelTable &table)
{
    QStringList labels;
    for (int row = 0; row < table.recordCount(); ++row) {
        QStringList fields;
        for (int f = 0; f < labelFieldCount; ++f)
            fields << table.value(row, LabelField(f)).toString();
        labels << fields.join(u'|');
    }
    return labels;
}

void importText(LabelTable &table, const QByteArray &bytes, const QString &mapping)
{
    const QString name = QStringLiteral("layout.csv");
    const TrialLayout layout = LayoutReader::fromBytes(bytes, name);
    importLayout(table, layout, ColumnMapping::parsed(mapping).over(ColumnMapping::guessed(layout.columns())), name);
}

} // namespace

class TestLayoutImport : public QObject
{
    Q_OBJECT

private slots:
    // Cut-and-stack labels from a downloaded layout come out as from today's file.
    void breedbaseLayoutPrintsAsTodaysFile_data()
    {
        QTest::addColumn<bool>("pageByPage");
        QTest::newRow("page by page") << true;
        QTest::newRow("alphabetical") << false;
    }

    void breedbaseLayoutPrintsAsTodaysFile()
    {
        QFETCH(bool, pageByPage);
        const std::vector<Plot> plots = stationPlots(1000);
        LabelTable fromLayout(QStringLiteral("cdsEtiqcolheita"));
        importText(fromLayout, breedbaseLayout(plots), QString());
        LabelTable fromToday(QStringLiteral("cdsEtiqcolheita"));
        importCsv(fromToday, todaysFile(plots), false);
        for (LabelTable *table : {&fromLayout, &fromToday}) {
            if (pageByPage)
                orderPageByPage(*table, 12);
            else
                orderAlphabetically(*table);
        }
        QCOMPARE(fromLayout.recordCount(), 1000);
        QCOMPARE(fromLayout.text(0, LabelField::Tratamento), QString());
        QCOMPARE(labelsOf(fromLayout), labelsOf(fromToday));
    }

    void mappedColumnsFillTheirFields()
    {
        LabelTable table(QStringLiteral("cdsTempDados"));
        importText(table, "Parcela;Local;Ensaio;TRT;ano;extra\n1234567890123;Londrina Norte Campo Experimental;E1;"
                          "Tratamento A;2016;x\n",
                   QStringLiteral("plot=Parcela,treatment=TRT,year="));
        QCOMPARE(labelsOf(table), QStringList{QStringLiteral("Londrina Norte Campo|E1|1234567890|Tratamento A|||"
                                                             "Londrina Norte Campo-E1-1234567890|")});
    }

    // A refused layout leaves the labels of the last load.
    void refusedLayoutChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QString>("problem");
        QTest::newRow("codes alike once cut to size")
            << QByteArray("plot,location,trial\n12345678901,L,T\n12345678902,L,T\n7,L,T\n7,L,T\n8,L,T\n") << QString()
            << "holds these plot codes more than once: L-T-1234567890 (rows 2, 3), L-T-7 (rows 4, 5); nothing was loaded.";
        QTest::newRow("column not in the file") << QByteArray("plot,location\n1,L\n") << "trial=trial_name"
                                                << "has no column \"trial_name\" (given for the trial); its columns are: "
                                                   "plot, location.";
    }

    void refusedLayoutChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mapping);
        QFETCH(QString, problem);
        LabelTable table(QStringLiteral("cdsTempDados"));
        importCsv(table, QByteArray("LDN;ECP;1001;T;1;2016\n"), false);
        try {
            importText(table, bytes, mapping);
            QFAIL("the layout was taken");
        } catch (const AppError &e) {
            QVERIFY2(e.message().endsWith(problem), qPrintable(e.message()));
        }
        QCOMPARE(labelsOf(table), QStringList{"LDN|ECP|1001|T|1|2016|LDN-ECP-1001|"});
    }
};

QTEST_GUILESS_MAIN(TestLayoutImport)
#include "tst_layoutimport.moc"
