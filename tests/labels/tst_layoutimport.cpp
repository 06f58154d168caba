/*
 * Tests that trial layouts from downloads, spreadsheets and six-field semicolon files load into
 * label tables with the expected fields, barcodes, order, warnings and refusals. Helpers in the
 * anonymous namespace build matching layout and semicolon files from one shuffled plot list, and
 * flatten tables to strings so whole loads compare in one check. Most tests import through
 * importText, which lays an explicit column mapping over one guessed from the headers and returns
 * the warnings joined by newlines. Refusal tests load a baseline first, capture the thrown message
 * with errorOf, and check the baseline labels are still there.
 */
#include "AppError.h"
#include "CodePage.h"
#include "CsvImport.h"
#include "ErrorOf.h"
#include "LabelJob.h"
#include "LabelModel.h"
#include "LabelOrdering.h"
#include "LabelRows.h"
#include "LabelTable.h"
#include "LayoutImport.h"
#include "TrialLayout.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Header of a download in this exact column order; breedbaseLayout writes each row's 24 fields to
// match it, with the five trailing columns left empty.
const QString breedbaseHeader = QStringLiteral(
    "plot_name,plot_id,accession_name,accession_id,plot_order,plot_number,block_number,is_a_control,rep_number,"
    "range_number,row_number,col_number,seedlot_name,seed_transaction_operator,num_seed_per_plot,pedigree,"
    "location_name,trial_name,year,planting_date,synonyms,variety,tier,plot_geo_json");

// One plot as both generated files hold it, every value already text.
struct Plot
{
    QString location, trial, plot, rep, year;
};

// A station's trials as a database holds them: a few locations (one accented),
// plots numbered per trial, shuffled as a download may list them.
std::vector<Plot> stationPlots(int count)
{
    // The third location holds non-ASCII letters, so the code-page encoding of todaysFile and the
    // upper-casing in breedbaseLayout both meet them.
    const QStringList locations = {QStringLiteral("Londrina"), QStringLiteral("Ponta Grossa"),
                                   QStringLiteral("S\u00E3o Jos\u00E9")};
    std::vector<Plot> plots;
    for (int i = 0; i < count; ++i) {
        // In any 12 consecutive i, the pairs (i % 3, i % 4) are all different, so each location,
        // trial and plot triple is unique. For example, i = 25 gives Ponta Grossa, ECP1, plot 1003
        // and rep 2.
        plots.push_back({locations[i % 3], QStringLiteral("ECP%1").arg(i % 4), QString::number(1001 + i / 12),
                         QString::number(i % 3 + 1), QStringLiteral("2016")});
    }
    // The order changes from run to run, so the tests can only compare tables after both have been
    // sorted the same way.
    std::shuffle(plots.begin(), plots.end(), *QRandomGenerator::global());
    return plots;
}

QByteArray breedbaseLayout(const std::vector<Plot> &plots)
{
    QString text = breedbaseHeader + QStringLiteral("\r\n");
    int order = 0;
    for (const Plot &p : plots) {
        const QString name = QStringLiteral("%1_%2_PLOT_%3").arg(p.trial, p.location.left(3).toUpper(), p.plot);
        ++order;
        // The quoted pedigree holds a comma, so the CSV reader must honour quotes. The last .arg
        // fills the five remaining placeholders, %6 to %10, in order.
        text += QStringLiteral("%1,%2,IAC %3,%4,%5,%6,1,0,%7,1,1,1,,,,\"IAC 1/IAC 2, F3\",\"%8\",%9,%10,,,,,\r\n")
                    .arg(name).arg(40000 + order).arg(order % 50).arg(order % 50 + 9).arg(order)
                    .arg(p.plot, p.rep, p.location, p.trial, p.year);
    }
    return text.toUtf8();
}

// The same plots as semicolon lines with no header: location, trial, plot, an empty treatment,
// rep, year.
QByteArray todaysFile(const std::vector<Plot> &plots)
{
    QString text;
    for (const Plot &p : plots)
        text += QStringList{p.location, p.trial, p.plot, QString(), p.rep, p.year}.join(u';') + QStringLiteral("\r\n");
    return CodePage::encode(text);
}

