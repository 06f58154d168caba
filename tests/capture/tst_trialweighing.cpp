/*
 * Qt Test suite for the trial-weighing path, from parsing balance readings into weights to
 * matching scanned codes against a loaded trial layout by exact case. It also covers exporting
 * weights as a spreadsheet, a Breedbase upload or a Field Book file, and the hash-chained journal
 * kept beside the registers. Helpers in the anonymous namespace write fixture bytes into temporary
 * directories, build a chained journal by hand, and feed the window's port as the balance would.
 * Window tests build TForm1 on a temporary directory and queue ScriptedDialogs answers before the
 * action that consumes them. Some then rebuild the window on the same directory to check what a
 * new start finds. initTestCase first points QSettings at a private directory, so settings one
 * window writes are the ones the next start reads.
 */
#include "AppError.h"
#include "Journal.h"
#include "BalanceReading.h"
#include "ComMainForm.h"
#include "ComPort.h"
#include "LabelTable.h"
#include "LayoutImport.h"
#include "LayoutRows.h"
#include "LineList.h"
#include "RegisterMemory.h"
#include "RegisterTable.h"
#include "Registers.h"
#include "ScriptedDialogs.h"
#include "ShortList.h"
#include "TrialLayout.h"
#include "TrialPlots.h"
#include "WeightExport.h"
#include "WeightValue.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTableView>
#include <QTimeZone>
#include <QStatusBar>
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
    "\"ECP_Plot_1003,border\",40003,1003,2,Ldn,ECP,2016\r\n";

// A burst as the window's port hands it, after a quiet that starts a line.
void receive(TForm1 &form, const QByteArray &bytes)
{
    // Emitting the port's received signal from outside works because Qt signals are public member
    // functions. Passing Weighing::quietMs as the gap makes the burst count as the start of a
    // line, as the comment above says.
    emit form.findChild<ComPort *>(QStringLiteral("ComPort"))->received(bytes, Weighing::quietMs);
}

// The file is saved with LineList::saveBytes and lives only as long as dir, so callers keep the
// QTemporaryDir alive while they use the returned path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    LineList::saveBytes(path, bytes);
    return path;
}

// Every row of a CSV as "cell|cell", its header first.
QStringList readBack(const QString &path)
{
    // Reading goes through LayoutReader, so quoting, separators and trimming are handled as in a
    // layout import. An export's cells come back exactly as a loaded layout would see them.
    const TrialLayout csv = LayoutReader::read(path);
    return QStringList{csv.columns().join(u'|')} + layoutRows(csv);
}

// The rows are read into memory before the temporary directory is destroyed on return, so nothing
// here outlives the file.
QStringList readBack(const QByteArray &bytes)
{
    QTemporaryDir dir;
    return readBack(writeFile(dir, QStringLiteral("export.csv"), bytes));
}

// qFatal aborts the whole run instead of failing one test when a checked-in fixture cannot be
// opened.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return file.readAll();
}

// Registers of (code, weight text) pairs, in order.
void fill(RegisterTable &table, const QList<QStringList> &registers)
{
    // Each inner list needs at least two entries: r[0] is the plot code and r[1] the weight text.
    // The register line is built by RegisterMemory::registerLine from the same pair, so rows look
    // like those read back from the memory file.
    for (const QStringList &r : registers)
        table.append(r[0], r[1], RegisterMemory::registerLine(r[0], r[1]));
}

// A journal as tarvel writes it: a heading, then entries chained by the SHA-256
// of the line before. Each entry: event, time, person, plot, weight text.
QString journalOf(const QTemporaryDir &dir, const QList<QStringList> &entries)
{
    // The chain starts at the heading: entry 1's Previous is the SHA-256 of the tab-joined column
    // names. Each later entry hashes the full tab-joined text of the entry before, without its
    // newline. Example: entry 2's Previous is the hex hash of entry 1's whole line, so editing
    // entry 1 shows up at entry 2.
    QByteArray previous = JournalEntry::columns().join(u'\t').toUtf8();
    QByteArray bytes = previous + '\n';
    int number = 0;
    for (const QStringList &e : entries) {
        // Fields this helper does not set, such as Detail or the layout ones, stay empty strings
        // of a list sized FieldCount.
        QStringList fields(JournalEntry::FieldCount);
        // Entry numbers start at 1 and follow the order of the given list.
        fields[JournalEntry::Number] = QString::number(++number);
        fields[JournalEntry::Event] = e[0];
        fields[JournalEntry::Time] = e[1];
        fields[JournalEntry::Person] = e[2];
        fields[JournalEntry::Plot] = e[3];
        fields[JournalEntry::WeightText] = e[4];
        // toHex gives 64 lowercase hex characters; the comparison in the window tests depends on
        // this exact text.
        fields[JournalEntry::Previous] = QCryptographicHash::hash(previous, QCryptographicHash::Sha256).toHex();
        previous = fields.join(u'\t').toUtf8();
        bytes += previous + '\n';
    }
    // The journal always gets the window's own file name, so a directory holds at most one journal
    // made by this helper.
    return writeFile(dir, QStringLiteral("memoria-journal.tsv"), bytes);
}

