#include "AppError.h"
#include "ColumnMapping.h"
#include "ColumnMappingDialog.h"
#include "LayoutRows.h"
#include "PlotCode.h"
#include "TrialLayout.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(LAYOUTS_DIR "/") + QLatin1String(name);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return file.readAll();
}

QList<int> sourceRowsOf(const TrialLayout &layout)
{
    QList<int> rows;
    for (int r = 0; r < layout.rowCount(); ++r)
        rows << layout.sourceRow(r);
    return rows;
}

// A workbook written part by part, for what the fixture writer never writes
// (shared strings, rich text, damaged parts).
QByteArray zipOf(const QList<std::pair<const char *, QByteArray>> &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto &[name, bytes] : parts) {
        zip_source_t *part = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        zip_file_add(archive, name, part, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    QByteArray result(qsizetype(size), Qt::Uninitialized);
    zip_source_read(buffer, result.data(), zip_uint64_t(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return result;
}

QByteArray workbookWith(const QByteArray &sheet, const QByteArray &strings)
{
    return zipOf({
        {"xl/workbook.xml", R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Trial" sheetId="7" r:id="rId3"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Target="worksheets/other.xml"/><Relationship Id="rId3" Target="/xl/worksheets/trial.xml"/></Relationships>)"},
        {"xl/worksheets/trial.xml", sheet},
        {"xl/sharedStrings.xml", strings},
    });
}

QString errorOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

const QStringList breedbaseColumns = {
    "plot_name", "plot_id", "accession_name", "accession_id", "plot_order", "plot_number", "block_number",
    "is_a_control", "rep_number", "range_number", "row_number", "col_number", "seedlot_name",
    "seed_transaction_operator", "num_seed_per_plot", "pedigree", "location_name", "trial_name", "year",
    "planting_date", "synonyms", "variety", "tier", "plot_geo_json"};

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void layouts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("sourceRows");
        QTest::newRow("comma, UTF-8 mark, CR LF") << QByteArray("\xEF\xBB\xBFplot,location\r\n1001,Caf\xC3\xA9\r\n")
                                                  << QStringList{"plot", "location"}
                                                  << QStringList{QStringLiteral("1001|Caf\u00E9")} << QList<int>{2};
        QTest::newRow("UTF-8 without mark") << QByteArray("plot;location\n1001;S\xC3\xA3o Jos\xC3\xA9\n")
                                            << QStringList{"plot", "location"}
                                            << QStringList{QStringLiteral("1001|S\u00E3o Jos\u00E9")} << QList<int>{2};
        QTest::newRow("semicolon, Windows-1252") << QByteArray("plot;location\r\n1001;Caf\xE9 \x80\r\n")
                                                 << QStringList{"plot", "location"}
                                                 << QStringList{QStringLiteral("1001|Caf\u00E9 \u20AC")} << QList<int>{2};
        QTest::newRow("TAB, commas in cells") << QByteArray("plot\tname\n1\ta,b\n2\tc;d\n")
                                              << QStringList{"plot", "name"} << QStringList{"1|a,b", "2|c;d"}
                                              << QList<int>{2, 3};
        QTest::newRow("quoted: separators, quotes, line breaks")
            << QByteArray("\"plot\",\"note\"\n\"1\",\"a, \"\"b\"\"\nc\"\n2,\"\"\n")
            << QStringList{"plot", "note"} << QStringList{"1|a, \"b\"\nc", "2|"} << QList<int>{2, 4};
        QTest::newRow("blank lines, short and long rows, lone CR")
            << QByteArray("\n plot , rep \r1,2\r\n\r\n , \n3\n4,5,6")
            << QStringList{"plot", "rep"} << QStringList{"1|2", "3|", "4|5"} << QList<int>{3, 6, 7};
        QTest::newRow("UTF-16 with mark, TAB") << QByteArray("\xFF\xFEp\0\t\0y\0\n\0" "1\0\t\0\xE9\0", 16)
                                               << QStringList{"p", "y"} << QStringList{QStringLiteral("1|\u00E9")}
                                               << QList<int>{2};
        QTest::newRow("one column") << QByteArray("plot\n7\n") << QStringList{"plot"} << QStringList{"7"}
                                    << QList<int>{2};
        QTest::newRow("written by a spreadsheet writer; first sheet only")
            << fileBytes(fixture("breedbase.xlsx"))
            << QStringList{"plot_name", "plot_id", "accession_name", "accession_id", "plot_number", "block_number",
                           "is_a_control", "rep_number", "range_number", "row_number", "col_number", "seedlot_name",
                           "location_name", "trial_name", "year"}
            << QStringList{QStringLiteral("ECP_PLOT_1001|40001|IAC 1|9|1001|1|0|1|1|1|1||Londrina|Ensaio Caf\u00E9|2016"),
                           QStringLiteral("ECP_PLOT_1002|40002|IAC 2|10|1002|1|1|2|1|1|2||Londrina|Ensaio Caf\u00E9|2016"),
                           QStringLiteral("ECP_PLOT_1003|40003|IAC 3|11|1003|1|0|1|1|2|1||Londrina|Ensaio Caf\u00E9|2016.5")}
            << QList<int>{2, 3, 5};
        QTest::newRow("cells left out keep their columns") << fileBytes(fixture("sparse.xlsx"))
                                                           << QStringList{"plot", "", "location"}
                                                           << QStringList{"7||LDN", "8|stray|TRUE"} << QList<int>{3, 4};
        QTest::newRow("shared strings, rich text, sheet found through its relation")
            << workbookWith(R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                            R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                            R"(<row r="2"><c r="A2"><v>1.25</v></c><c r="B2" t="s"><v>2</v></c></row>)"
                            R"(<row r="3"><c r="A3" t="str"><v>x</v></c><c r="B3" t="inlineStr"><is><r><t>in</t></r><r><t>line</t></r></is></c></row>)"
                            R"(</sheetData></worksheet>)",
                            R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>plot</t></si><si><t>name</t></si>)"
                            R"(<si><r><t>Caf</t></r><r><t>&#233;</t></r><rPh><t>kafe</t></rPh></si></sst>)")
            << QStringList{"plot", "name"} << QStringList{QStringLiteral("1.25|Caf\u00E9"), "x|inline"}
            << QList<int>{2, 3};
        // Once an overflow of the column arithmetic: a run of letters past the last column.
        QTest::newRow("cell reference past the sheet's last column takes the next place")
            << workbookWith(R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                            R"(<row r="1"><c r="A1" t="inlineStr"><is><t>plot</t></is></c>)"
                            R"(<c r="ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ1" t="inlineStr"><is><t>name</t></is></c></row>)"
                            R"(<row r="2"><c r="A2"><v>1</v></c><c r="XFE2"><v>2</v></c></row>)"
                            R"(</sheetData></worksheet>)",
                            "<sst/>")
            << QStringList{"plot", "name"} << QStringList{"1|2"}
            << QList<int>{2};
    }

    // Text and workbooks alike.
    void layouts()
    {
        QFETCH(QByteArray, bytes);
        const TrialLayout layout = LayoutReader::fromBytes(bytes, QStringLiteral("t"));
        QTEST(layout.columns(), "columns");
        QTEST(layoutRows(layout), "rows");
        QTEST(sourceRowsOf(layout), "sourceRows");
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        const QByteArray book = fileBytes(fixture("breedbase.xlsx"));
        QTest::newRow("empty file") << QByteArray() << "is empty: its first line or row names no columns";
        QTest::newRow("only blank lines") << QByteArray("\r\n ; \r\n") << "is empty: its first line or row names no columns";
        QTest::newRow("header only") << QByteArray("plot,location\r\n\r\n") << "names its columns but holds no plots";
        QTest::newRow("empty sheet") << fileBytes(fixture("empty.xlsx")) << "is empty: its first line or row names no columns";
        QTest::newRow("sheet with a header only") << fileBytes(fixture("header_only.xlsx")) << "names its columns but holds no plots";
        QTest::newRow("old workbook") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10) << "is an Excel 97-2003 workbook";
        QTest::newRow("an image") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "is neither CSV, TSV nor an XLSX workbook";
        QTest::newRow("another zip archive") << fileBytes(fixture("not_a_workbook.zip")) << "is a zip archive but no XLSX workbook";
        QTest::newRow("cut short") << book.first(book.size() / 2) << "is a damaged zip archive";
        QTest::newRow("sheet not XML")
            << workbookWith("<worksheet><sheetData><row>", "<sst/>") << "is damaged: its part xl/worksheets/trial.xml is no valid XML";
        QTest::newRow("text it does not hold")
            << workbookWith(R"(<worksheet><sheetData><row r="1"><c t="s"><v>5</v></c></row></sheetData></worksheet>)", "<sst/>")
            << "is damaged: a cell of row 1 refers to a text it does not hold";
    }

    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        const QString message = errorOf([&] { LayoutReader::fromBytes(bytes, QStringLiteral("trial.csv")); });
        const QString full = QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("trial.csv")));
        QVERIFY2(message.startsWith(QStringLiteral("The trial layout \"%1\" %2").arg(full, problem)), qPrintable(message));
    }

    void vanishedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone.csv"));
        QVERIFY(errorOf([&] { LayoutReader::read(path); }).startsWith(QStringLiteral("Cannot open file \"")));
    }

    void guessedMapping_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("mapping");
        QTest::newRow("Breedbase download") << breedbaseColumns
                                            << "location=location_name,trial=trial_name,plot=plot_number,treatment=,"
                                               "replication=rep_number,year=year,unit=plot_name";
        QTest::newRow("Field Book field file")
            << QStringList{"plot_id", "row", "column", "plot", "rep", "tray_id", "seed_name"}
            << "location=,trial=,plot=plot,treatment=,replication=rep,year=,unit=plot_id";
        QTest::newRow("names in another case") << QStringList{"Plot_Name", "LOCATION", "Tratamento"}
                                               << "location=LOCATION,trial=,plot=Plot_Name,treatment=Tratamento,"
                                                  "replication=,year=,unit=Plot_Name";
    }

    void guessedMapping()
    {
        QFETCH(QStringList, columns);
        QTEST(ColumnMapping::guessed(columns).text(), "mapping");
    }

    void givenMappingOverGuess()
    {
        const ColumnMapping given = ColumnMapping::parsed(u"plot=plot_name, year= ,unit=plot_id");
        QCOMPARE(given.text(), QStringLiteral("plot=plot_name,year=,unit=plot_id"));
        QCOMPARE(given.over(ColumnMapping::guessed(breedbaseColumns)).text(),
                 QStringLiteral("location=location_name,trial=trial_name,plot=plot_name,treatment=,"
                                "replication=rep_number,year=,unit=plot_id"));
        QCOMPARE(errorOf([] { ColumnMapping::parsed(u"location=a,parcel=b"); }),
                 QStringLiteral("\"parcel\" is no column role; the roles are location, trial, plot, treatment, "
                                "replication, year, unit"));
        QCOMPARE(errorOf([] { ColumnMapping::parsed(u"plot"); }), QStringLiteral("\"plot\" gives no column: write ROLE=COLUMN"));
    }

    void mappingThatPointsAtNothing_data()
    {
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no such column") << "plot=plot_no" << "has no column \"plot_no\" (given for the plot); its columns are: plot, Local";
        QTest::newRow("plot left out") << "plot=,location=Local" << "has no column given for the plot; its columns are: plot, Local";
    }

    void mappingThatPointsAtNothing()
    {
        QFETCH(QString, mapping);
        QFETCH(QString, problem);
        const TrialLayout layout = LayoutReader::fromBytes("plot,Local\n1,A\n", QStringLiteral("t.csv"));
        const QString message = errorOf([&] { MappedLayout(layout, ColumnMapping::parsed(mapping), "t.csv"); });
        QVERIFY2(message.endsWith(problem + u'.'), qPrintable(message));
    }

    // Codes as labels print them: each part cut to its size, whatever the case of the column names.
    void codesAndRepeats()
    {
        const TrialLayout layout = LayoutReader::fromBytes(
            "loc,trial,plot\nLondrina-Norte-Campo,ECP,1001\nLDN,ECP,12345678901\nLDN,ECP,1234567890\nLDN,ECP,1001\n"
            "ldn,ECP,1001\nLDN,ECP,1001\n",
            QStringLiteral("t.csv"));
        const MappedLayout mapped(layout, ColumnMapping::parsed(u"location=LOC,trial=Trial,plot=plot"), "t.csv");
        QCOMPARE(mapped.code(0), QStringLiteral("Londrina-Norte-Campo-ECP-1001"));
        QCOMPARE(mapped.code(1), QStringLiteral("LDN-ECP-1234567890"));
        QCOMPARE(PlotCode::of("L", "T", "P"), QByteArray("L-T-P"));

        const auto repeated = repeatedCodes(layout, [&](int row) { return mapped.code(row); });
        QCOMPARE(repeated.size(), std::size_t(2));
        QCOMPARE(repeated[0].first, QStringLiteral("LDN-ECP-1234567890"));
        QCOMPARE(repeated[0].second, (std::vector<int>{3, 4}));
        QCOMPARE(repeated[1].second, (std::vector<int>{5, 7}));
        QCOMPARE(repeatedCodesError("t.csv", repeated).message().section(u'"', 2),
                 QStringLiteral(" holds these plot codes more than once: LDN-ECP-1234567890 (rows 3, 4), "
                                "LDN-ECP-1001 (rows 5, 7); nothing was loaded."));
    }

    void mappingDialog()
    {
        const QStringList columns = {"plot_name", "plot_number", "location_name"};
        ColumnMappingDialog dialog(columns, ColumnMapping::guessed(columns),
                                   {LayoutRole::Location, LayoutRole::Plot, LayoutRole::Year});
        auto *plot = dialog.findChild<QComboBox *>(QStringLiteral("plotColumn"));
        QVERIFY(plot);
        QCOMPARE(plot->currentText(), QStringLiteral("plot_number"));
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("yearColumn"))->currentText(), QStringLiteral("(none)"));
        QVERIFY(!dialog.findChild<QComboBox *>(QStringLiteral("unitColumn")));
        plot->setCurrentText(QStringLiteral("plot_name"));
        QCOMPARE(dialog.mapping().text(), QStringLiteral("location=location_name,plot=plot_name,year="));
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
