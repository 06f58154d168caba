/*
 * Tests the trial-layout path. Raw bytes of CSV, TSV, UTF-16 text, XLSX and Excel 97-2003
 * workbooks go through LayoutReader::fromBytes into a TrialLayout, whose columns, rows and source
 * row numbers are compared, and each damaged input must give a message naming the file and its
 * problem. Layouts then go to ColumnMapping (guessed, parsed and layered with over), MappedLayout,
 * checkLayoutCodes and walkOrder, and to LayoutMappings, which remembers a trial's mapping in
 * settings that initTestCase redirects into a temporary directory. ColumnMappingDialog and
 * FieldMapView are driven through their named child widgets, and a map is painted into an image.
 * Helpers build workbooks from XML parts with libzip and patch bytes in a fixture .xls to make
 * broken variants.
 */
#include "AppError.h"
#include "ColumnMapping.h"
#include "ColumnMappingDialog.h"
#include "FieldMapView.h"
#include "ErrorOf.h"
#include "LayoutMappings.h"
#include "LayoutRows.h"
#include "TrialLayout.h"
#include "WeighableCode.h"
#include "XlsRows.h"
#include "XlsRowsFormat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <zip.h>

namespace {

// Joins the compile-time LAYOUTS_DIR string literal, a slash and the name by literal
// concatenation, so LAYOUTS_DIR must be defined as a string literal when this file is built.
QString fixture(const char *name)
{
    return QStringLiteral(LAYOUTS_DIR "/") + QLatin1String(name);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // qFatal ends the whole run. The helper returns a value and is called from _data functions,
    // and QVERIFY cannot be used there because it returns from its function.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return file.readAll();
}

// Gives the source row number of each layout row, in layout order. The data expect the header as
// row 1, so a data row just under it is 2, and blank lines still count.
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
    // Starts from an empty in-memory buffer, and ZIP_TRUNCATE makes libzip write a new archive
    // into it.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Adds a reference, so the buffer outlives zip_close below and the archive written into it can
    // still be read back.
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto &[name, bytes] : parts) {
        // With freep 0, libzip does not free the data. The caller's byte arrays must stay alive
        // until zip_close reads them, which holds because parts is borrowed for the whole call.
        zip_source_t *part = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // ZIP_FL_OVERWRITE lets a later part of the same name replace an earlier one instead of
        // failing.
        zip_file_add(archive, name, part, ZIP_FL_OVERWRITE);
    }
    // The archive is written into the buffer here, from the parts added above.
    zip_close(archive);
    // Reopens the kept buffer and seeks to its end, so tell gives the archive's length. It then
    // rewinds for the read.
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    // Qt::Uninitialized skips zeroing, because zip_source_read fills all size bytes.
    QByteArray result(qsizetype(size), Qt::Uninitialized);
    zip_source_read(buffer, result.data(), zip_uint64_t(size));
    zip_source_close(buffer);
    // Drops the reference taken by zip_source_keep, which frees the buffer.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return result;
}

QByteArray workbookWith(const QByteArray &sheet, const QByteArray &strings)
{
    // The workbook names one sheet, "Trial", with r:id rId3. Its relations list rId1 first,
    // pointing at a part the archive lacks, and give rId3 an absolute target with a leading slash.
    // The reader therefore reaches trial.xml only by following the sheet's own relation and
    // resolving that path, as the messages naming xl/worksheets/trial.xml confirm.
    return zipOf({
        {"xl/workbook.xml", R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Trial" sheetId="7" r:id="rId3"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Target="worksheets/other.xml"/><Relationship Id="rId3" Target="/xl/worksheets/trial.xml"/></Relationships>)"},
        {"xl/worksheets/trial.xml", sheet},
        {"xl/sharedStrings.xml", strings},
    });
}

// A field of an entry in the compound file's first directory sector, as its header places it.
template<typename Field>
QByteArray withDirectoryField(QByteArray xls, int entry, int field, Field value)
{
    // The sector size is 1 shifted left by the 16-bit header value at 0x1E. Sector n begins at (n
    // + 1) times that size, and entries are 128 bytes each. Example: with 9 at 0x1E and 3 at 0x30,
    // field 120 of entry 1 lands at 4 * 512 + 128 + 120 = 2296.
    const quint32 sectorSize = 1u << qFromLittleEndian<quint16>(xls.constData() + 0x1E);
    const qsizetype at = qsizetype((qFromLittleEndian<quint32>(xls.constData() + 0x30) + 1) * sectorSize) + entry * 128 + field;
    // Writes little-endian in the width of Field, so the template argument chooses 16 or 32 bits.
    // xls is taken by value, which leaves the caller's bytes untouched.
    qToLittleEndian(value, xls.data() + at);
    return xls;
}

// The first sheet's first ROW record turned into a second DIMENSION record.
QByteArray withSheetSizedAgain(QByteArray xls, quint32 rows, quint16 columns)
{
    // The fixture must hold this pattern. Only its first match is rewritten.
    const qsizetype at = xls.indexOf(QByteArrayView("\x08\x02\x10\x00", 4));
    char *record = xls.data() + at;
    // Overwrites the record's first two bytes. It then puts the row count 8 bytes in and the
    // column count 14 bytes in, counted from the match.
    qToLittleEndian<quint16>(0x0200, record);
    qToLittleEndian<quint32>(rows, record + 8);
    qToLittleEndian<quint16>(columns, record + 14);
    return xls;
}

// Column names as the "Breedbase download" row lists them. From these, the guess maps plot to
// plot_number and code to plot_name, and leaves treatment empty.
const QStringList breedbaseColumns = {
    "plot_name", "plot_id", "accession_name", "accession_id", "plot_order", "plot_number", "block_number",
    "is_a_control", "rep_number", "range_number", "row_number", "col_number", "seedlot_name",
    "seed_transaction_operator", "num_seed_per_plot", "pedigree", "location_name", "trial_name", "year",
    "planting_date", "synonyms", "variety", "tier", "plot_geo_json"};

} // namespace