// The registers' own times and persons, as weighed at a place three hours behind UTC.
struct Evidence
{
    // Both inserts are by the same person at -03:00. The weight texts match the registers that
    // exportsReadBack fills, which is what lets each register find its insert. In Field Book rows
    // 14:03:11.250-03:00 becomes 2024-05-02 14:03:11-0300, with the milliseconds dropped and no
    // colon in the offset.
    explicit Evidence(const QTemporaryDir &dir)
        : journal(journalOf(dir, {{"insert", "2024-05-02T14:03:11.250-03:00", "Ana Souza", "ECP_PLOT_1002", "+0012.34"},
                                  {"insert", "2024-05-02T14:04:02.000-03:00", "Ana Souza", "ECP_PLOT_1001", "0.250kg"}}))
    {
        // Entries must be read before an export consults them. The journal is a member, so the
        // pointer that upload() hands out stays valid for as long as the Evidence does.
        journal.read();
    }
    // The trait text is "name|ontology id"; the Upload points into this object and must not
    // outlive it.
    WeightExport::Upload upload() const { return {QStringLiteral("grain - kg|CO_1:2"), &journal}; }
    Journal journal;
};

// An empty mapping leaves every guessed column. A given one, such as
// "walk=serpentine,corner=bottom-left", is parsed and laid over the guess, so the keys it names
// take their value from the test while the code column can still come from the guess.
TrialPlots plotsOf(const QTemporaryDir &dir, const QByteArray &bytes, const QString &mapping = QString())
{
    const QString path = writeFile(dir, QStringLiteral("layout.csv"), bytes);
    TrialLayout layout = LayoutReader::read(path);
    const ColumnMapping guessed = ColumnMapping::guessed(layout.columns());
    // The layout is moved into TrialPlots with its path. plotsByExactName checks that the plots'
    // sha256 is the hash of the file's raw bytes.
    return TrialPlots(path, std::move(layout), ColumnMapping::parsed(mapping).over(guessed));
}

} // namespace