// Every label as "field|field|...", the barcode left out where `withCode` is false.
QStringList labelsOf(const LabelTable &table, bool withCode = true)
{
    // Fields are joined in LabelField order, so one string holds the whole label and any
    // difference shows in the comparison.
    QStringList labels;
    for (int row = 0; row < table.recordCount(); ++row) {
        QStringList fields;
        for (int f = 0; f < labelFieldCount; ++f) {
            // A layout's barcode is its plot_name, while a six-field file builds one from
            // location, trial and plot, so comparing the two loads needs the code left out.
            if (withCode || LabelField(f) != LabelField::BarCode)
                fields << table.value(row, LabelField(f)).toString();
        }
        labels << fields.join(u'|');
    }
    return labels;
}

QStringList codesOf(const LabelTable &table)
{
    QStringList codes;
    for (int row = 0; row < table.recordCount(); ++row)
        codes << table.text(row, LabelField::BarCode);
    return codes;
}

QString importText(LabelTable &table, const QByteArray &bytes, const QString &mapping)
{
    const QString name = QStringLiteral("layout.csv");
    const TrialLayout layout = LayoutReader::fromBytes(bytes, name);
    return importLayout(table, layout, ColumnMapping::parsed(mapping).over(ColumnMapping::guessed(layout.columns())), name)
        .join(u'\n');
}