// QtTest runs the private slots in declaration order on one instance. m_settings, and whatever
// mappingsRemembered and rememberedColumnGone store in it, therefore stay for every later slot.
class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test slot, so each settings file made in IniFormat at user scope lands
    // under m_settings. This is where mappingsRemembered finds fieldtrials/layouts.ini.
    void initTestCase()
    {
        // The user's own mappings stay out of the tests.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    }

    // Each row gives raw bytes and what must be read from them: the column names, the rows with |
    // between cells, and the line or sheet row each row starts on.
    void layouts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("sourceRows");
        // The UTF-8 mark is dropped, CR LF ends lines, and the two-byte é decodes.
        QTest::newRow("comma, UTF-8 mark, CR LF") << QByteArray("\xEF\xBB\xBFplot,location\r\n1001,Caf\xC3\xA9\r\n")
                                                  << QStringList{"plot", "location"}
                                                  << QStringList{QStringLiteral("1001|Caf\u00E9")} << QList<int>{2};
        // Semicolon separator and UTF-8 text, with no mark to say so.
        QTest::newRow("UTF-8 without mark") << QByteArray("plot;location\n1001;S\xC3\xA3o Jos\xC3\xA9\n")
                                            << QStringList{"plot", "location"}
                                            << QStringList{QStringLiteral("1001|S\u00E3o Jos\u00E9")} << QList<int>{2};
        // \xE9 followed by a space is not valid UTF-8, so the text is read as Windows-1252, which
        // makes \x80 the euro sign. layouts() expects guessedCodePage for this row alone.
        QTest::newRow("semicolon, Windows-1252") << QByteArray("plot;location\r\n1001;Caf\xE9 \x80\r\n")
                                                 << QStringList{"plot", "location"}
                                                 << QStringList{QStringLiteral("1001|Caf\u00E9 \u20AC")} << QList<int>{2};
        // The separator is found as TAB, so commas and semicolons inside cells stay text.
        QTest::newRow("TAB, commas in cells") << QByteArray("plot\tname\n1\ta,b\n2\tc;d\n")
                                              << QStringList{"plot", "name"} << QStringList{"1|a,b", "2|c;d"}
                                              << QList<int>{2, 3};
        QTest::newRow("quoted: separators, quotes, line breaks")
            << QByteArray("\"plot\",\"note\"\n\"1\",\"a, \"\"b\"\"\nc\"\n2,\"\"\n")
            << QStringList{"plot", "note"} << QStringList{"1|a, \"b\"\nc", "2|"} << QList<int>{2, 4};
        QTest::newRow("blank lines, short rows, blank cells past the header, lone CR")
            << QByteArray("\n plot , rep \r1,2\r\n\r\n , \n3\n4,5,, ")
            << QStringList{"plot", "rep"} << QStringList{"1|2", "3|", "4|5"} << QList<int>{3, 6, 7};
        // Spaces and tabs around a cell are trimmed, even inside quotes, and the trailing empty
        // cell after "2" is kept empty.
        QTest::newRow("hand-edited: spaces around cells") << QByteArray("plot_name, plot\n  ECP_PLOT_1 ,\t 2 \n\"  in quotes \",3\n")
                                                          << QStringList{"plot_name", "plot"}
                                                          << QStringList{"ECP_PLOT_1|2", "in quotes|3"} << QList<int>{2, 3};
        // The explicit length is needed because the literals hold NUL bytes, where the
        // one-argument constructor would stop. "\0" and "1" are separate literals so the compiler
        // does not read them as the one octal escape \01.
        QTest::newRow("UTF-16 with mark, TAB") << QByteArray("\xFF\xFEp\0\t\0y\0\n\0" "1\0\t\0\xE9\0", 16)
                                               << QStringList{"p", "y"} << QStringList{QStringLiteral("1|\u00E9")}
                                               << QList<int>{2};
        // These are the bytes above without the two-byte mark, 14 in all, and they must still be
        // read as little-endian UTF-16.
        QTest::newRow("UTF-16 little-endian without mark") << QByteArray("p\0\t\0y\0\n\0" "1\0\t\0\xE9\0", 14)
                                                           << QStringList{"p", "y"} << QStringList{QStringLiteral("1|\u00E9")}
                                                           << QList<int>{2};
        // Big-endian with a comma separator: each ASCII code unit puts its zero byte first, and
        // the last unit, 03 A9, is the expected Ω.
        QTest::newRow("UTF-16 big-endian without mark") << QByteArray("\0p\0,\0y\0\n\0" "1\0,\x03\xA9", 14)
                                                        << QStringList{"p", "y"} << QStringList{QStringLiteral("1|\u03A9")}
                                                        << QList<int>{2};
        // No line holds a separator, so the whole line is one cell.
        QTest::newRow("one column") << QByteArray("plot\n7\n") << QStringList{"plot"} << QStringList{"7"}
                                    << QList<int>{2};
        // Only the first sheet is read. Sheet row 4 gives no plot, and the rows kept carry the
        // sheet's own numbers, 2, 3 and 5.
        QTest::newRow("written by a spreadsheet writer; first sheet only")
            << fileBytes(fixture("breedbase.xlsx"))
            << QStringList{"plot_name", "plot_id", "accession_name", "accession_id", "plot_number", "block_number",
                           "is_a_control", "rep_number", "range_number", "row_number", "col_number", "seedlot_name",
                           "location_name", "trial_name", "year"}
            << QStringList{QStringLiteral("ECP_PLOT_1001|40001|IAC 1|9|1001|1|0|1|1|1|1||Londrina|Ensaio Caf\u00E9|2016"),
                           QStringLiteral("ECP_PLOT_1002|40002|IAC 2|10|1002|1|1|2|1|1|2||Londrina|Ensaio Caf\u00E9|2016"),
                           QStringLiteral("ECP_PLOT_1003|40003|IAC 3|11|1003|1|0|1|1|2|1||Londrina|Ensaio Caf\u00E9|2016.5")}
            << QList<int>{2, 3, 5};
        // Cells formatted as dates come out as yyyy-MM-dd, and a fraction such as 2016.5 stays a
        // number.
        QTest::newRow("Excel 97-2003: first sheet, dates as dates")
            << fileBytes(fixture("fieldbook_layout.xls"))
            << QStringList{"plot_name", "plot_number", "row_number", "col_number", "location_name", "trial_name", "year",
                           "planting_date"}
            << QStringList{QStringLiteral("ECP_PLOT_1001|1001|1|1|Londrina|Ensaio Caf\u00E9|2016|2024-05-02"),
                           QStringLiteral("ECP_PLOT_1002|1002|1|2|Londrina|Ensaio Caf\u00E9|2016.5|2024-05-02")}
            << QList<int>{2, 3};
        {
            // A number far beyond 9999-12-31 in a date format stays a number: it once
            // overflowed the date arithmetic.
            QByteArray farDate = fileBytes(fixture("fieldbook_layout.xls"));
            // indexOf takes the first match, which is the first plot's date. Only that row turns
            // into a number, as the expected rows show.
            const qsizetype rk = farDate.indexOf(QByteArrayView("\x9A\xC5\x02\x00", 4)); // 2024-05-02
            qToLittleEndian<quint32>(0x7E37E43C, farDate.data() + rk); // about 1e300
            QTest::newRow("Excel 97-2003: a date cell beyond the last date stays a number")
                << farDate
                << QStringList{"plot_name", "plot_number", "row_number", "col_number", "location_name", "trial_name", "year",
                               "planting_date"}
                << QStringList{QStringLiteral("ECP_PLOT_1001|1001|1|1|Londrina|Ensaio Caf\u00E9|2016|9.999996607026703e+299"),
                               QStringLiteral("ECP_PLOT_1002|1002|1|2|Londrina|Ensaio Caf\u00E9|2016.5|2024-05-02")}
                << QList<int>{2, 3};
        }
        // A code a spreadsheet shows as 1.23457E+15 (one formatted so), fractions
        // and 2^53 in full digits; a number beyond 2^53 keeps the number's text but
        // cannot be used (numbersBeyondExactness).
        const QStringList numberColumns = {"plot_name", "plot_number", "weight", "big"};
        // Numbers in full digits, such as 0.00000025 rather than an exponent. 2^53 prints exactly,
        // and only the value beyond it falls back to exponent form.
        QTest::newRow("XLSX numbers in full digits")
            << fileBytes(fixture("numbers.xlsx")) << numberColumns
            << QStringList{"1234567890123456|1|0.1|9007199254740992", "1234567890123457|2|0.00000025|1",
                           "1234567890123458|3|1234.5678|1.234567890123457e+19"}
            << QList<int>{2, 3, 4};
        // The same sheet saved as Excel 97-2003. The expected text differs from the XLSX row only
        // in the digits of the last large number.
        QTest::newRow("Excel 97-2003 numbers in full digits")
            << fileBytes(fixture("numbers.xls")) << numberColumns
            << QStringList{"1234567890123456|1|0.1|9007199254740992", "1234567890123457|2|0.00000025|1",
                           "1234567890123458|3|1234.5678|1.2345678901234567e+19"}
            << QList<int>{2, 3, 4};
        // A date-time cell keeps its time of day, and the year column, formatted as a date here,
        // comes out as a date.
        QTest::newRow("XLSX dates as dates") << fileBytes(fixture("dates.xlsx"))
                                             << QStringList{"plot_name", "plot_number", "year", "planting_date"}
                                             << QStringList{"ECP_PLOT_1001|1001|2016-10-01|2024-05-02 14:03:11"}
                                             << QList<int>{2};
        // An absent header cell leaves its column unnamed, so the cells after it keep their
        // places. An absent cell on a row reads empty, as 7||LDN shows.
        QTest::newRow("cells left out keep their columns") << fileBytes(fixture("sparse.xlsx"))
                                                           << QStringList{"plot", "", "location"}
                                                           << QStringList{"7||LDN", "8|stray|TRUE"} << QList<int>{3, 4};
        // t="s" cells index the shared strings: 0 is plot, 1 is name, and 2 is Café made of two
        // runs, with its phonetic rPh text left out. t="str" and inlineStr cells hold their own
        // text, and inline runs are joined.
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
        // The x prefix is bound to the main namespace. The commented <row> is skipped, the empty
        // styled A2 gives an empty first cell, the formula cell gives its stored value, and CDATA
        // and character entities decode.
        QTest::newRow("prefixed names, entities, CDATA, comments, formulas, empty cells")
            << workbookWith(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                            R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)"
                            R"(<!-- a <row> in a comment --><x:row r="1" spans='1:3'>)"
                            R"(<x:c r="A1" t="inlineStr"><x:is><x:t xml:space="preserve">plot &amp; name</x:t></x:is></x:c>)"
                            R"(<x:c r="B1" t="str"><x:v><![CDATA[a<b]]></x:v></x:c><x:c r="C1" t="str"><x:v>x</x:v></x:c></x:row>)"
                            R"(<x:row r="2"><x:c r="A2" s="0"/><x:c r="B2"><x:f>1+1</x:f><x:v>2</x:v></x:c>)"
                            R"(<x:c r="C2" t="str"><x:v>&#233;&#x4E2D;&gt;</x:v></x:c></x:row>)"
                            R"(</x:sheetData></x:worksheet>)",
                            "<sst/>")
            << QStringList{"plot & name", "a<b", "x"} << QStringList{QStringLiteral("|2|\u00E9\u4E2D>")} << QList<int>{2};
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
        // The expected values come from the current row of layouts_data.
        QFETCH(QByteArray, bytes);
        const TrialLayout layout = LayoutReader::fromBytes(bytes, QStringLiteral("t"));
        QTEST(layout.columns(), "columns");
        // layoutRows renders each row in the same |-joined form the data rows use.
        QTEST(layoutRows(layout), "rows");
        // Compared last, so a failure here means the cells already matched.
        QTEST(sourceRowsOf(layout), "sourceRows");
        // Only a file taken as Windows-1252 for want of another reading is told so.
        QCOMPARE(layout.guessedCodePage(), QByteArrayView(QTest::currentDataTag()) == "semicolon, Windows-1252");
    }

    // Each row gives raw bytes and the problem text that must follow the quoted full path in the
    // message.
    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        // Used for the "cut short" row, in which half of a valid archive is taken.
        const QByteArray book = fileBytes(fixture("breedbase.xlsx"));
        // An empty file and a file of blank lines give the same message.
        QTest::newRow("empty file") << QByteArray() << "is empty: its first line or row names no columns";
        QTest::newRow("only blank lines") << QByteArray("\r\n ; \r\n") << "is empty: its first line or row names no columns";
        // A blank line after the header is no plot.
        QTest::newRow("header only") << QByteArray("plot,location\r\n\r\n") << "names its columns but holds no plots";
        // Lines numbered as an editor shows them, the header being line 1.
        const QString unreadable = QStringLiteral("has lines that cannot be read as CSV: %1; nothing was loaded.");
        QByteArray big = "plot_name,plot_id,plot_number\r\n";
        for (int i = 1; i <= 9999; ++i) {
            const QByteArray n = QByteArray::number(i).rightJustified(5, '0');
            big += (i == 5000 ? "\"2024_BIG_PLOT_" : "2024_BIG_PLOT_") + n + ",4" + n + "," + n + "\r\n";
        }
        QTest::newRow("a quote that opens and never closes")
            << big << unreadable.arg("line 5001: a quote opens and never closes");
        QTest::newRow("a quote in the header that never closes")
            << QByteArray("plot_name,\"plot\nA_PLOT_1,1\n") << unreadable.arg("line 1: a quote opens and never closes");
        QTest::newRow("more values than columns, then a quote never closed")
            << QByteArray("plot_name,plot\nA_PLOT_1,1,x\n\"A_PLOT_2\",\"2\n3\",y\nA_PLOT_4,4\n\"A_PLOT_5,5\nA_PLOT_6,6\n")
            << unreadable.arg("line 2: 3 values where the header names 2 columns; line 3: 3 values where the header names "
                              "2 columns; line 6: a quote opens and never closes");
        // For workbooks, the sheet's name follows the path in parentheses.
        QTest::newRow("empty sheet") << fileBytes(fixture("empty.xlsx")) << "(sheet \"Sheet\") is empty: its first line or row names no columns";
        QTest::newRow("sheet with a header only") << fileBytes(fixture("header_only.xlsx")) << "(sheet \"Sheet\") names its columns but holds no plots";
        // The 8-byte signature and two zero bytes, far too short for any header.
        QTest::newRow("damaged old workbook") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10)
                                              << "is a damaged Excel 97-2003 workbook";
        const QByteArray xls = fileBytes(fixture("fieldbook_layout.xls"));
        // The first half of a valid workbook.
        QTest::newRow("old workbook cut short") << xls.first(xls.size() / 2) << "is a damaged Excel 97-2003 workbook";
        // A directory entry holds 64 bytes of name; FreeXL would read as many as stated.
        constexpr int nameSize = 64, startSector = 116, streamSize = 120, root = 0, workbook = 1;
        // nameSize, startSector and streamSize are byte offsets of fields inside a 128-byte
        // directory entry, and root and workbook are entries 0 and 1. Both sizes exceed the 64
        // bytes of name. addRow formats the tag, giving for example "... a 65-byte name in
        // directory entry 1".
        for (const auto &[entry, size] : {std::pair{root, 5632}, std::pair{workbook, 65}}) {
            QTest::addRow("old workbook stating a %d-byte name in directory entry %d", size, entry)
                << withDirectoryField<quint16>(xls, entry, nameSize, size) << "is a damaged Excel 97-2003 workbook";
        }
        // A workbook stream under the small-stream cut-off is read from the root's
        // small-stream, once the header names a small-stream allocation table.
        QByteArray smallBook = withDirectoryField<quint32>(xls, workbook, streamSize, 100);
        // Rewrites the header words at 0x3C and 0x40, which the comment above calls naming a
        // small-stream allocation table. The workbook entry's size of 100 was set under the
        // cut-off just before.
        qToLittleEndian<quint32>(0, smallBook.data() + 0x3C);
        qToLittleEndian<quint32>(1, smallBook.data() + 0x40);
        // Sets the root entry's size to 64 and its start sector to 0x7FFFFFF0, far past the file,
        // so its small-stream cannot be reached.
        QTest::newRow("old workbook whose small-stream starts past its end")
            << withDirectoryField<quint32>(withDirectoryField<quint32>(smallBook, root, streamSize, 64), root, startSector, 0x7FFFFFF0)
            << "is a damaged Excel 97-2003 workbook";
        // The first text cell turned into a LABEL record for a row past the sheet's size.
        QByteArray labelPastSheet = xls;
        // The offset is found in xls and used in its copy, where the bytes sit at the same place.
        char *label = labelPastSheet.data() + xls.indexOf(QByteArrayView("\xFD\x00\x0A\x00", 4));
        // Six 16-bit words overwrite 12 bytes from the match, and the two single bytes below
        // follow them. Here the expected refusal is "without a readable sheet", not "damaged".
        for (const quint16 word : {0x0204, 10, 0x7000, 0, 0x0F, 1}) {
            qToLittleEndian<quint16>(word, label);
            label += 2;
        }
        label[0] = 0;
        label[1] = 'x';
        QTest::newRow("old workbook with a text cell past its sheet's size")
            << labelPastSheet << "is an Excel 97-2003 workbook without a readable sheet";
        // A double-indirect allocation sector appended, which names itself as the next
        // of 2^32 - 1 such sectors.
        QByteArray difatLoop = xls;
        // The number the appended sector will get, taking the file as a 512-byte header followed
        // by 512-byte sectors numbered from 0. For example, a 10240-byte file ends with sector 18,
        // so the new one is 19.
        const quint32 appended = quint32(xls.size() / 512 - 1);
        // The header word at 0x44 names that sector first, and 0x48 gets the count 2^32 - 1 the
        // comment speaks of.
        qToLittleEndian<quint32>(appended, difatLoop.data() + 0x44);
        qToLittleEndian<quint32>(0xFFFFFFFF, difatLoop.data() + 0x48);
        // 508 bytes of 0xFF fill the sector. Its last four bytes, written below, hold its own
        // number, so the chain returns to the same sector.
        difatLoop.append(508, '\xFF');
        difatLoop.append(4, '\0');
        qToLittleEndian<quint32>(appended, difatLoop.data() + difatLoop.size() - 4);
        QTest::newRow("old workbook whose allocation chain leads back into itself")
            << difatLoop << "is a damaged Excel 97-2003 workbook";
        // The first shared string claims more characters than its record holds, and a
        // CONTINUE record that holds none follows.
        QByteArray sharedStringPastRecord = xls;
        // Two patches are made at fixed distances from the first match: 0x7FFF 12 bytes in, as the
        // inflated character count, and a 32-bit word 203 bytes in, for the CONTINUE record the
        // comment describes.
        const qsizetype sst = xls.indexOf(QByteArrayView("\xFC\x00\xC7\x00", 4));
        qToLittleEndian<quint16>(0x7FFF, sharedStringPastRecord.data() + sst + 12);
        qToLittleEndian<quint32>(0x003C, sharedStringPastRecord.data() + sst + 4 + 199);
        QTest::newRow("old workbook whose shared string runs on past its CONTINUE record")
            << sharedStringPastRecord << "is an Excel 97-2003 workbook without a readable sheet";
        // A number format's text claims more characters than its FORMAT record holds.
        QByteArray formatPastRecord = xls;
        // Puts 0x7FFF six bytes past the first match, as the character count the comment
        // describes.
        qToLittleEndian<quint16>(0x7FFF, formatPastRecord.data() + xls.indexOf(QByteArrayView("\x1E\x04\x0C\x00", 4)) + 6);
        QTest::newRow("old workbook whose number format runs on past its record")
            << formatPastRecord << "is an Excel 97-2003 workbook without a readable sheet";
        // A second size much larger than the sheet, and one smaller, are both refused as "without
        // a readable sheet".
        QTest::newRow("old workbook whose sheet states its size again, too large")
            << withSheetSizedAgain(xls, 524304, 54001) << "is an Excel 97-2003 workbook without a readable sheet";
        QTest::newRow("old workbook whose sheet states its size again, smaller")
            << withSheetSizedAgain(xls, 2, 2) << "is an Excel 97-2003 workbook without a readable sheet";
        // A cut download: read as it is, the sheet gave 14 of its 24 plots.
        QTest::newRow("old workbook whose sheet ends before its EOF record")
            << fileBytes(fixture("cut_sheet.xls")) << "is a damaged Excel 97-2003 workbook: it is cut short";
        // Both fixtures are cut from plots24.xls (see wholeFieldBookLayout). Their messages add ":
        // it is cut short" to the plain damaged case.
        QTest::newRow("old workbook whose stream is shorter than its directory says")
            << fileBytes(fixture("short_chain.xls")) << "is a damaged Excel 97-2003 workbook: it is cut short";
        // The XLSX counterpart: the message names the part that fails to parse.
        QTest::newRow("sheet XML cut between its rows")
            << fileBytes(fixture("cut_sheet.xlsx")) << "is damaged: its part xl/worksheets/sheet1.xml is no valid XML";
        // A PNG signature is neither text nor a zip archive.
        QTest::newRow("an image") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "is neither CSV, TSV nor an XLSX workbook";
        // A valid zip that holds no workbook parts.
        QTest::newRow("another zip archive") << fileBytes(fixture("not_a_workbook.zip")) << "is a zip archive but no XLSX workbook";
        // Cutting an archive in half loses the zip central directory at its end.
        QTest::newRow("cut short") << book.first(book.size() / 2) << "is a damaged zip archive";
        QTest::newRow("sheet not XML")
            << workbookWith("<worksheet><sheetData><row>", "<sst/>") << "is damaged: its part xl/worksheets/trial.xml is no valid XML";
        QTest::newRow("sheet cut inside a tag")
            << workbookWith(R"(<worksheet><sheetData><row r="1"><c r="A1" t="str"><v>plot</v></c></row><row r="2"><c r="A)", "<sst/>")
            << "is damaged: its part xl/worksheets/trial.xml is no valid XML";
        // &nbsp; is not among the entities XML itself defines, so the part counts as invalid XML.
        QTest::newRow("an entity it does not know")
            << workbookWith(R"(<worksheet><sheetData><row r="1"><c t="str"><v>&nbsp;</v></c></row></sheetData></worksheet>)", "<sst/>")
            << "is damaged: its part xl/worksheets/trial.xml is no valid XML";
        // Index 5 into an empty shared-string table. The message names the row and the sheet.
        QTest::newRow("text it does not hold")
            << workbookWith(R"(<worksheet><sheetData><row r="1"><c t="s"><v>5</v></c></row></sheetData></worksheet>)", "<sst/>")
            << "is damaged: a cell of row 1 of the sheet \"Trial\" refers to a text it does not hold";
    }

    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        // errorOf runs the lambda and returns the error's message. As other slots show, it returns
        // "(no error)" when nothing is raised.
        const QString message = errorOf([&] { LayoutReader::fromBytes(bytes, QStringLiteral("trial.csv")); });
        // The reader reports the given name resolved against the current directory, in native
        // separators, so the expected path is built the same way.
        const QString full = QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("trial.csv")));
        // startsWith, because a message may continue past the problem text, and the message is
        // printed when the check fails.
        QVERIFY2(message.startsWith(QStringLiteral("The trial layout \"%1\" %2").arg(full, problem)), qPrintable(message));
        // The reader refuses it in this process too, where the sanitizers watch it.
        if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
            // XlsRows::write takes a file name, so the bytes are written to a temporary file and
            // flushed before it opens the name.
            QTemporaryFile copy;
            QVERIFY(copy.open() && copy.write(bytes) == bytes.size() && copy.flush());
            std::string output;
            // Collects everything the reader writes, so a wrong status prints it.
            const int status = XlsRows::write(QFile::encodeName(copy.fileName()).constData(),
                                              [&](const std::string &lines) { output += lines; });
            QVERIFY2(status == XlsRowsFormat::refusedStatus, output.c_str());
        }
    }

    void vanishedFile()
    {
        // A path inside a new temporary directory that is never created, so opening it must fail.
        // Only the message's start is checked.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone.csv"));
        QVERIFY(errorOf([&] { LayoutReader::read(path); }).startsWith(QStringLiteral("Cannot open file \"")));
    }

    // The whole workbook the cut ones were made from gives all its plots.
    void wholeFieldBookLayout()
    {
        // 24 plots; cell(23, 0) is the first column of the last row, counting from zero.
        const TrialLayout layout = LayoutReader::fromBytes(fileBytes(fixture("plots24.xls")), QStringLiteral("t.xls"));
        QCOMPARE(layout.rowCount(), 24);
        QCOMPARE(layout.cell(23, 0), QStringLiteral("ECP_PLOT_1024"));
    }

    // A number beyond 2^53 has no exact text: refused, naming its rows, wherever
    // a role takes its column, and only there.
    void numbersBeyondExactness_data()
    {
        // Each row gives a fixture, a mapping text and an expected message fragment. An empty
        // fragment means no error.
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QString>("problem");
        // Both workbook formats. Row 4 holds the "big" value 1.23...e+19, the only one past 2^53.
        for (const char *name : {"numbers.xlsx", "numbers.xls"}) {
            QTest::addRow("%s, as a field", name) << name << "code=plot_name,treatment=big"
                                                 << "holds whole numbers beyond 9007199254740992 (2^53) in its column "
                                                    "\"big\" (given for the treatment) on row 4: a workbook keeps such "
                                                    "numbers only approximately, so no label or plot can hold them "
                                                    "whole; store them as text.";
            // contains: only the part that differs from the field case is checked.
            QTest::addRow("%s, as the code", name) << name << "code=big" << "(given for the code) on row 4";
            // The "big" column has no role here, so its value refuses nothing.
            QTest::addRow("%s, unused", name) << name << "code=plot_name,plot=plot_number" << "";
        }
    }

    void numbersBeyondExactness()
    {
        QFETCH(QString, fixtureName);
        QFETCH(QString, mapping);
        QFETCH(QString, problem);
        // qPrintable's buffer lives until the end of the full expression, which covers the fixture
        // call that reads it.
        const TrialLayout layout = LayoutReader::fromBytes(fileBytes(fixture(qPrintable(fixtureName))), fixtureName);
        // The MappedLayout is built only for the checks its construction makes, and is discarded.
        const QString message = errorOf([&] { MappedLayout(layout, ColumnMapping::parsed(mapping), fixtureName); });
        if (problem.isEmpty())
            QCOMPARE(message, QStringLiteral("(no error)"));
        else
            QVERIFY2(message.contains(problem), qPrintable(message));
    }

    // The expected text lists the seven roles in a fixed order, left empty when no column fits.
    void guessedMapping_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("mapping");
        QTest::newRow("Breedbase download") << breedbaseColumns
                                            << "location=location_name,trial=trial_name,plot=plot_number,treatment=,"
                                               "replication=rep_number,year=year,code=plot_name";
        // In a Field Book file, code takes plot_id and replication takes rep. row, column, tray_id
        // and seed_name fit no role.
        QTest::newRow("Field Book field file")
            << QStringList{"plot_id", "row", "column", "plot", "rep", "tray_id", "seed_name"}
            << "location=,trial=,plot=plot,treatment=,replication=rep,year=,code=plot_id";
        // Matching ignores case, one column may serve two roles (plot and code both take
        // Plot_Name), and Tratamento is taken for the treatment.
        QTest::newRow("names in another case") << QStringList{"Plot_Name", "LOCATION", "Tratamento"}
                                               << "location=LOCATION,trial=,plot=Plot_Name,treatment=Tratamento,"
                                                  "replication=,year=,code=Plot_Name";
    }

    void guessedMapping()
    {
        QFETCH(QStringList, columns);
        // text() of a guess always lists every role.
        QTEST(ColumnMapping::guessed(columns).text(), "mapping");
    }

    void givenMappingOverGuess()
    {
        // Parsing trims spaces, and "year= " is kept as a role given empty. The parsed text lists
        // only the roles given, followed by walk and corner.
        const ColumnMapping given = ColumnMapping::parsed(u"plot=plot_name, year= ,code=plot_id,walk=serpentine,corner=bottom-right");
        QCOMPARE(given.text(), QStringLiteral("plot=plot_name,year=,code=plot_id,walk=serpentine,corner=bottom-right"));
        // over keeps every given role, even the empty year over the guessed year, and takes the
        // remaining roles from the guess.
        QCOMPARE(given.over(ColumnMapping::guessed(breedbaseColumns)).text(),
                 QStringLiteral("location=location_name,trial=trial_name,plot=plot_name,treatment=,"
                                "replication=rep_number,year=,code=plot_id,walk=serpentine,corner=bottom-right"));
        // "walk=" takes a remembered walk back.
        QCOMPARE(ColumnMapping::parsed(u"walk=").over(given).walk(), std::nullopt);
        // A walk may be given with no corner.
        QCOMPARE(ColumnMapping::parsed(u"walk=plot_order").text(), QStringLiteral("walk=plot_order"));
        // An unknown role is refused, and the message lists the roles.
        QCOMPARE(errorOf([] { ColumnMapping::parsed(u"location=a,parcel=b"); }),
                 QStringLiteral("\"parcel\" is no column role; the roles are location, trial, plot, treatment, "
                                "replication, year, code, and walk and corner"));
        // An entry without = is refused.
        QCOMPARE(errorOf([] { ColumnMapping::parsed(u"plot"); }), QStringLiteral("\"plot\" gives no column: write ROLE=COLUMN"));
        // Unknown walk and corner names are refused, each message listing the accepted values.
        QCOMPARE(errorOf([] { ColumnMapping::parsed(u"walk=zigzag"); }),
                 QStringLiteral("\"zigzag\" is no field walk; the walks are plot_order, rows, serpentine"));
        QCOMPARE(errorOf([] { ColumnMapping::parsed(u"walk=rows,corner=middle"); }),
                 QStringLiteral("\"middle\" is no corner; the corners are top-left, top-right, bottom-left, bottom-right"));
    }

    void mappingThatPointsAtNothing_data()
    {
        QTest::addColumn<QString>("mapping");
        QTest::addColumn<QString>("problem");
        // The layout's columns are plot and Local, so plot_no matches nothing.
        QTest::newRow("no such column") << "plot=plot_no,code=plot" << "has no column \"plot_no\" (given for the plot); its columns are: plot, Local";
        // Without a code column the mapping is refused, even with plot and location given.
        QTest::newRow("code left out") << "plot=plot,location=Local"
                                       << "has no column given for the plot's code (its unique name, such as plot_name); "
                                          "its columns are: plot, Local";
    }

    void mappingThatPointsAtNothing()
    {
        QFETCH(QString, mapping);
        QFETCH(QString, problem);
        // Two columns, one plot.
        const TrialLayout layout = LayoutReader::fromBytes("plot,Local\n1,A\n", QStringLiteral("t.csv"));
        const QString message = errorOf([&] { MappedLayout(layout, ColumnMapping::parsed(mapping), "t.csv"); });
        // The problem text is expected at the end, followed by a full stop.
        QVERIFY2(message.endsWith(problem + u'.'), qPrintable(message));
    }

    // The code is the code column's value, whole; the rule of the weighing refuses
    // a layout naming its rows, and codes a scanner types alike are one code.
    void layoutCodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem"); // empty: taken
        // The guess maps code to plot_name.
        const QByteArray header = "plot_name,location_name,trial_name,plot_number\n";
        // The two codes share their first 28 characters. Codes are kept whole, not shortened, so
        // they stay distinct.
        QTest::newRow("two trials with a long common start")
            << header + "2024_Cassava_Ibadan_AYT_SetA_PLOT_101,Ibadan,2024_Cassava_Ibadan_AYT_SetA,101\n"
                        "2024_Cassava_Ibadan_AYT_SetB_PLOT_101,Ibadan,2024_Cassava_Ibadan_AYT_SetB,101\n"
            << QString();
        // Row 2 (Cornell Biotech_1) has a space, row 3 (P_2) has three characters, and row 5 (PLOT
        // 4) is counted only under its space, though it is also short.
        QTest::newRow("a space, a short code")
            << header + "Cornell Biotech_1,Cornell Biotech,T,1\nP_2,L,T,2\nGOOD_CODE_3,L,T,3\nPLOT 4,L,T,4\n"
            << "gives codes the weighing program refuses: a space in the code (rows 2, 5); fewer than 8 characters "
               "(row 3) in its column \"plot_name\"; nothing was loaded.";
        // A1 and a1 differ only in case and are listed together, rows 2, 3 and 6 in order. B2
        // repeats on rows 4 and 5 with different plot numbers.
        QTest::newRow("case only, and a repeat")
            << header + "ECP_PLOT_A1,L,T,1\nECP_PLOT_a1,L,T,2\nECP_PLOT_B2,L,T,3\nECP_PLOT_B2,L,T,4\nECP_PLOT_A1,L,T,5\n"
            << "gives codes that several plots share, or that differ only in case: ECP_PLOT_A1 and ECP_PLOT_a1 (rows 2, 3, 6), "
               "ECP_PLOT_B2 (rows 4, 5) in its column \"plot_name\"; nothing was loaded.";
        // € is kept as Western European text, but अ is refused, and the message quotes the
        // character with the code it sits in.
        QTest::newRow("characters the register file cannot keep")
            << header + QByteArray("ECP_PLOT_\xE2\x82\xAC\xE0\xA4\x85,L,T,1\n")
            << u"gives codes the weighing program refuses: characters outside Western European text (row 2: \"\u0905\" "
               u"in ECP_PLOT_\u20AC\u0905) in its column \"plot_name\"; nothing was loaded."_qs;
    }

    void layoutCodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        const TrialLayout layout = LayoutReader::fromBytes(bytes, QStringLiteral("t.csv"));
        // The mapping is guessed, so code is plot_name.
        const MappedLayout mapped(layout, ColumnMapping::guessed(layout.columns()), "t.csv");
        const QString message = errorOf([&] { checkLayoutCodes(mapped, "t.csv"); });
        if (problem.isEmpty()) {
            QCOMPARE(message, QStringLiteral("(no error)"));
            // The whole value of the column, not a shortened code.
            QCOMPARE(mapped.code(0), QStringLiteral("2024_Cassava_Ibadan_AYT_SetA_PLOT_101"));
            QVERIFY(mapped.code(0) != mapped.code(1));
        } else {
            // endsWith, because the message begins with the file's name.
            QVERIFY2(message.endsWith(problem), qPrintable(message));
        }
    }

    // The same plot listed twice may share its code; other plots may not, nor a
    // code only the case tells apart.
    void codeCheck()
    {
        // add takes a code, a second text and a line number. Two adds that agree on both texts
        // count as one plot listed twice.
        CodeCheck check;
        check.add(u"LDN-ECP-1001", u"LDN|ECP|1001", 1);
        check.add(u"LDN-ECP-1001", u"LDN|ECP|1001", 2);
        QVERIFY(!check.sharesCodes());
        // Differs from the first code only in case, so it counts as shared.
        check.add(u"ldn-ecp-1001", u"ldn|ecp|1001", 3);
        check.add(u"L-E-1", u"L|E|1", 4);
        // The word passed names the numbering, and both spellings are grouped with their lines in
        // order.
        QCOMPARE(check.sharedText(QStringLiteral("lines")), QStringLiteral("LDN-ECP-1001 and ldn-ecp-1001 (lines 1, 3)"));
        QCOMPARE(check.unweighableText(QStringLiteral("lines")), QStringLiteral("fewer than 8 characters (line 4)"));
        // Exactly eight characters pass and seven are too short. A space is flagged even in a code
        // of nine.
        QCOMPARE(WeighableCode::problemOf(u"ABCDEFGH"), WeighableCode::Problem::None);
        QCOMPARE(WeighableCode::problemOf(u"ABCDEFG"), WeighableCode::Problem::TooShort);
        QCOMPARE(WeighableCode::problemOf(u"ABCD EFGH"), WeighableCode::Problem::Space);
    }

    // Walks through a field of 2 rows x 3 columns, listed shuffled; cells name "row.column".
    void walks_data()
    {
        // Each row gives a mapping text and the expected codes in walk order.
        QTest::addColumn<QString>("walk");
        QTest::addColumn<QStringList>("order");
        // The fixture's plot_order values, 1 to 6 for 1.1, 1.2, 1.3, 2.3, 2.2, 2.1, make this
        // order look serpentine.
        QTest::newRow("plot_order") << "walk=plot_order" << QStringList{"1.1", "1.2", "1.3", "2.3", "2.2", "2.1"};
        QTest::newRow("rows from top left") << "walk=rows" << QStringList{"1.1", "1.2", "1.3", "2.1", "2.2", "2.3"};
        QTest::newRow("serpentine from top left")
            << "walk=serpentine" << QStringList{"1.1", "1.2", "1.3", "2.3", "2.2", "2.1"};
        // From the bottom right, row 2 runs right to left, then row 1 back left to right.
        QTest::newRow("serpentine from bottom right")
            << "walk=serpentine,corner=bottom-right" << QStringList{"2.3", "2.2", "2.1", "1.1", "1.2", "1.3"};
        // Each row runs from the right, top row first.
        QTest::newRow("rows from top right") << "walk=rows,corner=top-right" << QStringList{"1.3", "1.2", "1.1", "2.3", "2.2", "2.1"};
        QTest::newRow("rows from bottom left")
            << "walk=rows,corner=bottom-left" << QStringList{"2.1", "2.2", "2.3", "1.1", "1.2", "1.3"};
        // An empty mapping text gives no walk, so the plots keep the file's order.
        QTest::newRow("none: the file's order") << "" << QStringList{"2.2", "1.3", "1.1", "2.1", "1.2", "2.3"};
    }

    void walks()
    {
        QFETCH(QString, walk);
        // The rows are listed shuffled, each plot_name naming its row and column.
        const TrialLayout layout = LayoutReader::fromBytes("plot_name,row_number,col_number,plot_order\n"
                                                           "2.2,2,2,5\n1.3,1,3,3\n1.1,1,1,1\n2.1,2,1,6\n1.2,1,2,2\n2.3,2,3,4\n",
                                                           QStringLiteral("t.csv"));
        // The guess supplies the code and the place columns, and the parsed walk is layered on
        // top.
        const MappedLayout mapped(layout, ColumnMapping::parsed(walk).over(ColumnMapping::guessed(layout.columns())), "t.csv");
        QStringList order;
        // walkOrder returns layout row indexes, and each is turned into its code.
        for (const int row : mapped.walkOrder("t.csv"))
            order << mapped.code(row);
        QTEST(order, "order");
    }

    void walkThatCannotBeWalked_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("walk");
        QTest::addColumn<QString>("problem");
        // A plot_order walk needs a column of that exact name.
        QTest::newRow("no plot_order") << QByteArray("plot_name,row\nA,1\n") << "walk=plot_order"
                                       << "has no column plot_order to walk the field by; its columns are: plot_name, row.";
        // A walk by rows needs a column number under one of the listed names, and the message
        // gives them all.
        QTest::newRow("no column numbers") << QByteArray("plot_name,row\nA,1\n") << "walk=rows"
                                           << "has no column col_number or column or col or column_number to walk the "
                                              "field by; its columns are: plot_name, row.";
        // B has x and C is blank in the row column, so rows 3 and 4 are named, with the header as
        // row 1.
        QTest::newRow("not a number") << QByteArray("plot_name,row,col\nA,1,1\nB,x,2\nC,,3\n") << "walk=serpentine"
                                      << "has no whole number in its column row on rows 3, 4, so the field cannot be "
                                         "walked by it.";
    }

    void walkThatCannotBeWalked()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, walk);
        QFETCH(QString, problem);
        const TrialLayout layout = LayoutReader::fromBytes(bytes, QStringLiteral("t.csv"));
        const MappedLayout mapped(layout, ColumnMapping::parsed(walk).over(ColumnMapping::guessed(layout.columns())), "t.csv");
        // walkOrder is where the check happens, not the MappedLayout constructor.
        const QString message = errorOf([&] { mapped.walkOrder("t.csv"); });
        QVERIFY2(message.endsWith(problem), qPrintable(message));
    }

    // A trial's mapping and walk, whichever program chose them, for any file of
    // the trial and whatever the order of its columns; another trial of the same
    // columns takes the columns only, and is told so.
    void mappingsRemembered()
    {
        // Each layout is read as t.csv. The file name that matters for memory is the one given to
        // proposed and trialOf.
        const auto layoutOf = [](const QByteArray &bytes) { return LayoutReader::fromBytes(bytes, QStringLiteral("t.csv")); };
        const TrialLayout first = layoutOf("plot_id,row,column,plot,seed_name,trial_name\nP1,1,1,1,S1,CASS_AYT_2024_Namulonge_Set1\n");
        // Nothing is stored yet, so the proposal is the guess, and the note names the trial from
        // its trial_name value.
        const LayoutProposal fresh = LayoutMappings::proposed(first, QStringLiteral("a.csv"));
        QCOMPARE(fresh.mapping.text(),
                 QStringLiteral("location=,trial=trial_name,plot=plot,treatment=,replication=,year=,code=plot_id"));
        QCOMPARE(fresh.note, QStringLiteral("Nothing is remembered for the trial CASS_AYT_2024_Namulonge_Set1: the "
                                            "columns are found by their usual names."));
        // The user's choice: code from seed_name and a walk by rows from the top right, over the
        // fresh proposal.
        const ColumnMapping chosen = ColumnMapping::parsed(u"code=seed_name,walk=rows,corner=top-right").over(fresh.mapping);
        // trialOf names the trial from the layout, the file and the mapping, and remember stores
        // the mapping with the column set. The stored file appears under the redirected settings
        // path.
        LayoutMappings::remember(LayoutMappings::trialOf(first, QStringLiteral("a.csv"), chosen), first.columns(), chosen);
        QVERIFY(QFileInfo::exists(m_settings.filePath(QStringLiteral("fieldtrials/layouts.ini"))));

        // Another file of the trial, its columns moved.
        const LayoutProposal again = LayoutMappings::proposed(
            layoutOf("trial_name,seed_name,plot,column,row,plot_id\nCASS_AYT_2024_Namulonge_Set1,S2,2,2,1,P2\n"),
            QStringLiteral("b.csv"));
        // Same trial, columns reordered: the mapping is recalled by trial, with the walk and
        // corner.
        QCOMPARE(again.mapping.text(), QStringLiteral("location=,trial=trial_name,plot=plot,treatment=,replication=,"
                                                      "year=,code=seed_name,walk=rows,corner=top-right"));
        QCOMPARE(again.note, QStringLiteral("Columns and field walk as remembered for the trial "
                                            "CASS_AYT_2024_Namulonge_Set1."));
        QVERIFY(!again.fromOtherTrial);

        // Another trial, the same columns: its walk is its own to choose.
        const LayoutProposal other = LayoutMappings::proposed(
            layoutOf("plot_id,row,column,plot,seed_name,trial_name\nP1,1,1,1,S1,CASS_AYT_2024_Namulonge_Set2\n"),
            QStringLiteral("a.csv"));
        // Another trial with the same set of columns gets the first trial's columns but not its
        // walk, and fromOtherTrial is set.
        QCOMPARE(other.mapping.text(),
                 QStringLiteral("location=,trial=trial_name,plot=plot,treatment=,replication=,year=,code=seed_name"));
        QVERIFY(other.fromOtherTrial);
        QCOMPARE(other.note, QStringLiteral("Nothing is remembered for the trial CASS_AYT_2024_Namulonge_Set2: its "
                                            "columns are taken as chosen for the trial CASS_AYT_2024_Namulonge_Set1 of "
                                            "the same columns, not its field walk."));

        // No trial column: the file is the trial.
        const TrialLayout noTrial = layoutOf("plot_id,plot\nP1,1\n");
        // With no trial column, the trial is the file itself.
        const ColumnMapping byFile = ColumnMapping::parsed(u"code=plot,walk=plot_order").over(ColumnMapping::guessed(noTrial.columns()));
        LayoutMappings::remember(LayoutMappings::trialOf(noTrial, QStringLiteral("field.csv"), byFile), noTrial.columns(), byFile);
        const LayoutProposal sameFile = LayoutMappings::proposed(noTrial, QStringLiteral("field.csv"));
        QCOMPARE(sameFile.mapping.column(LayoutRole::Code), QStringLiteral("plot"));
        QVERIFY(sameFile.mapping.walk().has_value());
        // The trial's name becomes the file's description.
        QCOMPARE(sameFile.trial.name, QStringLiteral("the file field.csv"));
        // Another file of the same columns is treated like another trial: columns only, no walk.
        const LayoutProposal otherFile = LayoutMappings::proposed(noTrial, QStringLiteral("other.csv"));
        QCOMPARE(otherFile.note, QStringLiteral("Nothing is remembered for the file other.csv: its columns are taken "
                                                "as chosen for the file field.csv of the same columns, not its field walk."));
        QVERIFY(!otherFile.mapping.walk().has_value());
    }

    // A remembered column the file no longer has gives way to the usual names.
    void rememberedColumnGone()
    {
        // The chosen plot column, block, is remembered for the trial T9.
        const TrialLayout before = LayoutReader::fromBytes("plot_name,plot_number,trial_name,block\nA_PLOT_0001,1,T9,1\n", "t.csv");
        const ColumnMapping chosen = ColumnMapping::parsed(u"plot=block").over(ColumnMapping::guessed(before.columns()));
        LayoutMappings::remember(LayoutMappings::trialOf(before, "t.csv", chosen), before.columns(), chosen);
        const TrialLayout after = LayoutReader::fromBytes("plot_name,plot_number,trial_name\nA_PLOT_0001,1,T9\n", "t.csv");
        // block is gone, so plot falls back to the guessed plot_number, while the note still
        // reports the trial as remembered.
        const LayoutProposal proposal = LayoutMappings::proposed(after, "t.csv");
        QCOMPARE(proposal.mapping.column(LayoutRole::Plot), QStringLiteral("plot_number"));
        QCOMPARE(proposal.note, QStringLiteral("Columns and field walk as remembered for the trial T9."));
    }

    // The first codes and what would be refused show before OK.
    void mappingDialog()
    {
        // Plot 12 is listed first. PLOT 3 has a space, and row and col place the plots on a
        // two-row field.
        const TrialLayout layout = LayoutReader::fromBytes("plot_name,plot_number,location_name,row,col\n"
                                                           "ECP_PLOT_12,12,LDN,2,1\nECP_PLOT_11,11,LDN,1,1\nPLOT 3,3,LDN,1,2\n",
                                                           QStringLiteral("t.csv"));
        // The proposal is given in braces: the guessed mapping, an empty middle member and the
        // note "Said.". The role list decides which column boxes exist.
        ColumnMappingDialog dialog(layout, "t.csv", {ColumnMapping::guessed(layout.columns()), {}, QStringLiteral("Said.")},
                                   {LayoutRole::Location, LayoutRole::Plot, LayoutRole::Year, LayoutRole::Code});
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("memoryNote"))->text(), QStringLiteral("Said."));
        auto *plot = dialog.findChild<QComboBox *>(QStringLiteral("plotColumn"));
        QVERIFY(plot);
        // The combos start from the proposal's guess.
        QCOMPARE(plot->currentText(), QStringLiteral("plot_number"));
        // No year column exists, so its combo shows "(none)".
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("yearColumn"))->currentText(), QStringLiteral("(none)"));
        // Treatment is not among the roles passed, so no combo is made for it.
        QVERIFY(!dialog.findChild<QComboBox *>(QStringLiteral("treatmentColumn")));
        auto *codes = dialog.findChild<QLabel *>(QStringLiteral("codePreview"));
        auto *problem = dialog.findChild<QLabel *>(QStringLiteral("mappingProblem"));
        // With no walk, the preview follows file order.
        QCOMPARE(codes->text(), QStringLiteral("First codes: ECP_PLOT_12, ECP_PLOT_11, PLOT 3"));
        QVERIFY2(problem->text().contains(QStringLiteral("a space in the code (row 4)")), qPrintable(problem->text()));

        // The problem label changes as soon as the combo does: the codes 12, 11 and 3 are all
        // under eight characters.
        dialog.findChild<QComboBox *>(QStringLiteral("codeColumn"))->setCurrentText(QStringLiteral("plot_number"));
        QVERIFY2(problem->text().contains(QStringLiteral("fewer than 8 characters (rows 2, 3, 4)")), qPrintable(problem->text()));
        dialog.findChild<QComboBox *>(QStringLiteral("codeColumn"))->setCurrentText(QStringLiteral("plot_name"));
        // Index 3 is serpentine, as the final mapping text shows. From the top right, row 1 runs
        // PLOT 3 (col 2) then ECP_PLOT_11 (col 1), and row 2 gives ECP_PLOT_12.
        dialog.findChild<QComboBox *>(QStringLiteral("walkChoice"))->setCurrentIndex(3);
        dialog.findChild<QComboBox *>(QStringLiteral("cornerChoice"))->setCurrentText(QStringLiteral("top-right"));
        QCOMPARE(codes->text(), QStringLiteral("First codes: PLOT 3, ECP_PLOT_11, ECP_PLOT_12"));
        // Plot and code may both take plot_name.
        plot->setCurrentText(QStringLiteral("plot_name"));
        // Only the roles the dialog was given are listed, then walk and corner.
        QCOMPARE(dialog.mapping().text(),
                 QStringLiteral("location=location_name,plot=plot_name,year=,code=plot_name,walk=serpentine,corner=top-right"));
    }

    // The field's map beside the first codes, each plot numbered as its label comes
    // out; no map for a layout without rows and columns.
    void mappingDialogNumbersTheWalk()
    {
        // Six plots fill two rows of three, and WALK_PLOT_7 has no place.
        const TrialLayout layout = LayoutReader::fromBytes("plot_name,row_number,col_number\n"
                                                           "WALK_PLOT_1,1,1\nWALK_PLOT_2,1,2\nWALK_PLOT_3,1,3\n"
                                                           "WALK_PLOT_4,2,1\nWALK_PLOT_5,2,2\nWALK_PLOT_6,2,3\n"
                                                           "WALK_PLOT_7,,\n",
                                                           QStringLiteral("t.csv"));
        // The dialog is never shown, so visibility is checked with isVisibleTo.
        ColumnMappingDialog dialog(layout, "t.csv", {ColumnMapping::guessed(layout.columns()), {}, {}}, {LayoutRole::Code});
        auto *map = dialog.findChild<FieldMapView *>(QStringLiteral("walkMap"));
        QVERIFY(map && map->isVisibleTo(&dialog));
        // The lambda captures map by reference, so after map is reassigned below it reads the
        // second dialog's map. A cell whose row is 0 has no place and prints "-".
        const auto numbers = [&] {
            QStringList texts;
            for (const FieldMapView::Cell &cell : map->cells())
                texts << (cell.row > 0 ? cell.text : QStringLiteral("-"));
            return texts.join(u' ');
        };
        // The guess gives no walk, so the placed plots are numbered in file order.
        QCOMPARE(numbers(), QStringLiteral("1 2 3 4 5 6 -"));
        // The fifth cell is WALK_PLOT_5, at row 2, column 2.
        QCOMPARE(map->cells()[4].row, 2);
        QCOMPARE(map->cells()[4].column, 2);
        // A plot without a place refuses a walk by rows: the map stays, unnumbered.
        dialog.findChild<QComboBox *>(QStringLiteral("walkChoice"))->setCurrentIndex(3);
        // Six empty texts joined by spaces give five spaces, and then " -" gives the sixth space
        // and the dash.
        QCOMPARE(numbers(), QStringLiteral("      -"));

        const TrialLayout placed = LayoutReader::fromBytes("plot_name,row_number,col_number\n"
                                                           "WALK_PLOT_1,1,1\nWALK_PLOT_2,1,2\nWALK_PLOT_3,1,3\n"
                                                           "WALK_PLOT_4,2,1\nWALK_PLOT_5,2,2\nWALK_PLOT_6,2,3\n",
                                                           QStringLiteral("t.csv"));
        ColumnMappingDialog walked(placed, "t.csv", {ColumnMapping::parsed(u"code=plot_name,walk=serpentine,corner=bottom-left"), {}, {}},
                                   {LayoutRole::Code});
        // From the bottom left, row 2 gets 1 to 3 left to right, then row 1 gets 4 to 6 right to
        // left. In file order that reads 6 5 4 1 2 3.
        map = walked.findChild<FieldMapView *>(QStringLiteral("walkMap"));
        // From the bottom left: row 2 rightwards, then row 1 back.
        QCOMPARE(numbers(), QStringLiteral("6 5 4 1 2 3"));

        const TrialLayout bare = LayoutReader::fromBytes("plot_name\nBARE_PLOT_1\n", QStringLiteral("t.csv"));
        ColumnMappingDialog plain(bare, "t.csv", {ColumnMapping::guessed(bare.columns()), {}, {}}, {LayoutRole::Code});
        // Without row and column columns, the map is hidden.
        QVERIFY(!plain.findChild<FieldMapView *>(QStringLiteral("walkMap"))->isVisibleTo(&plain));
    }

    // Numbers of four and five digits are drawn whole in their cells: no ink at a
    // cell's sides, where a number cut to its middle digits would reach.
    void fieldMapNumbersWhole_data()
    {
        // side is the square cell's size in pixels.
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("side");
        QTest::newRow("4 digits") << "1024" << 18;
        QTest::newRow("5 digits") << "10005" << 24;
        QTest::newRow("5 digits, large cells") << "88888" << 40;
    }
    void fieldMapNumbersWhole()
    {
        QFETCH(QString, number);
        QFETCH(int, side);
        FieldMapView map;
        // Three cells in one row, the long number in the middle between two one-digit neighbours.
        map.setCells({{1, 1, {}, QStringLiteral("1"), false, false}, {1, 2, {}, number, false, false},
                      {1, 3, {}, QStringLiteral("7"), false, false}});
        // The image is exactly three cells wide and one high, so each cell is side pixels square.
        QImage image(3 * side, side, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        map.paintMap(painter, QRectF(0, 0, 3 * side, side));
        // The painter is ended so the image is complete before its pixels are read.
        painter.end();
        // The middle cell's inside, its grid lines left out.
        int left = side, right = -1;
        // Scans the middle cell 2 pixels in from top and bottom and 1 from its sides, so the grid
        // lines are skipped. For side 18, x runs from 19 to 34, offsets 1 to 16.
        for (int y = 2; y < side - 2; ++y)
            for (int x = side + 1; x < 2 * side - 1; ++x)
                if (qGray(image.pixel(x, y)) < 192) { // small type is anti-aliased: its ink is grey
                    left = std::min(left, x - side);
                    right = std::max(right, x - side);
                }
        QVERIFY2(right > left, "the number is drawn");
        // Ink must stay at least 2 pixels from the cell's left side and 3 from its right side. For
        // side 18, that means offsets 2 to 15.
        QVERIFY2(left >= 2 && right <= side - 3, qPrintable(QStringLiteral("ink from %1 to %2 of %3").arg(left).arg(right).arg(side)));
    }

    // Long codes, long column names and a long refusal: OK stays on a 1024x768
    // screen, the codes whole in the preview's tooltip.
    void mappingDialogFitsTheScreen()
    {
        // With rows and columns, so the field's map stands beside the codes.
        QByteArray bytes = "plot_name,trial_name," + QByteArray(120, 'c') + ",row_number,col_number\n";
        // Each code is 135 characters for one-digit i: 43 of prefix, the digit, an underscore and
        // 90 x.
        QStringList codes;
        for (int i = 1; i <= 60; ++i) {
            // Plot i gets row (i - 1) / 10 + 1 and column (i - 1) % 10 + 1, so i = 23 gives row 3,
            // column 3, and the 60 plots fill six rows of ten.
            codes << QStringLiteral("CASS_AYT_2024_Namulonge_Set9-rep1-TMS30572_%1_").arg(i) + QString(90, u'x');
            // Every code twice: the refusal names them all.
            bytes += (codes.last() + QStringLiteral(",CASS_AYT_2024_Namulonge_Set9,1,%1,%2\n").arg((i - 1) / 10 + 1).arg((i - 1) % 10 + 1))
                         .toUtf8()
                         .repeated(2);
        }
        const TrialLayout layout = LayoutReader::fromBytes(bytes, QStringLiteral("t.csv"));
        // The label roles plus the code, so every role's combo appears.
        std::vector<LayoutRole> roles(labelRoles.begin(), labelRoles.end());
        roles.push_back(LayoutRole::Code);
        // The proposal comes from the redirected settings, which hold nothing for this trial.
        ColumnMappingDialog dialog(layout, "t.csv", LayoutMappings::proposed(layout, "t.csv"), roles);
        dialog.show();
        // The size is read only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Leaves room on a 1024x768 screen for the window frame.
        QVERIFY2(dialog.width() <= 1000 && dialog.height() <= 740,
                 qPrintable(QStringLiteral("%1x%2").arg(dialog.width()).arg(dialog.height())));
        auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        // OK's rectangle in the dialog's coordinates, which must lie wholly inside it.
        const QRect okOnDialog(ok->mapTo(&dialog, QPoint(0, 0)), ok->size());
        QVERIFY2(dialog.rect().contains(okOnDialog), qPrintable(QStringLiteral("%1x%2, OK at %3,%4").arg(dialog.width()).arg(dialog.height()).arg(okOnDialog.x()).arg(okOnDialog.y())));
        auto *preview = dialog.findChild<QLabel *>(QStringLiteral("codePreview"));
        // The tooltip holds the first five codes whole, in file order, each plot listed twice.
        QCOMPARE(preview->toolTip(), QStringList({codes[0], codes[0], codes[1], codes[1], codes[2]}).join(u'\n'));
        QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("mappingProblem"))->text().isEmpty());
        // The map stays visible beside the codes, even with long text.
        QVERIFY(dialog.findChild<FieldMapView *>(QStringLiteral("walkMap"))->isVisible());
    }

private:
    // Lives as long as the test object. The settings path points into it, and it is removed with
    // the object.
    QTemporaryDir m_settings;
};

// Supplies main, which runs every private slot of one TestLayout in order.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