class TestTrialWeighing : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test; m_settingsDir already exists because members are built with the
    // test object.
    void initTestCase()
    {
        // The user's remembered layout and trait stay out of the tests.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // setDefaultFormat makes default-constructed QSettings use INI files, so this redirection
        // of the user-scope INI path covers them too.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    }

    // number is the parsed weight's normalized text. The plus sign and leading zeros go, a decimal
    // comma becomes a point, "-0.00" loses its sign and ".5" gains a leading zero, but trailing
    // zeros stay, as in "0.250". The last four rows are not weights: a blank display, a cut-off
    // line, two numbers run together and empty text.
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

    // has_value must agree with whether a number is expected; number and unit are compared only
    // when a weight was parsed.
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

    // A plot is its name exactly, as the database matches it; a case twin is told apart.
    void plotsByExactName()
    {
        // Indices count data rows from zero, so the third row, whose quoted name keeps its comma,
        // is plot 2.
        QTemporaryDir dir;
        const TrialPlots plots = plotsOf(dir, layoutCsv);
        QCOMPARE(plots.plotCount(), 3);
        QCOMPARE(plots.find(QStringLiteral("ECP_Plot_1003,border")), 2);
        // find matches exactly, and caseTwin gives the index of a plot that differs only in case.
        // It gives -1 when the text is itself an exact plot name or has no twin at all.
        QCOMPARE(plots.find(QStringLiteral("ECP_PLOT_1003,BORDER")), -1);
        QCOMPARE(plots.caseTwin(QStringLiteral("ECP_PLOT_1003,BORDER")), 2);
        QCOMPARE(plots.caseTwin(QStringLiteral("ECP_Plot_1003,border")), -1);
        QCOMPARE(plots.caseTwin(QStringLiteral("ECP_PLOT_1004")), -1);
        QCOMPARE(plots.code(2), QStringLiteral("ECP_Plot_1003,border"));
        QCOMPARE(plots.sha256(), QString::fromLatin1(QCryptographicHash::hash(layoutCsv, QCryptographicHash::Sha256).toHex()));
        // A location-trial-number spelling of the third plot does not find it; only the code
        // column's text does.
        QCOMPARE(plots.find(QStringLiteral("LDN-ECP-1003")), -1);
        QCOMPARE(plots.codeColumn(), QStringLiteral("plot_name"));
        try {
            // A fifth line differing from ECP_PLOT_1002 only in case makes TrialPlots throw
            // AppError. Rows in the message count the header as row 1: the original is on row 3
            // and the appended line on row 5.
            plotsOf(dir, layoutCsv + "ecp_plot_1002,40004,1004,1,ldn,ecp,2016\r\n");
            QFAIL("two plots a scanner cannot tell apart were taken");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("several plots share, or that differ only in case: ECP_PLOT_1002 and ecp_plot_1002 (rows 3, 5)")),
                     qPrintable(e.message()));
        }
    }

    // The plots still to weigh come in the walk through the field.
    void plotsToWeighFollowTheWalk()
    {
        QTemporaryDir dir;
        // A 2x2 field listed out of order, so only the walk can fix the order of the result.
        const QByteArray field = "plot_name,row_number,col_number\nECP_PLOT_22,2,2\nECP_PLOT_11,1,1\n"
                                 "ECP_PLOT_21,2,1\nECP_PLOT_12,1,2\n";
        // Starting at bottom-left means row 2, column 1: the walk runs 21 then 22 and turns back
        // along row 1 as 12 then 11. With 22 weighed, 21, 12 and 11 are left, in that order.
        const TrialPlots plots = plotsOf(dir, field, QStringLiteral("walk=serpentine,corner=bottom-left"));
        RegisterTable table;
        fill(table, {{"ECP_PLOT_22", "1.0"}});
        // The list to weigh puts a plot_code column before the layout's own columns.
        QCOMPARE(readBack(WeightExport::plotsToWeigh(plots, table)),
                 (QStringList{"plot_code|plot_name|row_number|col_number", "ECP_PLOT_21|ECP_PLOT_21|2|1",
                              "ECP_PLOT_12|ECP_PLOT_12|1|2", "ECP_PLOT_11|ECP_PLOT_11|1|1"}));
    }

    // Whatever the file, every label's barcode is a code the weighing takes for
    // that very plot, and no two labels share one.
    void labelCodeIsTheWeighedCode_data()
    {
        // mapping is empty when the guessed columns are enough; rows set it where the code column
        // or walk must be named.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mapping");
        QTest::newRow("Breedbase CSV, two trials alike for 20 characters")
            << "bb.csv"
            << QByteArray("\"plot_name\",\"plot_number\",\"location_name\",\"trial_name\",\"year\"\n"
                          "\"2024_Cassava_Ibadan_AYT_SetA_PLOT_101\",\"101\",\"Ibadan\",\"2024_Cassava_Ibadan_AYT_SetA\",\"2024\"\n"
                          "\"2024_Cassava_Ibadan_AYT_SetB_PLOT_101\",\"101\",\"Ibadan\",\"2024_Cassava_Ibadan_AYT_SetB\",\"2024\"\n"
                          "\"2024_Cassava_Ibadan_AYT_SetA_PLOT_102\",\"102\",\"Cornell Biotech\",\"2024_Cassava_Ibadan_AYT_SetA\",\"2024\"\n")
            << QString();
        QTest::newRow("Breedbase XLSX") << "bb.xlsx" << fileBytes(QStringLiteral(LAYOUTS_DIR "/breedbase.xlsx")) << QString();
        QTest::newRow("Breedbase Field Book layout, Excel 97-2003, walked by rows")
            << "fb.xls" << fileBytes(QStringLiteral(LAYOUTS_DIR "/fieldbook_layout.xls")) << QStringLiteral("walk=rows");
        QTest::newRow("Field Book field file, its unique identifier")
            << "field.csv"
            << QByteArray("plot_id,row,column,plot,tray_row,tray_id,seed_id,seed_name,pedigree\n"
                          "13RPN00001,1,1,1,1,13RPN_TRAY001,12GHT00001,Kharkof,Kharkof\n"
                          "13RPN00002,1,2,2,1,13RPN_TRAY001,12GHT00002,Kharkof,Kharkof\n")
            << QStringLiteral("code=plot_id,walk=serpentine");
        // Semicolons, spaces around cells and a tab after the second code: the barcode must still
        // be the code that find takes, trimmed the same way.
        QTest::newRow("hand-edited sheet, spaces around cells")
            << "hand.csv" << QByteArray("Plot_Name ; plot\n ECP_PLOT_7 ;7\necp_plot_8\t;8\n") << QString();
    }

    void labelCodeIsTheWeighedCode()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mapping);
        QTemporaryDir dir;
        // The fixture keeps its file name, so a reader chosen by extension sees .csv, .xlsx or
        // .xls.
        const QString path = writeFile(dir, file, bytes);
        const TrialLayout layout = LayoutReader::read(path);
        const ColumnMapping mapped = ColumnMapping::parsed(mapping).over(ColumnMapping::guessed(layout.columns()));
        LabelTable labels(QStringLiteral("cdsEtiqcolheita"));
        importLayout(labels, layout, mapped, path);
        // The plots come from a second read of the same file with the same mapping, so labels and
        // plots agree only if both reads agree.
        const TrialPlots plots(path, LayoutReader::read(path), mapped);
        QSet<int> found;
        for (int row = 0; row < labels.recordCount(); ++row) {
            // As the scanner types the label into the plot-code field with the layout loaded.
            const QString scanned = labels.text(row, LabelField::BarCode);
            const int plot = plots.find(scanned);
            QVERIFY2(plot >= 0, qPrintable(scanned));
            // The plot's index doubles as the layout row, so each label must come from the very
            // source row of the plot it finds.
            QCOMPARE(layout.sourceRow(plot), labels.record(row).line);
            found.insert(plot);
            // A fresh Registers on the empty directory is asked to check each code; none may be
            // refused for its form alone.
            QCOMPARE(Registers(dir.path()).check(scanned).refusal, Registers::Refusal::None);
        }
        // Each label found a distinct plot and there are as many as layout rows, so every plot has
        // exactly one label.
        QCOMPARE(found.size(), layout.rowCount());
    }

    // The trait "grain - kg|CO_1:2" holds a '|', so in these joined rows it looks like two cells
    // though it is one. That is why Field Book data rows show six parts under a five-cell header.
    // The spreadsheet keeps a weight's unit in its own column, empty when the reading had none,
    // while the Breedbase rows hold only the number.
    void exportsReadBack_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<bool>("withLayout");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("spreadsheet") << Format::Spreadsheet << false
                                     << QStringList{"plot_code|weight|unit", "ECP_PLOT_1002|12.34|", "ECP_PLOT_1001|0.250|kg"};
        QTest::newRow("Field Book, layout")
            << Format::FieldBook << true
            << QStringList{"plot_name|trait|value|timestamp|person",
                           "ECP_PLOT_1002|grain - kg|CO_1:2|12.34|2024-05-02 14:03:11-0300|Ana Souza",
                           "ECP_PLOT_1001|grain - kg|CO_1:2|0.250|2024-05-02 14:04:02-0300|Ana Souza"};
        QTest::newRow("Breedbase") << Format::Breedbase << false
                                   << QStringList{"observationunit_name|grain - kg|CO_1:2", "ECP_PLOT_1002|12.34",
                                                  "ECP_PLOT_1001|0.250"};
    }

    // Read back by a reader written from the formats' own descriptions: Breedbase's
    // field-book upload takes plot_name, trait, value, a timestamp
    // YYYY-MM-DD HH:MM:SS-0000 and a person, every field quoted and LF as Field
    // Book writes; its simple upload a unit column and one column per trait.
    void exportsReadBack()
    {
        QFETCH(Format, format);
        QFETCH(bool, withLayout);
        QTemporaryDir dir;
        const TrialPlots plots = plotsOf(dir, layoutCsv);
        RegisterTable table;
        // The third register holds a blank display, not a weight; in all three formats it ends up
        // in leftOut as "code (text)" and never in the rows.
        fill(table, {{"ECP_PLOT_1002", "+0012.34"}, {"ECP_PLOT_1001", "0.250kg"}, {"ECP_PLOT_1003,BORDER", "|........|"}});
        const Evidence evidence(dir);
        // Only the Field Book row passes the layout; the other two export without one.
        const WeightExport::Result result = WeightExport::weights(table, withLayout ? &plots : nullptr, format, evidence.upload());
        QTEST(readBack(result.bytes), "rows");
        QCOMPARE(result.leftOut, QStringList{"ECP_PLOT_1003,BORDER (|........|)"});
        if (format == Format::FieldBook) {
            // The split is taken to three pieces: header and two rows, leaving out the empty piece
            // after the final LF. Every field must be quoted with no quote inside, with no CR and
            // no column whose name holds "_id".
            for (const QByteArray &line : result.bytes.split('\n').mid(0, 3)) {
                QVERIFY2(QRegularExpression(QStringLiteral("^\"[^\"]*\"(,\"[^\"]*\")*$")).match(QString::fromUtf8(line)).hasMatch(),
                         line.constData());
                QVERIFY(!line.contains('\r') && !line.contains("_id"));
            }
        }
    }

    // The upload formats refuse what the database would reject or misplace.
    void uploadRefusals_data()
    {
        // problem must be the start of the message in both upload formats. Rows cover plots of
        // another layout, a unit that differs from the one named in the trait, and several units
        // under a trait "w" that names none.
        QTest::addColumn<QList<QStringList>>("registers");
        QTest::addColumn<QString>("trait");
        QTest::addColumn<QString>("problem");
        QTest::newRow("another layout's plots")
            << QList<QStringList>{{"ECP_PLOT_1001", "1.0"}, {"SETB_PLOT_101", "2.0"}, {"SETB_PLOT_102", "3.0"}}
            << "grain - kg|CO_1:2"
            << "These registers are no plots of the trial layout layout.csv: SETB_PLOT_101, SETB_PLOT_102. Nothing "
               "was exported; delete them, or load the layout they were weighed with";
        QTest::newRow("grams for a trait in kg") << QList<QStringList>{{"ECP_PLOT_1001", "250g"}} << "grain - kg|CO_1:2"
                                                 << "The trait \"grain - kg|CO_1:2\" takes kg, but the registers hold "
                                                    "weights in g; nothing was exported";
        QTest::newRow("several units") << QList<QStringList>{{"ECP_PLOT_1001", "0.250kg"}, {"ECP_PLOT_1002", "250g"}}
                                       << "w" << "The registers hold weights in several units (kg, g)";
    }

    void uploadRefusals()
    {
        QFETCH(QList<QStringList>, registers);
        QFETCH(QString, trait);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const TrialPlots plots = plotsOf(dir, layoutCsv);
        RegisterTable table;
        fill(table, registers);
        for (const Format format : {Format::Breedbase, Format::FieldBook}) {
            try {
                // No journal is passed, so these refusals come before any evidence would be looked
                // up.
                WeightExport::weights(table, &plots, format, {trait, nullptr});
                QFAIL("exported");
            } catch (const AppError &e) {
                QVERIFY2(e.message().startsWith(problem), qPrintable(e.message()));
            }
        }
        // A spreadsheet keeps whatever was weighed.
        QCOMPARE(readBack(WeightExport::weights(table, &plots, Format::Spreadsheet, {}).bytes).size(), registers.size() + 1);
        // The unit comes from the trait name's " - kg" ending; a name without such an ending gives
        // an empty unit.
        QCOMPARE(WeightExport::traitUnit(QStringLiteral("fresh root weight - kg|CO_334:0000012")), QStringLiteral("kg"));
        QCOMPARE(WeightExport::traitUnit(QStringLiteral("dry matter content percentage|CO_334:0000092")), QString());
    }

    // The whole road in the window: load the layout, refuse what it lacks, weigh,
    // count, export what is left and the weights, and find the layout again at the next start.
    void weighingAgainstTheLayout()
    {
        QTemporaryDir dir;
        const QString layout = writeFile(dir, QStringLiteral("trial.csv"), layoutCsv);
        ScriptedDialogs dialogs;
        // The window works in dir, which later holds memoria.txt and memoria-journal.tsv, so a
        // second window on the same path sees the same registers.
        auto form = std::make_unique<TForm1>(dir.path());
        form->show();
        auto *counter = form->findChild<QLabel *>(QStringLiteral("LayoutCounter"));
        // The counter stays hidden until a layout is loaded.
        QVERIFY(counter && !counter->isVisible());
        auto *person = form->findChild<QLabel *>(QStringLiteral("PersonLabel"));
        QCOMPARE(person->text(), QStringLiteral("Person: not set"));
        // The answer has spaces on both sides; the label then shows the trimmed name.
        dialogs.dialogAnswers << [](QDialog &d) {
            static_cast<QInputDialog &>(d).setTextValue(QStringLiteral(" Ana Souza "));
            return true;
        };
        form->findChild<QAction *>(QStringLiteral("Person1"))->trigger();
        QCOMPARE(person->text(), QStringLiteral("Person: Ana Souza"));
        // texts(Kind::Dialog) records the object names of the dialogs shown. clear() empties that
        // record so the check at the trait step lists only later dialogs.
        QCOMPARE(dialogs.texts(Kind::Dialog), QStringList{"PersonNameDialog"});
        dialogs.clear();

        dialogs.fileAnswers << layout;
        // The answer accepts only if the guessed code column and the preview of the first three
        // codes are as expected. A wrong guess is refused, and the checks below then fail.
        dialogs.dialogAnswers << [](QDialog &d) {
            // The guess is shown: the user confirms it.
            return d.findChild<QComboBox *>(QStringLiteral("codeColumn"))->currentText() == u"plot_name"
                   && d.findChild<QLabel *>(QStringLiteral("codePreview"))->text()
                          == u"First codes: ECP_PLOT_1001, ECP_PLOT_1002, ECP_Plot_1003,border";
        };
        form->findChild<QAction *>(QStringLiteral("LoadLayout1"))->trigger();
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));
        QVERIFY(counter->isVisible());
        // Three plots in the layout, none yet among the registers.
        QCOMPARE(counter->text(), QStringLiteral(" trial.csv: 0 of 3 plots weighed, 3 to weigh"));

        auto *code = form->findChild<QLineEdit *>(QStringLiteral("Edit2"));
        // The balance's reading arrives first so a weight is waiting. Then the code is typed and
        // Return pressed, as a scanner does.
        const auto scan = [&](const QString &text, const QString &reading) {
            receive(*form, reading.toLatin1() + "\r\n");
            code->setFocus();
            QTest::keyClicks(code, text);
            QTest::keyClick(code, Qt::Key_Return);
        };
        // An unknown code records nothing and clears the field for the next scan.
        scan(QStringLiteral("ECP_PLOT_1009"), QStringLiteral("+0001.00"));
        QCOMPARE(dialogs.messages(), QStringList{"The plot ECP_PLOT_1009 is not in the trial layout trial.csv. Nothing was recorded."});
        QCOMPARE(form->registers().table.rowCount(), 0);
        QCOMPARE(code->text(), QString());
        // The layout's spelling, typed as it is, and nothing else.
        scan(QStringLiteral("ecp_plot_1003,border"), QStringLiteral("+0012.34"));
        QCOMPARE(dialogs.messages().last(),
                 QStringLiteral("The plot ecp_plot_1003,border is not in the trial layout trial.csv, which spells it "
                                "ECP_Plot_1003,border: the bag may be another trial's. Nothing was recorded."));
        QCOMPARE(form->registers().table.rowCount(), 0);
        scan(QStringLiteral("ECP_Plot_1003,border"), QStringLiteral("+0012.34"));
        // The grid shows the whole code.
        QCOMPARE(form->findChild<QTableView *>(QStringLiteral("DBGrid1"))->model()->index(0, 0).data().toString(),
                 QStringLiteral("ECP_Plot_1003,border"));
        QCOMPARE(form->registers().table.rowCount(), 1);
        QCOMPARE(counter->text(), QStringLiteral(" trial.csv: 1 of 3 plots weighed, 2 to weigh"));
        // The label is at least as tall as its wrapped text needs, so the counter is never cut
        // off.
        QVERIFY(counter->height() >= counter->heightForWidth(counter->width())); // whole

        // The path has no extension; the export writes to_weigh.csv, as the next check reads.
        dialogs.fileAnswers << dir.filePath(QStringLiteral("to_weigh"));
        form->findChild<QAction *>(QStringLiteral("ExportToWeigh1"))->trigger();
        // Only 1001 and 1002 remain because the third plot was weighed; plot_code leads the
        // layout's columns.
        QCOMPARE(readBack(dir.filePath(QStringLiteral("to_weigh.csv"))),
                 (QStringList{"plot_code|plot_name|plot_id|plot_number|rep_number|location_name|trial_name|year",
                              "ECP_PLOT_1001|ECP_PLOT_1001|40001|1001|1|LDN|ECP|2016",
                              "ECP_PLOT_1002|ECP_PLOT_1002|40002|1002|1|LDN|ECP|2016"}));
        // Every export leaves its entry, lists of plots too.
        QCOMPARE(form->registers().journal.entries().constLast()[JournalEntry::Event], Journal::exportEvent);
        // The detail counts data rows and names the file with native separators.
        QCOMPARE(form->registers().journal.entries().constLast()[JournalEntry::Detail],
                 QStringLiteral("2 rows to ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("to_weigh.csv"))));

        // The trait is asked once; the person is the one set before weighing, kept with each register.
        dialogs.dialogAnswers << [](QDialog &d) {
            static_cast<QInputDialog &>(d).setTextValue(QStringLiteral("grain weight - kg|CO_321:0001234"));
            return true;
        };
        // The three file answers go in order to one Breedbase and two Field Book exports.
        dialogs.fileAnswers << dir.filePath(QStringLiteral("upload.csv")) << dir.filePath(QStringLiteral("fb.csv"))
                            << dir.filePath(QStringLiteral("fb2.csv"));
        form->findChild<QAction *>(QStringLiteral("ExportBreedbase1"))->trigger();
        form->findChild<QAction *>(QStringLiteral("ExportFieldBook1"))->trigger();
        form->findChild<QAction *>(QStringLiteral("ExportFieldBook1"))->trigger();
        // The second Field Book export asks for no trait, so the trait answered for Breedbase is
        // reused.
        QCOMPARE(dialogs.texts(Kind::Dialog), (QStringList{"ColumnMappingDialog", "TraitNameDialog"}));
        QCOMPARE(readBack(dir.filePath(QStringLiteral("upload.csv"))),
                 (QStringList{"observationunit_name|grain weight - kg|CO_321:0001234", "ECP_Plot_1003,border|12.34"}));
        const QStringList fieldBook = readBack(dir.filePath(QStringLiteral("fb.csv")));
        QCOMPARE(fieldBook.size(), 2);
        QCOMPARE(fieldBook[0], QStringLiteral("plot_name|trait|value|timestamp|person"));
        // The timestamp may carry any offset, since the machine's zone decides it; the person is
        // the one set before weighing.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^ECP_Plot_1003,border\|grain weight - kg\|CO_321:0001234\|12\.34\|)"
                                                   R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d[+-]\d{4}\|Ana Souza$)"))
                     .match(fieldBook[1]).hasMatch(), qPrintable(fieldBook[1]));
        // A second export gives the same rows: the times are the registers' own.
        QCOMPARE(readBack(dir.filePath(QStringLiteral("fb2.csv"))), fieldBook);

        // The next start reads the layout aside and counts once it is read.
        form.reset();
        // The first window is destroyed before the second opens, so each opens the directory's
        // files alone.
        form = std::make_unique<TForm1>(dir.path());
        // QTRY_COMPARE polls because the layout is read aside; the remembered path comes back
        // absolute.
        QTRY_COMPARE(form->trialPlots() ? form->trialPlots()->fileName() : QString(), QFileInfo(layout).absoluteFilePath());
        // The count still says one weighed, because the register memory was kept between starts.
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("LayoutCounter"))->text(),
                 QStringLiteral(" trial.csv: 1 of 3 plots weighed, 2 to weigh"));

        // Without a layout the program weighs as it always did.
        form->findChild<QAction *>(QStringLiteral("CloseLayout1"))->trigger();
        // Closing the layout before this restart is what leaves the next start with none to
        // reopen.
        form.reset();
        form = std::make_unique<TForm1>(dir.path());
        // The short wait gives any read aside time to finish before the check.
        QTest::qWait(50);
        QVERIFY(!form->trialPlots());
    }

    // A layout that cannot be used changes nothing: the one loaded before stays.
    void refusedLayoutKeepsTheLoadedOne()
    {
        QTemporaryDir dir;
        const QString good = writeFile(dir, QStringLiteral("trial.csv"), layoutCsv);
        const QString twice = writeFile(dir, QStringLiteral("twice.csv"), "plot_name,plot\nECP_PLOT_1,1\necp_plot_1,2\n");
        ScriptedDialogs dialogs;
        TForm1 form(dir.path());
        const auto accept = [](QDialog &) { return true; };
        // Three loads: a good layout, one with a case pair, and a file that does not exist. The
        // missing file fails on opening, so two dialog answers serve the first two.
        dialogs.fileAnswers << good << twice << dir.filePath(QStringLiteral("gone.csv"));
        dialogs.dialogAnswers << accept << accept;
        for (int i = 0; i < 3; ++i)
            form.findChild<QAction *>(QStringLiteral("LoadLayout1"))->trigger();
        QCOMPARE(dialogs.errors().size(), 2);
        // Row numbers count the header as row 1, so the pair sits on rows 2 and 3.
        QVERIFY2(dialogs.errors()[0].contains(QStringLiteral("ECP_PLOT_1 and ecp_plot_1 (rows 2, 3)")), qPrintable(dialogs.errors()[0]));
        QVERIFY(dialogs.errors()[1].startsWith(QStringLiteral("Cannot open file")));
        // After both refusals the first layout, under the path given, is still loaded.
        QCOMPARE(form.trialPlots()->fileName(), good);
    }

    // Breedbase's default plot names mix case; the database matches them exactly.
    void mixedCasePlotNamesKeepTheirSpelling()
    {
        QTemporaryDir dir;
        const QString name = QStringLiteral("CASS_AYT_2024_Namulonge_Set1-rep1-TMS30572_101");
        const QString layout = writeFile(dir, QStringLiteral("cass.csv"),
                                         "\"plot_name\",\"plot_id\",\"accession_name\",\"plot_number\",\"rep_number\",\"location_name\",\"trial_name\"\n"
                                         "\"" + name.toUtf8() + "\",\"9101\",\"TMS30572\",\"101\",\"1\",\"Namulonge\",\"CASS_AYT_2024_Namulonge_Set1\"\n"
                                         "\"CASS_AYT_2024_Namulonge_Set1-rep1-TMS30572_102\",\"9102\",\"TMS30572\",\"102\",\"1\",\"Namulonge\",\"CASS_AYT_2024_Namulonge_Set1\"\n");
        ScriptedDialogs dialogs;
        TForm1 form(dir.path());
        form.show();
        dialogs.fileAnswers << layout;
        dialogs.dialogAnswers << [](QDialog &) { return true; };
        form.findChild<QAction *>(QStringLiteral("LoadLayout1"))->trigger();
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(u'\n')));

        auto *code = form.findChild<QLineEdit *>(QStringLiteral("Edit2"));
        // scan returns what the field held before Return, to show the case the field kept while
        // the layout was loaded.
        const auto scan = [&](const QString &text) {
            receive(form, "+0003.21\r\n");
            code->setFocus();
            QTest::keyClicks(code, text);
            const QString typed = code->text();
            QTest::keyClick(code, Qt::Key_Return);
            return typed;
        };
        // The twin first: the case the scanner typed stays, and it is refused naming the layout's spelling.
        QCOMPARE(scan(name.toUpper()), name.toUpper());
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("The plot %1 is not in the trial layout cass.csv, which spells it %2: the bag "
                                            "may be another trial's. Nothing was recorded.").arg(name.toUpper(), name)});
        QCOMPARE(form.registers().table.rowCount(), 0);
        QCOMPARE(scan(name), name);
        // The exact spelling is recorded with no new message.
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(form.registers().table.rowCount(), 1);
        // The grid keeps a long name's start and end, where plot names differ, and holds it whole in the tooltip.
        auto *grid = form.findChild<QTableView *>(QStringLiteral("DBGrid1"));
        QCOMPARE(grid->textElideMode(), Qt::ElideMiddle);
        QCOMPARE(grid->model()->index(0, 0).data(Qt::ToolTipRole).toString(), name);
        // The memory file holds the full name in its register line, not a cut-off part.
        QVERIFY(fileBytes(dir.filePath(QStringLiteral("memoria.txt"))).contains("PLOT   -   " + name.toLatin1() + "\t\tYIELD   -   "));
        Journal journal(dir.filePath(QStringLiteral("memoria-journal.tsv")));
        journal.read();
        QCOMPARE(journal.entries().last()[JournalEntry::Plot], name);
        // The journal entry names the layout by its native path and a 64-character SHA-256 hex.
        QCOMPARE(journal.entries().last()[JournalEntry::Layout], QDir::toNativeSeparators(layout));
        QCOMPARE(journal.entries().last()[JournalEntry::LayoutSha256].size(), 64);

        // The delete question names the whole code, not its first 20 characters.
        dialogs.confirmAnswers << false;
        form.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
        QCOMPARE(dialogs.texts(Kind::Confirm).last(), QStringLiteral("Do you want to delete the plot? %1 ?").arg(name));

        // Without a layout the field types capitals again, but none the register file lacks.
        form.findChild<QAction *>(QStringLiteral("CloseLayout1"))->trigger();
        code->setFocus();
        // With no layout the field upper-cases what it can. µ (U+00B5), whose capital is Greek
        // capital mu, stays as it is, while ÿ (U+00FF) becomes Ÿ (U+0178).
        QTest::keyClicks(code, QStringLiteral("cass_\u00B5g_\u00FF01"));
        QCOMPARE(code->text(), QStringLiteral("CASS_\u00B5G_\u017801"));
    }



    // A register the journal holds no insert of has no time of its own: listed, never stamped with another.
    void fieldBookLeavesOutRegistersWithoutEvidence()
    {
        QTemporaryDir dir;
        // ECP_PLOT_1001 has only a "found" entry, not an insert. ECP_PLOT_1003 was inserted and
        // then deleted, yet its register is still in the table.
        Journal journal(journalOf(dir, {{"found", "2024-05-02T13:00:00.000-03:00", "", "ECP_PLOT_1001", "0.250kg"},
                                        {"insert", "2024-05-02T14:03:11.250-03:00", "Ana Souza", "ECP_PLOT_1002", "+0012.34"},
                                        {"insert", "2024-05-02T14:05:00.000-03:00", "Ana Souza", "ECP_PLOT_1003", "1.0"},
                                        {"delete", "2024-05-02T14:06:00.000-03:00", "Ana Souza", "ECP_PLOT_1003", "1.0"}}));
        journal.read();
        RegisterTable table;
        fill(table, {{"ECP_PLOT_1001", "0.250kg"}, {"ECP_PLOT_1002", "+0012.34"}, {"ECP_PLOT_1003", "1.0"}});
        // Only ECP_PLOT_1002 has an insert standing behind it, so it is the only row and rows is
        // 1.
        const WeightExport::Result result =
            WeightExport::weights(table, nullptr, Format::FieldBook, {QStringLiteral("grain - kg|CO_1:2"), &journal});
        QCOMPARE(readBack(result.bytes), (QStringList{"plot_name|trait|value|timestamp|person",
                                                      "ECP_PLOT_1002|grain - kg|CO_1:2|12.34|2024-05-02 14:03:11-0300|Ana Souza"}));
        // The other two are listed as "code (text)" in table order, not stamped with another
        // entry's time.
        QCOMPARE(result.noEvidence, (QStringList{"ECP_PLOT_1001 (0.250kg)", "ECP_PLOT_1003 (1.0)"}));
        QCOMPARE(result.rows, 1);
        // The other formats carry every register; a long list in a box ends in a count.
        QCOMPARE(WeightExport::weights(table, nullptr, Format::Breedbase, {QStringLiteral("w"), &journal}).rows, 3);
        QStringList many;
        // Twenty-five items: shortList shows the first twenty and counts the other five.
        for (int i = 0; i < 25; ++i)
            many << QString::number(i);
        QCOMPARE(shortList(many, QStringLiteral(", ")), QStringLiteral("0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, "
                                                                      "15, 16, 17, 18, 19, and 5 more"));
    }

    // The journal deleted alone: the next start says how many registers lost their evidence.
    void deletedJournalIsTold()
    {
        QTemporaryDir dir;
        {
            ScriptedDialogs dialogs;
            TForm1 form(dir.path());
            // Each register follows a zero reading and then its weight; BitBtn1Click records the
            // plot typed into the field.
            for (const auto &[code, line] : {std::pair{"ECP_PLOT_1001", "+0001.25\r\n"}, std::pair{"ECP_PLOT_1002", "+0001.50\r\n"}}) {
                receive(form, "+0000.00\r\n");
                receive(form, line);
                form.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QString::fromLatin1(code));
                form.BitBtn1Click();
            }
            // The inner scope destroys the window, so its files are complete before the journal is
            // removed.
            QCOMPARE(form.registers().table.rowCount(), 2);
        }
        const QString journal = dir.filePath(QStringLiteral("memoria-journal.tsv"));
        QVERIFY(QFile::remove(journal));

        ScriptedDialogs dialogs;
        TForm1 form(dir.path());
        // The message counts the entries held when the registers were saved, 2, and the registers
        // that lost their evidence, also 2.
        QCOMPARE(dialogs.messages(),
                 QStringList{QStringLiteral("The register journal \"%1\" is missing, though it held 2 entries when the "
                                            "registers were last saved. 2 registers lost their evidence (time, person "
                                            "and the balance's reading). The registers are kept and weighing goes on.")
                                 .arg(QDir::toNativeSeparators(journal))});
        auto *state = form.findChild<QLabel *>(QStringLiteral("JournalState"));
        // The state label shows in the status bar, and the registers are kept.
        QVERIFY(state->isVisibleTo(&form));
        QCOMPARE(state->text(), QStringLiteral("Journal: evidence of 2 registers lost"));
        QCOMPARE(form.registers().table.rowCount(), 2);
    }

    // Start says where the journal and the memory disagree; only a changed entry opens a box.
    void journalDisagreementShownAtStart()
    {
        QTemporaryDir dir;
        const QString memory = dir.filePath(QStringLiteral("memoria.txt"));
        {
            ScriptedDialogs dialogs;
            TForm1 form(dir.path());
            QVERIFY(!form.findChild<QLabel *>(QStringLiteral("JournalState"))->isVisibleTo(&form));
            // A new bag for each plot: the balance shows another weight.
            for (const auto &[code, line] : {std::pair{"ECP_PLOT_1001", "+0001.25\r\n"}, std::pair{"ECP_PLOT_1002", "+0001.50\r\n"}}) {
                receive(form, line);
                form.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QString::fromLatin1(code));
                form.BitBtn1Click();
            }
            QCOMPARE(form.registers().table.rowCount(), 2);
        }
        QFile file(dir.filePath(QStringLiteral("memoria-journal.tsv")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray changed = file.readAll().replace("ECP_PLOT_1001", "ECP_PLOT_1009");
        // The file is truncated and rewritten in place, so only the edited bytes differ.
        file.resize(0);
        file.write(changed);
        file.close();
        QFile hand(memory);
        QVERIFY(hand.open(QIODevice::Append));
        // A register added by hand to the memory file, with CRLF, has no journal entry at all.
        hand.write(RegisterMemory::registerLine(QStringLiteral("HAND0001"), QStringLiteral("2.0")).toLatin1() + "\r\n");
        hand.close();

        ScriptedDialogs dialogs;
        TForm1 form(dir.path());
        // Only the changed entry opens a box; the other disagreements show in the state label
        // alone.
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY2(dialogs.messages()[0].contains(QStringLiteral("was changed at line 3")), qPrintable(dialogs.messages()[0]));
        auto *state = form.findChild<QLabel *>(QStringLiteral("JournalState"));
        QVERIFY(state->isVisibleTo(&form));
        // The person and the journal's state find room in the status bar of the window as designed.
        form.show();
        // The status bar's contents do not make the window wider than its central widget.
        QCOMPARE(form.width(), form.centralWidget()->width());
        // Two registers without entry are ECP_PLOT_1001, whose entry was renamed, and HAND0001;
        // the one insert without register is ECP_PLOT_1009.
        QCOMPARE(state->text(), QStringLiteral("Journal: journal changed at line 3, 2 registers without journal entry, "
                                               "1 journal inserts without register"));
        // Whole, on as many lines as it needs, in a window that still fits a 1024x768 screen.
        QVERIFY(state->height() >= state->heightForWidth(state->width()));
        QVERIFY(state->heightForWidth(state->width()) > state->fontMetrics().height());
        QVERIFY(form.frameGeometry().height() <= 700);
        // It goes on working.
        receive(form, "+0003.00\r\n");
        form.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("ECP_PLOT_1003"));
        form.BitBtn1Click();
        QCOMPARE(form.registers().table.rowCount(), 4);

        dialogs.fileAnswers << dir.filePath(QStringLiteral("history"));
        form.findChild<QAction *>(QStringLiteral("ExportHistory1"))->trigger();
        const QStringList history = readBack(dir.filePath(QStringLiteral("history.csv")));
        // The history holds the journal's columns plus a check column.
        QCOMPARE(history[0], JournalEntry::columns().join(u'|') + QStringLiteral("|check"));
        QStringList checks;
        // Each check joins the third cell, the sixth and the last. Registers without an entry have
        // an empty third cell, hence their leading space.
        for (const QString &row : history.mid(1))
            checks << row.section(u'|', 2, 2) + u' ' + row.section(u'|', 5, 5) + u' ' + row.section(u'|', -1);
        // Three journal inserts come first, then the two registers with no entry; the entry after
        // the broken link is marked as following it.
        QCOMPARE(checks, (QStringList{"insert ECP_PLOT_1009 no register in the memory (ended between the two writes)",
                                      "insert ECP_PLOT_1002 chain broken here: this entry or the one before was changed",
                                      "insert ECP_PLOT_1003 after a broken chain",
                                      " ECP_PLOT_1001 register without journal entry (edited by hand)",
                                      " HAND0001 register without journal entry (edited by hand)"}));
        // Five rows were written: three entries and two registers.
        QCOMPARE(form.registers().journal.entries().constLast()[JournalEntry::Detail],
                 QStringLiteral("5 rows to ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("history.csv"))));
    }

private:
    // Created with the test object, so the directory exists before initTestCase points QSettings
    // at it.
    QTemporaryDir m_settingsDir;
};

// QTEST_MAIN starts an application for these widget tests. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestTrialWeighing)
#include "tst_trialweighing.moc"