// A fixture of tests/common/layouts, as a database or spreadsheet wrote it.
void importFixture(LabelTable &table, const char *name)
{
    // LAYOUTS_DIR is pasted as a string literal. A missing fixture stops the whole run rather than
    // failing a single test.
    QFile file(QStringLiteral(LAYOUTS_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    importText(table, file.readAll(), QString());
}

} // namespace

class TestLayoutImport : public QObject
{
    Q_OBJECT

private slots:
    // Cut-and-stack labels from a downloaded layout come out as from today's file.
    void breedbaseLayoutPrintsAsTodaysFile_data()
    {
        // Each data row runs the test once, with one of the two orderings.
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
        // Both loads come from the same shuffled list, and each is sorted the same way before
        // comparing.
        for (LabelTable *table : {&fromLayout, &fromToday}) {
            if (pageByPage)
                orderPageByPage(*table, 12);
            else
                orderAlphabetically(*table);
        }
        QCOMPARE(fromLayout.recordCount(), 1000);
        // The guessed mapping leaves treatment empty, even though the download has accession and
        // pedigree columns, matching the empty fourth field of today's file.
        QCOMPARE(fromLayout.text(0, LabelField::Tratamento), QString());
        QCOMPARE(labelsOf(fromLayout, false), labelsOf(fromToday, false));
        // The barcode is the plot's name in the database, whole.
        for (int row = 0; row < fromLayout.recordCount(); ++row) {
            // The short trial names and the three-letter location prefix are not cut, so the
            // rebuilt name must equal the stored code in full.
            QCOMPARE(fromLayout.text(row, LabelField::BarCode),
                     QStringLiteral("%1_%2_PLOT_%3").arg(fromLayout.text(row, LabelField::Ensaio),
                                                         fromLayout.text(row, LabelField::Local).left(3).toUpper(),
                                                         fromLayout.text(row, LabelField::Parcela)));
        }
    }

    void mappedColumnsFillTheirFields()
    {
        LabelTable table(QStringLiteral("cdsTempDados"));
        // Location and trial come from guessing their headers. The mapping blanks the year even
        // though the ano column holds 2016, and the extra column is ignored.
        importText(table, "Parcela;Local;Ensaio;TRT;ano;extra;id\n1234567890123;Londrina Norte Campo Experimental;E1;"
                          "Tratamento A;2016;x;LONDRINA_NORTE_CAMPO_EXPERIMENTAL_E1_1234567890123\n",
                   QStringLiteral("plot=Parcela,treatment=TRT,year=,code=id"));
        // Location is cut to 20 characters and plot to 10, but the code is kept whole. Rep and
        // year stay empty.
        QCOMPARE(labelsOf(table), QStringList{QStringLiteral("Londrina Norte Campo|E1|1234567890|Tratamento A|||"
                                                             "LONDRINA_NORTE_CAMPO_EXPERIMENTAL_E1_1234567890123|")});
    }

    // Every column of the layout goes with its plots to the rows a report reads,
    // whole and by its own name, after the fields (a field's name stays the
    // field's); a load of another kind drops them.
    void layoutColumnsGoWithThePlots()
    {
        LabelTable table(QStringLiteral("cdsDesign"));
        importText(table, "plot_name;accession_name;plot_number;Rep;location_name;trial_name;year\n"
                          "2024_BIG_PLOT_05002;TMEB419;5002;2;Ibadan;AYT24;2024\n"
                          "2024_BIG_PLOT_05001;\"IITA-TMS-IBA000070, early\";5001;1;Ibadan;AYT24;2024\n",
                   QStringLiteral("code=plot_name"));
        // The header is kept as the file spelled it, in file order.
        QCOMPARE(table.layoutColumns(), (QStringList{"plot_name", "accession_name", "plot_number", "Rep", "location_name", "trial_name", "year"}));
        // Row indexes are reversed, so row 0 of rows is table row 1, the plot ending 05001.
        const LabelRows rows(table, {1, 0});
        // Column names match regardless of case.
        const std::optional<int> name = rows.columnIndex(QStringLiteral("PLOT_NAME"));
        const std::optional<int> accession = rows.columnIndex(QStringLiteral("accession_name"));
        QVERIFY(name && accession);
        QCOMPARE(rows.text(0, *name), QStringLiteral("2024_BIG_PLOT_05001"));
        QCOMPARE(rows.text(1, *name), QStringLiteral("2024_BIG_PLOT_05002"));
        QCOMPARE(rows.text(0, *accession), QStringLiteral("IITA-TMS-IBA000070, early"));
        // A layout column named like a field resolves to the field's index, not to the column.
        QCOMPARE(rows.columnIndex(QStringLiteral("Rep")), std::optional<int>(int(LabelField::Rep)));

        LabelTable copy(QStringLiteral("cdsDesign"));
        // The copy takes the records together with their layout columns, so an index looked up on
        // the original still works there.
        copy.takeRecords(table);
        QCOMPARE(LabelRows(copy, {0}).text(0, *name), QStringLiteral("2024_BIG_PLOT_05002"));
        copy.emptyTable();
        // A plain six-text record carries no layout columns, so after this lookups by column name
        // find nothing.
        copy.appendTexts(u"L", u"E", u"1", u"T", u"1", u"2024");
        QVERIFY(copy.layoutColumns().isEmpty());
        QVERIFY(!LabelRows(copy, {0}).columnIndex(QStringLiteral("plot_name")));
    }

    // Text Windows-1252 lacks prints as "?", said once naming the rows; a plain
    // "?" of the file is no loss.
    void textTheCodePageLacks()
    {
        LabelTable table(QStringLiteral("cdsTempDados"));
        // The first data row's "?" is the file's own character. The escaped bytes on the second
        // and third data rows are what the code page lacks.
        const QString warning = importText(table, "plot_name,location_name,accession_name\n"
                                                  "ECP_PLOT_1,Ibadan,IAC?\nECP_PLOT_2,\xCE\xA9mega,IAC\n"
                                                  "ECP_PLOT_3,L,IAC \xE2\x84\x96 3\n",
                                           QStringLiteral("treatment=accession_name"));
        // Rows count the header as row 1, so the two affected data rows are rows 3 and 4.
        QCOMPARE(warning, QStringLiteral("Some text holds characters outside Windows-1252, printed as \"?\" (rows 3 and 4)."));
        // Table row 1 is the second data row; its lost character is printed as "?".
        QCOMPARE(table.text(1, LabelField::Local), QStringLiteral("?mega"));
    }

    // A refused layout leaves the labels of the last load.
    void refusedLayoutChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QString>("problem");
        // All three codes are under 8 characters, and T_1 and t_1 differ only in case. Both
        // problems are reported in one message.
        QTest::newRow("a code on two plots, codes too short")
            << QByteArray("plot_name,plot,location,trial\nT_1,1,L,T\nT_2,2,L,T\nt_1,3,L,T\n")
            << QString()
            << "gives codes the weighing program refuses: fewer than 8 characters (rows 2, 3, 4); and codes that "
               "several plots share, or that differ only in case: T_1 and t_1 (rows 2, 4) in its column \"plot_name\"; "
               "nothing was loaded.";
        // No header is guessed as the code and the mapping names none, so the message lists the
        // columns that are there.
        QTest::newRow("no code column") << QByteArray("plot,location\n1,L\n") << QString()
                                        << "has no column given for the plot's code (its unique name, such as "
                                           "plot_name); its columns are: plot, location.";
        // A mapping naming an absent column is refused, even though the code column exists.
        QTest::newRow("column not in the file") << QByteArray("plot,location\n1,L\n") << "trial=trial_name,code=plot"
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
        const QString message = errorOf([&] { importText(table, bytes, mapping); });
        // Only the ending is checked, because the message starts with text this test does not fix.
        QVERIFY2(message.endsWith(problem), qPrintable(message));
        QCOMPARE(labelsOf(table), QStringList{"LDN|ECP|1001|T|1|2016|LDN-ECP-1001|"});
    }

    // A layout's codes are weighed as spelled, so only what a scanner cannot type
    // as printed is worth a word; the labels are made all the same.
    void codesNotTypedAsPrintedWarn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        // Row 2 is the first data row; the second code is clean and gives no warning.
        QTest::newRow("trailing no-break space")
            << QByteArray("plot_name,plot\nECP_PLOT_1001\xC2\xA0,1\nECP_PLOT_1002,2\n")
            << "layout.csv gives codes the weighing program would not record as printed: a no-break space, tab or "
               "other invisible character that a scanner does not type as printed (row 2).";
        // This code loads without any warning.
        QTest::newRow("a small letter without a capital, kept with a layout")
            << QByteArray("plot_name,plot\nECP_\xC2\xB5PLOT_1001,1\n") << QString();
    }

    void codesNotTypedAsPrintedWarn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        LabelTable table(QStringLiteral("cdsTempDados"));
        QCOMPARE(importText(table, bytes, QString()), warning);
        // Every data row is loaded whether or not a warning was given: newline count minus the
        // header.
        QCOMPARE(table.recordCount(), int(bytes.count('\n')) - 1);
    }

    // Today's file keeps location-trial-plot; plots that would print one code are
    // refused, the same plot listed twice taken, codes the weighing refuses warned of.
    void sixFieldCodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // An empty error means the file is taken and replaces the baseline.
        QTest::addColumn<QString>("error");   // empty: taken
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("labels");
        // Identical lines count as one plot, so both lines are kept as two labels.
        QTest::newRow("the same plot twice, for the stake") << QByteArray("LDN;ECP;1001;A;1;2016\nLDN;ECP;1001;A;1;2016\n")
                                                          << QString() << QString() << 2;
        // Cut to 10 characters, 12345678901 and 12345678902 both give 1234567890. Lines count from
        // 1 because there is no header, and the baseline's single label remains.
        QTest::newRow("plots alike once cut")
            << QByteArray("LDN;ECP;12345678901;A;;\nLDN;ECP;12345678902;A;;\nLDN;ECP;1001;;;\n")
            << "Different plots of the file would print the same barcode (their location, trial and plot cut to 20, "
               "20 and 10 characters, or differing only in case): LDN-ECP-1234567890 (lines 1, 2). Nothing was loaded."
            << QString() << 1;
        // LDN-ECP-A1 and ldn-ECP-a1 differ only in case. The middle line is fine but nothing
        // loads.
        QTest::newRow("plots differing in case") << QByteArray("LDN;ECP;A1;;;\nLDN;ECP;1001;;;\nldn;ECP;a1;;;\n")
                                                 << "Different plots of the file would print the same barcode (their "
                                                    "location, trial and plot cut to 20, 20 and 10 characters, or "
                                                    "differing only in case): LDN-ECP-A1 and ldn-ECP-a1 (lines 1, 3). Nothing was loaded."
                                                 << QString() << 1;
        QTest::newRow("codes the weighing refuses")
            << QByteArray("Cornell Biotech;T1;1;;;\nLDN;ECP;1001;;;\n;;1;;;\n;;2;;;\n")
            << QString()
            << "Some barcodes will not be taken by the weighing program: a space in the code (line 1); fewer than 8 "
               "characters (lines 3, 4)."
            << 4;
        // The sizes stay the file's rule; a code they change is named whole.
        QTest::newRow("a plot cut to its size")
            << QByteArray("SLV;MLT24;PARCELA0001A;T;1;2024\nSLV;MLT24;PARCELA002;T;1;2024\n"
                          "EstacaoExperimentalSul;MLT24;1001;;;\n")
            << QString()
            << "2 barcodes are cut to the file's sizes (location 20, trial 20, plot 10 characters): line 1 "
               "SLV-MLT24-PARCELA0001A printed as SLV-MLT24-PARCELA000; line 3 EstacaoExperimentalSul-MLT24-1001 "
               "printed as EstacaoExperimentalS-MLT24-1001."
            << 3;
        // PARCELA0001A has 12 characters and is cut to PARCELA000. The too-short warning comes
        // before the cut warning, one line each.
        QTest::newRow("refused and cut: one warning each")
            << QByteArray("L;E;1;;;\nSLV;MLT24;PARCELA0001A;;;\n") << QString()
            << "Some barcodes will not be taken by the weighing program: fewer than 8 characters (line 1).\n"
               "1 barcode is cut to the file's sizes (location 20, trial 20, plot 10 characters): line 2 "
               "SLV-MLT24-PARCELA0001A printed as SLV-MLT24-PARCELA000."
            << 2;
    }

    // Through the job, as the windows and mirant-batch load a file.
    void sixFieldCodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.csv"));
        const QString path = dir.filePath(QStringLiteral("plots.csv"));
        // The first file gives a known baseline, so a refused second file can be seen to leave it
        // in place.
        for (const auto &[name, content] : {std::pair{first, QByteArray("LDN;ECP;1001;T;1;2016\n")}, std::pair{path, bytes}}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        LabelJob job(LabelModels::strips());
        job.import(first);
        const QString message = errorOf([&] { job.import(path); });
        // errorOf returns "(no error)" when nothing is thrown.
        QCOMPARE(message, error.isEmpty() ? QStringLiteral("(no error)") : error);
        QTEST(job.warnings().join(u'\n'), "warning");
        // An accepted file replaces the baseline rather than adding to it: the duplicate-plot row
        // expects 2 labels, not 3.
        QTEST(job.table().recordCount(), "labels");
    }

    // An Excel 97-2003 download, its dates read as dates: a year column of dates gives the year.
    void oldWorkbookAndDates()
    {
        // Both fixtures must give the same first row, whatever the workbook format.
        for (const char *name : {"fieldbook_layout.xls", "dates.xlsx"}) {
            LabelTable table(QStringLiteral("cdsTempDados"));
            importFixture(table, name);
            QCOMPARE(table.text(0, LabelField::BarCode), QStringLiteral("ECP_PLOT_1001"));
            QCOMPARE(table.text(0, LabelField::Parcela), QStringLiteral("1001"));
            // The year column holds dates, and only the year is kept.
            QCOMPARE(table.text(0, LabelField::Ano), QStringLiteral("2016"));
        }
    }

    // Two trials of one download whose names share their first 20 characters
    // (as a database's do) sort trial by trial, though their labels print the
    // trial cut to 20; a number code reads in full digits.
    void trialsSortWhole()
    {
        for (const char *name : {"two_trials.xlsx", "numbers.xlsx"}) {
            LabelTable table(QStringLiteral("cdsTempDados"));
            importFixture(table, name);
            orderAlphabetically(table);
            // Both Set trials print the same 20-character trial name, yet Set1 sorts before Set2.
            // The 16-digit codes are read as whole digits.
            const QStringList expected =
                QByteArrayView(name) == "numbers.xlsx"
                    ? QStringList{"1234567890123456", "1234567890123457", "1234567890123458"}
                    : QStringList{"CASS_AYT_2024_Namulonge_Set1-1", "CASS_AYT_2024_Namulonge_Set1-2",
                                  "CASS_AYT_2024_Namulonge_Set1-3", "CASS_AYT_2024_Namulonge_Set2-1",
                                  "CASS_AYT_2024_Namulonge_Set2-2", "CASS_AYT_2024_Namulonge_Set2-3"};
            QCOMPARE(codesOf(table), expected);
        }
        LabelTable table(QStringLiteral("cdsTempDados"));
        importText(table, "plot_name,trial_name\nA_PLOT_0001,CASS_AYT_2024_Namulonge_Set2\n", QString());
        // CASS_AYT_2024_Namulonge_Set2 cut to 20 characters gives CASS_AYT_2024_Namulo.
        QCOMPARE(table.text(0, LabelField::Ensaio), QStringLiteral("CASS_AYT_2024_Namulo"));
    }

    // Plots numbered 1 to 12 sort as numbers, not as text.
    void plotsInNaturalOrder()
    {
        QByteArray text = "plot_name,plot_number,location_name,trial_name\n";
        // Listed out of order, so only a numeric sort gives 1, 2, 3, 10, 11, 12.
        for (const int plot : {10, 2, 12, 1, 11, 3})
            text += QStringLiteral("ECP_PLOT_%1,%1,LDN,ECP\n").arg(plot).toUtf8();
        // Mixed plots also sort by their number part, so B9 comes before B10.
        text += "ECP_PLOT_B10,B10,LDN,ECP\nECP_PLOT_B9,B9,LDN,ECP\n";
        LabelTable table(QStringLiteral("cdsTempDados"));
        importText(table, text, QString());
        orderAlphabetically(table);
        QStringList plots;
        for (int row = 0; row < table.recordCount(); ++row)
            plots << table.text(row, LabelField::Parcela);
        QCOMPARE(plots, (QStringList{"1", "2", "3", "10", "11", "12", "B9", "B10"}));
    }

    // By page, the k-th labels of the pages follow the walk, so the strips cut
    // from the stacked sheets come out in the field's order.
    void pagesFollowTheWalk_data()
    {
        QTest::addColumn<QString>("walk");
        QTest::addColumn<int>("firstPlace");
        QTest::newRow("plot_order") << "walk=plot_order" << 1;
        // The first label of the first page goes to place 4, as on a sheet whose first places are
        // used.
        QTest::newRow("serpentine from bottom left, on a used sheet") << "walk=serpentine,corner=bottom-left" << 4;
    }

    void pagesFollowTheWalk()
    {
        QFETCH(QString, walk);
        QFETCH(int, firstPlace);
        // A field of 5 rows x 6 columns, listed from the last plot.
        QByteArray text = "plot_name,plot_number,row_number,col_number,plot_order\n";
        // Plot 7 sits at row 2, column 1, and plot_order equals the plot number. Listing from 30
        // down makes file order the reverse of the walk.
        for (int plot = 30; plot >= 1; --plot) {
            const int row = (plot - 1) / 6 + 1, column = (plot - 1) % 6 + 1;
            text += QStringLiteral("ECP_PLOT_%1,%1,%2,%3,%4\n").arg(plot).arg(row).arg(column).arg(plot).toUtf8();
        }
        const QString name = QStringLiteral("field.csv");
        const TrialLayout layout = LayoutReader::fromBytes(text, name);
        const ColumnMapping mapping = ColumnMapping::parsed(walk).over(ColumnMapping::guessed(layout.columns()));
        QStringList walked;
        // The mapped layout gives the expected walk order on its own, independent of the table.
        const MappedLayout mapped(layout, mapping, name);
        for (const int row : mapped.walkOrder(name))
            walked << mapped.code(row);

        LabelTable table(QStringLiteral("cdsEtiqcolheita"));
        importLayout(table, layout, mapping, name);
        orderAsAdded(table);
        // Order as added equals the walk, so the import adds the plots in walk order.
        QCOMPARE(codesOf(table), walked);
        // 12 labels per page, with the first page starting at firstPlace.
        orderPageByPage(table, 12, {}, {}, firstPlace, true);
        // Place by place over the pages, as the strips are stacked.
        std::map<std::pair<int, int>, QString> places; // (place, page) -> code
        std::map<int, int> filled;
        for (int row = 0; row < table.recordCount(); ++row) {
            const int page = table.value(row, LabelField::OrdemPG).toInt();
            int &place = filled[page];
            // The first label of page 1 takes firstPlace; every other page starts at 1. With
            // firstPlace 4, page 1 fills places 4, 5 and so on.
            place = place == 0 && page == 1 ? firstPlace : place + 1;
            places[{place, page}] = table.text(row, LabelField::BarCode);
        }
        QStringList stacked;
        for (const auto &[where, code] : places)
            stacked << code;
        // Reading the stacked strips must give the field's walk.
        QCOMPARE(stacked, walked);
    }
};

// Runs without a GUI application. The moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestLayoutImport)
#include "tst_layoutimport.moc"
