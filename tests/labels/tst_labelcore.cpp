/*
 * Tests the label core with Qt Test. The areas covered are importing CSV into a LabelTable,
 * cutting stored fields to width and converting them to the code page, ordering by field names,
 * and numbering pages page by page. Most slots write input bytes into the temporary directory,
 * import them, and compare the table's text with expected rows. Several slots reach one result by
 * two routes and demand equal output: file import against byte import, orderedRows against the
 * table's own ordering, and the table's sort against a plainly written comparison and the
 * closed-form page formula. Failing imports must throw AppError with an exact message and leave
 * earlier records in place.
 */
#include "AppError.h"
#include "CodePage.h"
#include "CsvImport.h"
#include "DataSetConnection.h"
#include "LabelJob.h"
#include "LabelOrdering.h"
#include "LabelRows.h"
#include "LabelTable.h"

#include <QCollator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <map>

namespace {

using Rows = QList<QStringList>;

// Collects one record's fields as text in the numeric order of LabelField, from 0 up to
// labelFieldCount, so a row compares directly with the eight-value lists that label() builds.
QStringList textFields(const LabelTable &table, int row)
{
    QStringList fields;
    for (int f = 0; f < labelFieldCount; ++f)
        fields << table.text(row, static_cast<LabelField>(f));
    return fields;
}

// Walks rows by index in the table's current ordering, so comparing against a Rows list also
// checks the order set by setIndexFieldNames or an import.
Rows rowsOf(const LabelTable &table)
{
    Rows rows;
    for (int row = 0; row < table.recordCount(); ++row)
        rows << textFields(table, row);
    return rows;
}

// Local, Ensaio, Parcela, Tratamento, Rep, Ano, BarCode; OrdemPG stays null after import.
QStringList label(const QString &local, const QString &ensaio, const QString &parcela,
                  const QString &tratamento, const QString &rep, const QString &ano,
                  const QString &barCode)
{
    // The eighth value is an empty string because the text of a null OrdemPG reads back as empty,
    // as orderIsFieldByField shows for the record without a page.
    return {local, ensaio, parcela, tratamento, rep, ano, barCode, QString()};
}

// Gives one field's text for every row in the current ordering; tests use it to check sorted
// results and to show that a failed import left the earlier records untouched.
QStringList column(const LabelTable &table, LabelField field)
{
    QStringList values;
    for (int row = 0; row < table.recordCount(); ++row)
        values << table.text(row, field);
    return values;
}

// The page the closed form gives to alphabetical place i (from 1) of C records.
int closedFormPage(int C, int L, int i)
{
    // When there are no more records than places on a page, every record is on page 1. This
    // includes C = 0, where no place is asked for.
    if (C <= L)
        return 1;
    // T is the number of pages, C / L rounded up. R places hold T labels each, and the remaining
    // places hold T - 1; when R is 0, every place holds T.
    const int T = (C + L - 1) / L;
    const int R = C % L;
    // Places are dealt strip by strip: place 1 across all pages, then place 2. For C 30 and L 12:
    // T = 3 and R = 6, so alphabetical places 1..18 cycle through pages 1, 2, 3. Place 19 goes to
    // page 1, 20 to page 2, 21 to page 1, and so on through the shorter strips.
    if (R == 0 || i <= R * T)
        return ((i - 1) % T) + 1;
    return ((i - R * T - 1) % (T - 1)) + 1;
}

// A large trial file of everything that makes text order hard: case variants,
// accents, spaces, punctuation, digits of every length, empty values and whole
// keys that repeat. Treatment holds the line number, so equal keys stay apart.
QByteArray mixedTrialFile(int lines)
{
    // The pools hold variants of the same names that differ in case, spacing, punctuation, digits
    // and non-ASCII bytes, plus empty values. With the fixed seed below the generated file is
    // identical on every run, so a failure repeats.
    static const char *const locals[] = {
        "LDN", "ldn", "Ldn", "lDN", "", "LDN ", " LDN", "L-DN", "L.DN", "LD", "LDNA",
        "S\xE3o", "SAO", "sao", "Sao", "S\xC3O", "s\xE3o", "\xC9vora", "evora", "Evora",
        "\xE9vora", "Zulu", "zulu", "\xC5s", "as", "AS", "1", "10", "9", "_x", "a\xDF", "ass",
        "Fazenda Santa Rita", "FAZENDA SANTA RITA", "fazenda santa rita ", "Fazenda S\xE3o Jo\xE3o", "12345678"};
    static const char *const ensaios[] = {"ECP", "ecp", "Ecp", "", "E1", "E10", "E2", "e2",
                                          "\xC9" "CP", "\xE9" "cp", "ECP-2", "ECP 2", "ECP2"};
    QRandomGenerator random(20260101);
    const auto pick = [&](const auto &pool) { return QByteArray(pool[random.bounded(int(std::size(pool)))]); };
    // Plot codes mix empty values, plain numbers, zero-padded numbers, letter prefixes in either
    // case and a leading space. Cases 6 and 7 give numbers of up to five digits, so text order and
    // numeric order disagree.
    const auto plot = [&]() -> QByteArray {
        switch (random.bounded(8)) {
        case 0: return {};
        case 1: return QByteArray::number(random.bounded(1000));
        case 2: return QByteArray::number(random.bounded(100)).rightJustified(4, '0');
        case 3: return QByteArray(random.bounded(2) ? "A" : "a") + QByteArray::number(random.bounded(50));
        case 4: return QByteArray(random.bounded(2) ? "B-" : "b-") + QByteArray::number(random.bounded(20));
        case 5: return " " + QByteArray::number(random.bounded(30));
        default: return QByteArray::number(random.bounded(100000));
        }
    };
    QByteArray file;
    for (int i = 0; i < lines; ++i)
        file += pick(locals) + ';' + pick(ensaios) + ';' + plot() + ";T" + QByteArray::number(i) + ";1;2016\r\n";
    return file;
}

// The text order written plainly, apart from the table's ranks: empty first,
// then the language's collation regardless of case, then case, then the bytes.
class PlainTextOrder
{
public:
    // A C system locale is replaced by US English, so accents are collated by language rules
    // whatever locale the test machine has.
    PlainTextOrder()
    {
        QLocale locale = QLocale::system();
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        m_collator = QCollator(locale);
        // Case is removed twice: the collator ignores it, and both strings are lowered before
        // comparing. Case is decided only by the later tie-break.
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    int compare(const QString &a, const QString &b) const
    {
        // An empty string sorts before anything else, so "" < "!" < "0" < "x".
        if (a.isEmpty() != b.isEmpty())
            return a.isEmpty() ? -1 : 1;
        if (const int c = m_collator.compare(a.toLower(), b.toLower()); c != 0)
            return c;
        // Case tie-break: the first position where one character is lowercase and the other is not
        // decides, capital first. For "aB" against "ab" the collator ties and position 0 matches;
        // at position 1 'B' is not lowercase, so "aB" comes first.
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (a[i].isLower() != b[i].isLower())
                return a[i].isLower() ? 1 : -1;
        }
        // The last resort compares code-page bytes, so 0 is returned only for identical encodings;
        // std::stable_sort then keeps such records in file order.
        const QByteArray x = CodePage::encode(a), y = CodePage::encode(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }

private:
    QCollator m_collator;
};

// C records whose plot codes "001".."C" give the alphabetical place; appended backwards.
void fillNumbered(LabelTable &table, int C)
{
    // Emptying first lets one table be refilled for each count. Plot codes are zero-padded to
    // three digits, so text order equals numeric order for C up to 999. Appending from C down to 1
    // makes append order the reverse of alphabetical order, so a missing sort shows.
    table.emptyTable();
    for (int i = C; i >= 1; --i)
        table.appendTexts(u"LDN", u"ECP", QString::asprintf("%03d", i), u"T", u"1", u"2016");
}

} // namespace

// Each slot builds its own LabelTable. Input files all go into m_dir, which lives as long as the
// test object, and reused names simply overwrite the earlier file.
class TestLabelCore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Any failure to open the file or to write every byte ends the whole run through qFatal rather
    // than failing one slot. The full path is returned for ImportaCSV.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // fieldByName matches names regardless of case and gives nullopt for unknown names. The sizes
    // are the widths values are cut to, with OrdemPG at 0. fieldObjectName joins the table's name
    // and the field name.
    void fieldsByNameAndSize()
    {
        QCOMPARE(LabelTable::fieldByName(u"parcela"), LabelField::Parcela);
        QCOMPARE(LabelTable::fieldByName(u"ORDEMPG"), LabelField::OrdemPG);
        QCOMPARE(LabelTable::fieldByName(u"Plot"), std::nullopt);
        const std::map<LabelField, int> sizes = {
            {LabelField::Local, 20}, {LabelField::Ensaio, 20}, {LabelField::Parcela, 10},
            {LabelField::Tratamento, 200}, {LabelField::Rep, 5}, {LabelField::Ano, 5},
            {LabelField::BarCode, 300}, {LabelField::OrdemPG, 0}};
        for (const auto &[field, size] : sizes)
            QCOMPARE(LabelTable::fieldSize(field), size);
        QCOMPARE(LabelTable(u"cdsEtiqMatricial"_qs).fieldObjectName(LabelField::OrdemPG),
                 u"cdsEtiqMatricialOrdemPG"_qs);
    }

    // Each row gives input texts and the exact stored bytes expected. Values are cut to their
    // field widths and converted to the code page with '?' for characters it lacks. The barcode is
    // Local, "-E-" and Parcela, built from the already cut values.
    void storedValuesAreCutAndInCodePage_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("parcela");
        QTest::addColumn<QString>("tratamento");
        QTest::addColumn<QByteArray>("storedLocal");
        QTest::addColumn<QByteArray>("storedParcela");
        QTest::addColumn<QByteArray>("storedTratamento");
        QTest::addColumn<QByteArray>("barCode");

        QTest::newRow("fits") << u"LDN"_qs << u"1001"_qs << u"T"_qs
                              << QByteArray("LDN") << QByteArray("1001") << QByteArray("T")
                              << QByteArray("LDN-E-1001");
        // Twenty-five 'L's are stored as 20 and twelve plot characters as 10, so the barcode is 20
        // + 3 + 10 bytes rather than built from the full input.
        QTest::newRow("cut, barcode from cut values")
            << QString(25, u'L') << u"ABCDEFGHIJKL"_qs << QString(250, u't')
            << QByteArray(20, 'L') << QByteArray("ABCDEFGHIJ") << QByteArray(200, 't')
            << QByteArray(20, 'L') + "-E-ABCDEFGHIJ";
        // Characters the code page has become single bytes and each one it lacks becomes one '?';
        // an empty Tratamento stays empty.
        QTest::newRow("code page and what it lacks")
            << u"S\u00E3o \u20AC\u0394"_qs << u"\u00E7\u4E2D"_qs << u""_qs
            << QByteArray("S\xE3o \x80?") << QByteArray("\xE7?") << QByteArray()
            << QByteArray("S\xE3o \x80?-E-\xE7?");
        // A character beyond the basic plane is one character: one "?" and one place.
        QTest::newRow("astral character counts once")
            << u"\U0001F600"_qs + QString(25, u'x') << u"\U0001F600"_qs.repeated(5) + u"abcdefgh"_qs << u""_qs
            << "?" + QByteArray(19, 'x') << QByteArray("?????abcde") << QByteArray()
            << "?" + QByteArray(19, 'x') + "-E-?????abcde";
    }

    void storedValuesAreCutAndInCodePage()
    {
        QFETCH(QString, local);
        QFETCH(QString, parcela);
        QFETCH(QString, tratamento);
        LabelTable table(u"cdsTempDados"_qs);
        // Rep "1234567" checks the five-byte cut, and Ensaio "E" explains the "-E-" in every
        // expected barcode.
        table.appendTexts(local, u"E", parcela, tratamento, u"1234567", u"2016");
        QCOMPARE(table.recordCount(), 1);
        const LabelRecord &r = table.record(0);
        QTEST(r.Local, "storedLocal");
        QTEST(r.Parcela, "storedParcela");
        QTEST(r.Tratamento, "storedTratamento");
        QTEST(r.BarCode, "barCode");
        QCOMPARE(r.Rep, QByteArray("12345"));
        QCOMPARE(r.OrdemPG, std::nullopt);
        // A null OrdemPG appears both as nullopt in the record and as a null QVariant from
        // value(), not as zero.
        QVERIFY(table.value(0, LabelField::OrdemPG).isNull());
        QCOMPARE(table.text(0, LabelField::Local), CodePage::decode(r.Local));

        // A whole record is cut the same way.
        LabelRecord whole = r;
        // Appending a whole LabelRecord applies the same widths: 400 barcode bytes are stored as
        // 300, and a six-character year as five.
        whole.BarCode = QByteArray(400, 'b');
        whole.Ano = "201612";
        table.append(whole);
        QCOMPARE(table.record(1).BarCode.size(), 300);
        QCOMPARE(table.record(1).Ano, QByteArray("20161"));
    }

    // Each row lists the values returned by successive calls and the position after each. The
    // position moves one past the separator that ended the field. Past the end a call returns an
    // empty field and still adds one: "ab;c" gives "ab" at 3, "c" at 5, then "" at 6.
    void ProximoCampo_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArrayList>("fields");
        QTest::addColumn<QList<qsizetype>>("positions");

        QTest::newRow("two fields, then past the end")
            << QByteArray("ab;c") << QByteArrayList{"ab", "c", ""} << QList<qsizetype>{3, 5, 6};
        QTest::newRow("empty line") << QByteArray() << QByteArrayList{"", ""} << QList<qsizetype>{1, 2};
        QTest::newRow("separators in a row")
            << QByteArray(";;x") << QByteArrayList{"", "", "x"} << QList<qsizetype>{1, 2, 4};
        // Only ';' and TAB end a field here; other control characters stay inside the value, and
        // the import reports them as errors instead.
        QTest::newRow("only TAB of the control characters ends a field")
            << QByteArray("a\tb\x01" "c\x1F" "d e") << QByteArrayList{"a", "b\x01" "c\x1F" "d e"} << QList<qsizetype>{2, 10};
        // Quotes are ordinary characters at this level, so the ';' between them still splits the
        // field.
        QTest::newRow("spaces, quotes and high bytes stay")
            << QByteArray(" LDN ;\"E;P\"\x80\xA0") << QByteArrayList{" LDN ", "\"E", "P\"\x80\xA0"} << QList<qsizetype>{6, 9, 14};
    }

    void ProximoCampo()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArrayList, fields);
        QFETCH(QList<qsizetype>, positions);
        // The position starts at 0 and is passed by reference, so each call continues where the
        // previous one stopped.
        qsizetype position = 0;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            QCOMPARE(::ProximoCampo(line, position), fields[i]);
            QCOMPARE(position, positions[i]);
        }
    }

    // Each row gives file bytes, whether the first line is a heading to skip, and the expected
    // rows in file order. Barcodes are Local-Ensaio-Parcela, Rep and Ano are cut to five, and
    // OrdemPG stays empty.
    void importFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("heading");
        QTest::addColumn<Rows>("rows");

        const QStringList ldn = label("LDN", "ECP", "1001", "TRAT-A", "1", "2016", "LDN-ECP-1001");
        const QByteArray ldnLine = "LDN;ECP;1001;TRAT-A;1;2016";
        const QByteArray head = "LOCAL;TRIAL;PLOT;TREATMENT;REPLICATION;YEAR\r\n";

        QTest::newRow("empty file") << QByteArray() << false << Rows{};
        QTest::newRow("empty file, heading window") << QByteArray() << true << Rows{};
        QTest::newRow("one line") << ldnLine + "\r\n" << false << Rows{ldn};
        // With the heading flag set, the only line is taken as the heading, so nothing is loaded.
        QTest::newRow("one line, heading window") << ldnLine + "\r\n" << true << Rows{};
        // Without the flag a heading is plain data, cut to widths: "REPLICATION" is stored as
        // "REPLI", and the barcode uses the cut values.
        QTest::newRow("heading is a label where none is expected")
            << head + ldnLine << false
            << Rows{label("LOCAL", "TRIAL", "PLOT", "TREATMENT", "REPLI", "YEAR", "LOCAL-TRIAL-PLOT"), ldn};
        QTest::newRow("heading skipped") << head + ldnLine + "\r\n" + ldnLine << true << Rows{ldn, ldn};
        QTest::newRow("empty first line is the heading") << "\r\n" + ldnLine << true << Rows{ldn};
        QTest::newRow("cut plot code and barcode")
            << QByteArray("LDN;ECP;ABCDEFGHIJKL;T;1;2016") << false
            << Rows{label("LDN", "ECP", "ABCDEFGHIJ", "T", "1", "2016", "LDN-ECP-ABCDEFGHIJ")};
        QTest::newRow("space before separator")
            << QByteArray("LDN ;ECP;1001;TRAT-A;1;2016") << false
            << Rows{label("LDN ", "ECP", "1001", "TRAT-A", "1", "2016", "LDN -ECP-1001")};
        QTest::newRow("TAB separated") << QByteArray("LDN\tECP\t1001\tTRAT-A\t1\t2016\n") << false << Rows{ldn};
        // Fields past the sixth are dropped.
        QTest::newRow("eight fields") << ldnLine + ";x;y\r\n" << false << Rows{ldn};
        QTest::newRow("empty sixth field")
            << QByteArray("LDN;ECP;1001;TRAT-A;1;\r\n") << false
            << Rows{label("LDN", "ECP", "1001", "TRAT-A", "1", "", "LDN-ECP-1001")};
        QTest::newRow("empty lines make no label")
            << "\r\n" + ldnLine + "\r\n\r\n\n" + ldnLine + "\r\n\r\n" << false << Rows{ldn, ldn};
        // A field of only spaces or TABs counts as empty when deciding whether a line is blank,
        // yet "LDN " in a real line keeps its space.
        QTest::newRow("lines of spaces and TABs make no label")
            << " \r\n" + ldnLine + "\r\n\t\t\t\t\t\r\n \t \n" + ldnLine + "\r\n   " << false << Rows{ldn, ldn};
        QTest::newRow("a space beside a separator makes no label") << " ;\r\n" + ldnLine << false << Rows{ldn};
        QTest::newRow("a blank first line is still the heading")
            << " \t\r\n" + ldnLine << true << Rows{ldn};
        // Spreadsheets save empty rows as separators: no blank label with the barcode "--".
        QTest::newRow("lines of separators make no label")
            << ";;;;;\r\n" + ldnLine + "\r\n;;;;;;;;\r\n\"\";\"\";;;;\r\n" << false << Rows{ldn};
        QTest::newRow("a value past the sixth field is no label") << ";;;;;;x\r\n" + ldnLine << false << Rows{ldn};
        // A line makes a label only when one of its first six fields, after unquoting, holds
        // something. Here only the year does, so the barcode is the two dashes alone.
        QTest::newRow("one value is a label")
            << QByteArray(";;;;;2016\r\n") << false << Rows{label("", "", "", "", "", "2016", "--")};
        // A blank or separator-only first line still takes the heading's place when the flag is
        // set.
        QTest::newRow("a line of separators is still the heading") << ";;;;;\r\n" + ldnLine << true << Rows{ldn};
        // LF, a lone CR and CRLF each end a line, and a last line without a break is still read.
        QTest::newRow("LF, lone CR and no final break")
            << ldnLine + "\n" + ldnLine + "\r" + ldnLine << false << Rows{ldn, ldn, ldn};
        // A spreadsheet quotes a field holding ";" or a quote and doubles the quotes inside.
        QTest::newRow("quoted field holding the separator")
            << QByteArray("LDN;ECP;1001;\"TRAT-1; irrigated\";2;2016\r\n") << false
            << Rows{label("LDN", "ECP", "1001", "TRAT-1; irrigated", "2", "2016", "LDN-ECP-1001")};
        // A field that starts and ends with a quote is unquoted, and each doubled quote inside
        // becomes one. Quoted text keeps its TAB and ';'.
        QTest::newRow("doubled quotes, empty and last quoted fields")
            << QByteArray("\"LDN\";\"\";\"10\"\"01\";\"T\tA\";1;\"2016\"") << false
            << Rows{label("LDN", "", "10\"01", "T\tA", "1", "2016", "LDN--10\"01")};
        QTest::newRow("quoted fields, TAB separated")
            << QByteArray("\"L;DN\"\tECP\t1001\tT\t1\t2016") << false
            << Rows{label("L;DN", "ECP", "1001", "T", "1", "2016", "L;DN-ECP-1001")};
        // Quotes count only when they enclose the whole field; otherwise they stay as characters,
        // and an unclosed quote does not swallow the rest of the line.
        QTest::newRow("quotes not around a whole field are characters")
            << QByteArray("\"LDN\" ;E\"C\"P;\"1001;T;1;2016\"x") << false
            << Rows{label("\"LDN\" ", "E\"C\"P", "\"1001", "T", "1", "2016\"", "\"LDN\" -E\"C\"P-\"1001")};
        QTest::newRow("a quote never closed is a character")
            << QByteArray("\"LDN;ECP;1001;T;1;2016") << false
            << Rows{label("\"LDN", "ECP", "1001", "T", "1", "2016", "\"LDN-ECP-1001")};
        // A first line starting "sep=", in any case and also after the UTF-8 mark, is skipped
        // before the heading is considered. On a later line it is ordinary data.
        QTest::newRow("sep= line is skipped") << "sep=;\r\n" + ldnLine << false << Rows{ldn};
        QTest::newRow("SEP= line, then the heading") << "SEP=;\n" + head + ldnLine << true << Rows{ldn};
        QTest::newRow("sep= line after a mark") << "\xEF\xBB\xBFsep=;\r\n" + ldnLine << false << Rows{ldn};
        QTest::newRow("sep= only on the first line")
            << ldnLine + "\r\nsep=;;;;;" << false << Rows{ldn, label("sep=", "", "", "", "", "", "sep=--")};

        // Encodings: the stored values are the same code-page text either way.
        const QStringList sao = label(u"S\u00E3o"_qs, "ECP", "1", "T", "1", "2016", u"S\u00E3o-ECP-1"_qs);
        QTest::newRow("code page") << QByteArray("S\xE3o;ECP;1;T;1;2016") << false << Rows{sao};
        QTest::newRow("UTF-8 without mark") << QByteArray("S\xC3\xA3o;ECP;1;T;1;2016") << false << Rows{sao};
        QTest::newRow("UTF-8 mark is not part of the first field")
            << "\xEF\xBB\xBF" + ldnLine << false << Rows{ldn};
        QTest::newRow("UTF-8 mark, heading window")
            << "\xEF\xBB\xBF" + head + "S\xC3\xA3o;ECP;1;T;1;2016" << true << Rows{sao};
        QTest::newRow("UTF-8 outside the code page, in the text")
            << QByteArray("LDN;ECP;1;\xCE\x94\xF0\x9F\x98\x80;1;2016") << false
            << Rows{label("LDN", "ECP", "1", "?" "?", "1", "2016", "LDN-ECP-1")};
        // One invalid UTF-8 sequence anywhere makes the whole file read as the code page. The
        // first line's valid two-byte sequence therefore becomes two characters.
        QTest::newRow("invalid UTF-8 anywhere means code page")
            << QByteArray("S\xC3\xA3o;ECP;1;T;1;2016\r\n\xE9;E;1;T;1;2016") << false
            << Rows{label(u"S\u00C3\u00A3o"_qs, "ECP", "1", "T", "1", "2016", u"S\u00C3\u00A3o-ECP-1"_qs),
                    label(u"\u00E9"_qs, "E", "1", "T", "1", "2016", u"\u00E9-E-1"_qs)};
        // A UTF-8 sequence cut off at the end of the file likewise makes the whole file code page.
        QTest::newRow("UTF-8 cut off at the end means code page")
            << QByteArray("S\xC3\xA3o;ECP;1;T;1;2016\r\nA;E;1;T;1;\xC3") << false
            << Rows{label(u"S\u00C3\u00A3o"_qs, "ECP", "1", "T", "1", "2016", u"S\u00C3\u00A3o-ECP-1"_qs),
                    label("A", "E", "1", "T", "1", u"\u00C3"_qs, "A-E-1")};
        // Spreadsheets save "Unicode text" as UTF-16 with its mark, TAB separated.
        const QString unicodeText = u"LDN\tECP\t1001\tTRAT-A\t1\t2016\r\nS\u00E3o\tECP\t1\tT\t1\t2016\r\n"_qs;
        // Builds the same text as UTF-16 with a mark in each byte order by splitting every 16-bit
        // unit into low and high bytes. The text has nothing beyond the basic plane, so one unit
        // is one character.
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        for (const QChar c : unicodeText) {
            le += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
            be += QByteArray(1, char(c.unicode() >> 8)) + char(c.unicode() & 0xFF);
        }
        QTest::newRow("UTF-16 little-endian mark") << le << false << Rows{ldn, sao};
        QTest::newRow("UTF-16 big-endian mark") << be << false << Rows{ldn, sao};
        QTest::newRow("UTF-16 mark, heading window") << le << true << Rows{sao};
        // The explicit length of 29 keeps the embedded zero bytes. The single trailing byte cannot
        // form a unit and is expected as "?" in the sixth field, and the character outside the
        // code page in Tratamento becomes one '?'.
        QTest::newRow("UTF-16 outside the code page, odd last byte")
            << QByteArray("\xFF\xFE" "A\0\x14\x20;\0B\0;\0" "1\0;\0" "T\0\x01\xD8\x00\xDC;\0" "1\0;\0" "2", 29) << false
            << Rows{label(u"A\u2014"_qs, "B", "1", "T?", "1", "?", u"A\u2014-B-1"_qs)};
        // With the mark removed, both byte orders are still recognised and give the same rows.
        QTest::newRow("UTF-16 little-endian without mark")
            << QByteArray(le).sliced(2) << false << Rows{ldn, sao};
        QTest::newRow("UTF-16 big-endian without mark")
            << QByteArray(be).sliced(2) << false << Rows{ldn, sao};
        // Overlong UTF-8 is invalid, so the file falls back to the code page.
        QTest::newRow("overlong UTF-8 means code page")
            << QByteArray("\xC0\xAF;E;1;T;1;2016") << false
            << Rows{label(u"\u00C0\u00AF"_qs, "E", "1", "T", "1", "2016", u"\u00C0\u00AF-E-1"_qs)};
    }

    // Each case runs twice: ImportaCSV on a written file, and importCsv on the same bytes into a
    // fresh table. Both must give the expected rows.
    void importFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, heading);
        QFETCH(Rows, rows);
        LabelTable table(u"cdsTempDados"_qs);
        ImportaCSV(table, writeFile(u"import.csv"_qs, content), heading);
        QCOMPARE(rowsOf(table), rows);
        // The same from bytes, as a fresh table.
        LabelTable fromBytes(u"cdsTempDados"_qs);
        importCsv(fromBytes, content, heading);
        QCOMPARE(rowsOf(fromBytes), rows);
    }

    void fileWithoutSemicolonsIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("separator");
        // The separator column holds the text the message inserts: the detected separator in
        // quotes and parentheses, or nothing when no other separator was found.
        QTest::newRow("comma separated") << QByteArray("LDN,ECP,1001,T,1,2016\r\nLDN,ECP,1002,T,1,2016\r\n") << " (\",\")";
        QTest::newRow("comma separated after sep=,") << QByteArray("sep=,\r\nLDN,ECP,1001,T,1,2016\r\n") << " (\",\")";
        QTest::newRow("one value a line") << QByteArray("LDN-ECP-1001\nLDN-ECP-1002\n") << "";
    }

    // One label per whole line would be wrong without a word: the table is left as it was.
    void fileWithoutSemicolonsIsRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, separator);
        // kept.csv loads one record first, so the final check shows the refused import did not
        // change the table.
        LabelTable table(u"cdsTempDados"_qs);
        ImportaCSV(table, writeFile(u"kept.csv"_qs, "A;1;1;T;1;1\r\n"), false);
        try {
            ImportaCSV(table, writeFile(u"commas.csv"_qs, content), false);
            // Reached only if ImportaCSV returns instead of throwing AppError.
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("The file has no \";\" between its fields: it seems to use another "
                                                 "separator%1. Save it as CSV with \";\" as the separator.")
                                      .arg(separator));
        }
        QCOMPARE(column(table, LabelField::Local), QStringList{"A"});
    }

    // Each row gives a broken file and the whole expected message. Lines are numbered from 1 as an
    // editor shows them, counting the sep= line. Positions count characters, not bytes: in
    // "S\xC3\xA3o;E;" the control byte after it is character 7, not 9.
    void unreadableLinesStop_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QByteArray good = "LDN;ECP;1001;T;1;2016\r\n";
        const QString lines = QStringLiteral("The file has lines that are not six fields separated by \";\" or TAB: %1. "
                                             "Nothing was loaded.");
        QTest::newRow("fewer fields, a comma for a separator")
            << good + "LDN;ECP\r\nLDN,ECP,1002,T,1,2016\r\n" + good
            << lines.arg("line 2: 2 fields where six are needed; line 3: 1 field where six are needed (\",\" separates no fields)");
        QTest::newRow("a control character, placed as an editor counts")
            << good + "LDN;ECP;10\x01" "02;T;1;2016\r\nS\xC3\xA3o;E;\x1F;T;1;2016\r\n"
            << lines.arg("line 2: a control character (0x01) at character 11; only \";\" and TAB separate fields; "
                         "line 3: a control character (0x1f) at character 7; only \";\" and TAB separate fields");
        QTest::newRow("a line break inside quotes ends the line")
            << QByteArray("\"L\r\nDN\";ECP;1001;T;1;2016\n")
            << lines.arg("line 1: 1 field where six are needed");
        QTest::newRow("after a sep= line, numbered as an editor shows it")
            << "sep=;\r\n" + good + "X\r\n" << lines.arg("line 3: 1 field where six are needed");
        QByteArray many;
        for (int i = 0; i < 25; ++i)
            many += good + "x;y\n";
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten << QStringLiteral("line %1: 2 fields where six are needed").arg(2 * i + 2);
        QTest::newRow("ten named, then how many more") << many << lines.arg(ten.join("; ") + "; and 15 more");
        // Barcode characters outside Windows-1252 are an error that names each line, the
        // characters and the whole code. The same characters in other fields only warn, as
        // importWarnings shows.
        QTest::newRow("a character outside the code page in a barcode")
            << good + "Ibadan;AYT24;P\xCE\xA9" "0003;T;1;2024\r\nL;\xF0\x9F\x98\x80;\xE2\x84\x96" "1;T;1;2024\r\n"
            << u"Some barcodes hold characters outside Windows-1252, the code page of every barcode: line 2: \"\u03A9\" "
               u"in the code Ibadan-AYT24-P\u03A90003; line 3: \"\U0001F600\u2116\" in the code L-\U0001F600-\u21161. "
               u"Nothing was loaded."_qs;
    }

    // A line that cannot be read as the format is named, and nothing is loaded;
    // a trailing empty line, a blank one and a DOS end-of-file mark make no label.
    void unreadableLinesStop()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        LabelTable table(u"cdsTempDados"_qs);
        // The kept file ends with a blank line and a DOS end-of-file byte, and neither makes a
        // record: the table holds just "A" before and after the failed import.
        ImportaCSV(table, writeFile(u"kept.csv"_qs, "A;1;1;T;1;1\r\n \r\n\x1A"), false);
        try {
            ImportaCSV(table, writeFile(u"broken.csv"_qs, content), false);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(column(table, LabelField::Local), QStringList{"A"});
    }

    // What is read but may be wrong is said, one warning each, naming the lines.
    void importWarnings()
    {
        const QString path = writeFile(u"warned.csv"_qs, "\"LOC04;TRIAL24;05000;T;1;2024\r\n"
                                                         "LDN;ECP;1001;\xCE\xA9;1;2016\r\nLDN;ECP;10\"02;T;1;2016\r\n");
        LabelJob job(LabelModels::harvest());
        job.import(path);
        QCOMPARE(job.table().recordCount(), 3);
        QCOMPARE(job.warnings(),
                 (QStringList{"Some barcodes hold a double quote (lines 1 and 3): in this file a quote is an ordinary "
                              "character, so one meant to enclose a field stays in the code.",
                              "Some text holds characters outside Windows-1252, printed as \"?\" (line 2)."}));
        // Not UTF-8: read as the code page, and said so once.
        job.import(writeFile(u"roman.csv"_qs, "S\x8Bo_Jos\x8E;ECP;10001;T;1;2016\r\nLDN;ECP;10002;T;1;2016\r\n"));
        // The warnings of the next import replace the earlier list rather than adding to it. The
        // message names the file with native separators.
        QCOMPARE(job.warnings(), QStringList{QStringLiteral("\"%1\" is not UTF-8, so it was read as Windows-1252; if "
                                                            "accents look wrong, save the file as UTF-8.")
                                                 .arg(QDir::toNativeSeparators(m_dir.filePath(u"roman.csv"_qs)))});
        // A layout alike.
        const QString layoutPath = writeFile(u"roman_layout.csv"_qs, "plot_name,location_name\r\nECP_PLOT_1,S\x8Bo\r\n");
        const TrialLayout layout = LayoutReader::read(layoutPath);
        // The layout's columns are mapped by ColumnMapping::guessed, and importLayout gives the
        // same encoding warning for the layout path.
        job.importLayout(layout, ColumnMapping::guessed(layout.columns()), layoutPath);
        QCOMPARE(job.warnings(), QStringList{QStringLiteral("\"%1\" is not UTF-8, so it was read as Windows-1252; if "
                                                            "accents look wrong, save the file as UTF-8.")
                                                 .arg(QDir::toNativeSeparators(layoutPath))});
    }

    void secondImportReplacesFirstAndKeepsOrdering()
    {
        LabelTable table(u"cdsEtiqcolheita"_qs);
        // Ordering survives a reimport: after the second file replaces all records, the table is
        // still in alphabeticalOrder, so "y" precedes "z" though the file lists z first.
        ImportaCSV(table, writeFile(u"first.csv"_qs, "A;1;1;T;1;1\r\nB;1;1;T;1;1\r\nC;1;1;T;1;1\r\n"), false);
        orderAlphabetically(table);
        ImportaCSV(table, writeFile(u"second.csv"_qs, "z;1;1;T;1;1\r\ny;1;1;T;1;1\r\n"), false);
        QCOMPARE(table.indexFieldNames(), alphabeticalOrder);
        QCOMPARE(column(table, LabelField::Local), (QStringList{"y", "z"}));
    }

    void fileThatCannotBeOpenedLeavesTheTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << u"missing.csv"_qs;
        QTest::newRow("folder") << u"folder"_qs;
    }

    void fileThatCannotBeOpenedLeavesTheTable()
    {
        QFETCH(QString, name);
        // A directory path cannot be opened as a file, and the message must begin with the native
        // form of the path.
        QVERIFY(QDir(m_dir.path()).mkpath(u"folder"_qs));
        LabelTable table(u"cdsTempDados"_qs);
        ImportaCSV(table, writeFile(u"kept.csv"_qs, "A;1;1;T;1;1\r\n"), false);
        const QString path = m_dir.filePath(name);
        try {
            ImportaCSV(table, path, false);
            QFAIL("no error");
        } catch (const AppError &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(path))),
                     qPrintable(error.message()));
        }
        QCOMPARE(column(table, LabelField::Local), QStringList{"A"});
    }

    // The expected orders follow the same rules as PlainTextOrder. Empty comes first, and digits
    // compare as characters, so "10" precedes "9". The first case difference puts capitals first,
    // accents follow the collation, and a string precedes its own extension.
    void textOrder_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("case is the last tie-break, capital first") << QStringList{"b", "B", "a", "A"} << QStringList{"A", "a", "B", "b"};
        QTest::newRow("first place where case differs") << QStringList{"ab", "aB", "Ab", "AB", "b"} << QStringList{"AB", "Ab", "aB", "ab", "b"};
        QTest::newRow("digits as characters") << QStringList{"9", "10", "999", "1001"} << QStringList{"10", "1001", "9", "999"};
        QTest::newRow("empty first") << QStringList{"x", "", "!", "0"} << QStringList{"", "!", "0", "x"};
        QTest::newRow("accents by language, not by code") << QStringList{"f", u"\u00E9"_qs, u"\u00C9"_qs, "e", "E"} << QStringList{"E", "e", u"\u00C9"_qs, u"\u00E9"_qs, "f"};
        QTest::newRow("shorter first") << QStringList{"LDNA", "LDN ", "LDN"} << QStringList{"LDN", "LDN ", "LDNA"};
    }

    void textOrder()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, sorted);
        // Each text field sorts the same way; Local decides before Ensaio.
        for (const LabelField field : {LabelField::Local, LabelField::Parcela}) {
            LabelTable table(u"cdsTempDados"_qs);
            for (const QString &v : values) {
                if (field == LabelField::Local)
                    table.appendTexts(v, u"E", u"P", u"", u"", u"");
                else
                    table.appendTexts(u"L", u"E", v, u"", u"", u"");
            }
            table.setIndexFieldNames(alphabeticalOrder);
            QCOMPARE(column(table, field), sorted);
        }
    }

    void orderIsFieldByField()
    {
        LabelTable table(u"cdsTempDados"_qs);
        table.appendTexts(u"b", u"1", u"1", u"", u"", u"");
        table.appendTexts(u"a", u"2", u"1", u"", u"", u"");
        table.appendTexts(u"a", u"1", u"2", u"", u"", u"");
        table.appendTexts(u"a", u"1", u"1", u"", u"", u"");
        // With no ordering set, rows are append positions: b-1-1 gets page 2, a-2-1 page 10 and
        // a-1-2 page 2, while a-1-1 stays null.
        table.setOrdemPG(0, 2);
        table.setOrdemPG(1, 10);
        table.setOrdemPG(2, 2);

        // Field names match regardless of case, and a space after the separator is accepted.
        table.setIndexFieldNames(u"local;ENSAIO; Parcela"_qs); // names in any case
        QCOMPARE(column(table, LabelField::BarCode), (QStringList{"a-1-1", "a-1-2", "a-2-1", "b-1-1"}));
        // Null first, then numerically (2 before 10), then by the text fields.
        table.setIndexFieldNames(pageByPageOrder);
        QCOMPARE(column(table, LabelField::BarCode), (QStringList{"a-1-1", "a-1-2", "b-1-1", "a-2-1"}));
        QCOMPARE(column(table, LabelField::OrdemPG), (QStringList{"", "2", "2", "10"}));
        // Changing a key field moves the record.
        table.setOrdemPG(0, 11);
        QCOMPARE(column(table, LabelField::OrdemPG), (QStringList{"2", "2", "10", "11"}));
        // No ordering: the order of appending.
        table.setIndexFieldNames(QString());
        QCOMPARE(column(table, LabelField::BarCode), (QStringList{"b-1-1", "a-2-1", "a-1-2", "a-1-1"}));
    }

    // Many fields of many values take the general comparison instead of one
    // number per record; both must give the same order.
    void orderOfManyFieldsAgreesWithOneField()
    {
        // The row number is appended to each Local, so no two are equal and ordering by Local
        // alone is already total. Adding every other field must not change the order, which checks
        // the many-field comparison against the one-field result.
        LabelTable table(u"cdsTempDados"_qs);
        QRandomGenerator random(7);
        const auto word = [&](int length) {
            QString text;
            for (int i = 0; i < length; ++i)
                text += QChar(u"aAbB0 9-z\u00E9"[random.bounded(11)]);
            return text;
        };
        for (int i = 0; i < 1500; ++i)
            table.appendTexts(word(12) + QString::number(i), word(8), word(8), word(20), word(5), word(5));
        for (int row = 0; row < table.recordCount(); ++row)
            table.setOrdemPG(row, random.bounded(2000));
        table.setIndexFieldNames(u"Local"_qs);
        const QStringList byLocal = column(table, LabelField::BarCode);
        table.setIndexFieldNames(u"Local;Ensaio;Parcela;Tratamento;Rep;Ano;BarCode;OrdemPG"_qs);
        QCOMPARE(column(table, LabelField::BarCode), byLocal);
    }

    void orderingKeepsTheCurrentRecord()
    {
        LabelTable table(u"cdsTempDados"_qs);
        // An empty table has current record -1, and each append makes the new record current.
        QCOMPARE(table.currentRecord(), -1);
        for (const char *local : {"c", "a", "b"})
            table.appendTexts(QString::fromLatin1(local), u"", u"", u"", u"", u"");
        QCOMPARE(table.currentRecord(), 2); // the last appended
        table.setCurrentRecord(0);
        // The current record follows its record, not its index: "c", current at index 0 before
        // sorting, is at index 2 afterwards.
        orderAlphabetically(table);
        QCOMPARE(table.currentRecord(), 2);
        QCOMPARE(table.text(table.currentRecord(), LabelField::Local), u"c"_qs);
        table.first();
        table.next();
        table.next();
        table.next(); // stays on the last
        QCOMPARE(table.currentRecord(), 2);

        // An unknown field name throws AppError and keeps the previous ordering. emptyTable clears
        // the records and the current record but keeps the ordering.
        QVERIFY_THROWS_EXCEPTION(AppError, table.setIndexFieldNames(u"Local;Plot"_qs));
        QCOMPARE(table.indexFieldNames(), alphabeticalOrder);
        table.emptyTable();
        QCOMPARE(table.currentRecord(), -1);
        QCOMPARE(table.indexFieldNames(), alphabeticalOrder);
    }

    void pagesMatchTheClosedForm()
    {
        LabelTable table(u"cdsEtiqcolheita"_qs);
        // For both label counts and every C from 0 to 200, several results are checked.
        // SequenciaPaginas must pass C to its first callback and call the second once per record.
        // It must leave the last record current and store in OrdemPG, for each alphabetical place,
        // the page closedFormPage gives.
        for (const int L : {11, 12}) {
            for (int C = 0; C <= 200; ++C) {
                fillNumbered(table, C);
                orderAlphabetically(table);
                int maximum = -1;
                int steps = 0;
                SequenciaPaginas(table, L, [&](int m) { maximum = m; }, [&] { ++steps; });
                QCOMPARE(maximum, C);
                QCOMPARE(steps, C);
                QCOMPARE(table.currentRecord(), C - 1);
                for (int i = 1; i <= C; ++i) {
                    const QVariant page = table.value(i - 1, LabelField::OrdemPG);
                    // QFAIL at the first mismatch, rather than QCOMPARE, names L, C and the place
                    // in the failure.
                    if (page != QVariant(closedFormPage(C, L, i)))
                        QFAIL(qPrintable(QStringLiteral("L %1, C %2, place %3: page %4").arg(L).arg(C).arg(i).arg(page.toString())));
                }
            }
        }
    }

    void pagesInPrintedOrder_data()
    {
        QTest::addColumn<int>("L");
        QTest::addColumn<int>("C");
        QTest::addColumn<QList<QList<int>>>("pages");

        // Each inner list is one page's plot numbers in table order. For L 12 and C 30 there are
        // three pages and six full places. Plots 1..18 rotate over pages 1, 2 and 3, then 19..30
        // alternate between pages 1 and 2, leaving six labels on page 3.
        QTest::newRow("L 12, 30") << 12 << 30
            << QList<QList<int>>{{1, 4, 7, 10, 13, 16, 19, 21, 23, 25, 27, 29},
                                 {2, 5, 8, 11, 14, 17, 20, 22, 24, 26, 28, 30},
                                 {3, 6, 9, 12, 15, 18}};
        QTest::newRow("L 11, 30") << 11 << 30
            << QList<QList<int>>{{1, 4, 7, 10, 13, 16, 19, 22, 25, 27, 29},
                                 {2, 5, 8, 11, 14, 17, 20, 23, 26, 28, 30},
                                 {3, 6, 9, 12, 15, 18, 21, 24}};
        QTest::newRow("L 12, 5") << 12 << 5 << QList<QList<int>>{{1, 2, 3, 4, 5}};
        QTest::newRow("L 12, 12") << 12 << 12 << QList<QList<int>>{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
        // Thirteen records need two pages, but 13 % 12 = 1 leaves only place 1 spanning both, so
        // page 2 holds plot 2 alone.
        QTest::newRow("L 12, 13") << 12 << 13 << QList<QList<int>>{{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {2}};
        QTest::newRow("L 12, 23") << 12 << 23
            << QList<QList<int>>{{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}};
        QTest::newRow("L 12, 24") << 12 << 24
            << QList<QList<int>>{{1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}};
        QTest::newRow("empty") << 11 << 0 << QList<QList<int>>{};
    }

    void pagesInPrintedOrder()
    {
        QFETCH(int, L);
        QFETCH(int, C);
        QFETCH(QList<QList<int>>, pages);
        LabelTable table(u"cdsTempDados"_qs);
        fillNumbered(table, C);
        // orderPageByPage assigns OrdemPG and sets pageByPageOrder. The loop groups plots by page,
        // growing printed as higher pages appear.
        orderPageByPage(table, L);
        QCOMPARE(table.indexFieldNames(), ::pageByPageOrder);
        QList<QList<int>> printed;
        for (int row = 0; row < table.recordCount(); ++row) {
            const int page = table.value(row, LabelField::OrdemPG).toInt();
            if (printed.size() < page)
                printed.resize(page);
            printed[page - 1] << table.text(row, LabelField::Parcela).toInt();
        }
        QCOMPARE(printed, pages);
    }

    void partlyUsedSheetMakesOrderedStrips_data()
    {
        QTest::addColumn<int>("L");
        QTest::addColumn<int>("C");
        QTest::addColumn<int>("start");
        QTest::newRow("L 11, 30, from 1") << 11 << 30 << 1;
        QTest::newRow("L 11, 30, from 4") << 11 << 30 << 4;
        QTest::newRow("L 11, 7, from 6: one label on page 2") << 11 << 7 << 6;
        QTest::newRow("L 11, 3, from 9: one page") << 11 << 3 << 9;
        QTest::newRow("L 12, 24, from 12") << 12 << 24 << 12;
        QTest::newRow("L 12, 1, from 12") << 12 << 1 << 12;
    }

    // The first sheet's places before `start` stay empty; laid out from there in the
    // table's order, the strips (place 1 of every page, then place 2, ...) read back
    // in alphabetical order and every page is where OrdemPG says.
    void partlyUsedSheetMakesOrderedStrips()
    {
        QFETCH(int, L);
        QFETCH(int, C);
        QFETCH(int, start);
        LabelTable table(u"cdsTempDados"_qs);
        fillNumbered(table, C);
        orderAlphabetically(table);
        QStringList alphabetical;
        for (int row = 0; row < table.recordCount(); ++row)
            alphabetical << table.text(row, LabelField::Parcela);
        orderPageByPage(table, L, {}, {}, start);
        // Keyed by (place, page), the map iterates place by place across all pages, which is strip
        // order; its values must equal the alphabetical list.
        QMap<std::pair<int, int>, QString> strips; // (place, page) -> plot
        for (int row = 0; row < table.recordCount(); ++row) {
            // slot counts places across sheets from 0, with the first start - 1 places left empty.
            // For L 11, C 7 and start 6, rows take slots 5 to 11, so slot 11 is page 2, place 0:
            // the single label on page 2.
            const int slot = row + start - 1;
            QCOMPARE(table.value(row, LabelField::OrdemPG).toInt(), slot / L + 1);
            strips.insert({slot % L, slot / L}, table.text(row, LabelField::Parcela));
        }
        QCOMPARE(strips.values(), alphabetical);
    }

    // The pure ordering gives the rows, pages and lines the table's own ordering
    // gives, whatever order the table was left in: equal keys in file order,
    // dealt from any first place, in the order added for a walked layout.
    void orderedRowsAsTheTableOrdersThem_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("pageByPage");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("asAdded");
        // Counts 0, 1, 13 and 40 run with both asAdded values, once alphabetically and page by
        // page for every perPage and start. That covers empty, single, partial-page and multi-page
        // cases.
        for (const int count : {0, 1, 13, 40}) {
            for (const bool asAdded : {false, true}) {
                QTest::addRow("%d alphabetical%s", count, asAdded ? " as added" : "") << count << false << 0 << 1 << asAdded;
                for (const int perPage : {1, 11, 12})
                    for (const int start : {1, 5, 12})
                        QTest::addRow("%d by %d a page from %d%s", count, perPage, start, asAdded ? " as added" : "")
                            << count << true << perPage << start << asAdded;
            }
        }
    }

    void orderedRowsAsTheTableOrdersThem()
    {
        QFETCH(int, count);
        QFETCH(bool, pageByPage);
        QFETCH(int, perPage);
        QFETCH(int, start);
        QFETCH(bool, asAdded);
        LabelTable table(u"cdsEtiqcolheita"_qs);
        // Two locations and trials interleaved, duplicate plots, one plot per line.
        for (int i = 0; i < count; ++i)
            table.appendFields(i % 3 ? "LDN" : "AGR", i % 2 ? "ECP" : "EAB", QByteArray::number(100 + (i * 7) % 11),
                               "T", QByteArray::number(i), "2026", i + 1);
        // Every Ano is equal and Rep compares as text ("10" before "2"), so this sort, followed by
        // applyOrder, leaves the table in an order unlike append order before orderedRows is
        // asked.
        table.setIndexFieldNames(u"Ano;Rep"_qs);
        table.applyOrder();
        const LabelRows rows =
            orderedRows(table, {.pageByPage = pageByPage, .labelsPerPage = perPage, .firstPlace = start, .asAdded = asAdded});

        // The table is then ordered by the matching operation. DataSetConnection reads it row by
        // row, so each text and sourceLine must equal what orderedRows returned.
        if (pageByPage)
            orderPageByPage(table, perPage, {}, {}, start, asAdded);
        else if (asAdded)
            orderAsAdded(table);
        else
            orderAlphabetically(table);
        DataSetConnection ordered;
        ordered.setDataSet(&table);
        QCOMPARE(rows.rowCount(), count);
        for (int row = 0; row < count; ++row) {
            QCOMPARE(rows.sourceLine(row), ordered.sourceLine(row));
            for (int column = 0; column < labelFieldCount; ++column)
                QCOMPARE(rows.text(row, column), ordered.text(row, column));
        }
    }

    // A job's rows from another start label are dealt as a job ordered from that
    // label is, and back; alphabetical rows stay as they are; the table keeps the
    // order it was given.
    void jobStartsAgainAtAnotherLabel()
    {
        // Reads the Parcela text of every row from any RowSource.
        const auto plots = [](const RowSource &rows) {
            QStringList texts;
            for (int row = 0; row < rows.rowCount(); ++row)
                texts << rows.text(row, int(LabelField::Parcela));
            return texts;
        };
        // Builds a fresh job of 30 numbered plots, orders it from the given start label and
        // returns its plots as the table shows them.
        const auto ordered = [&](LabelJob::Order order, int start) {
            LabelJob job(LabelModels::harvest());
            fillNumbered(job.table(), 30);
            job.order(order, {}, {}, start);
            DataSetConnection table;
            table.setDataSet(&job.table());
            return plots(table);
        };
        LabelJob job(LabelModels::harvest());
        fillNumbered(job.table(), 30);
        job.order(LabelJob::Order::PageByPage);
        // rows(8) deals from label 8 exactly as a job ordered from 8 does, differs from a start at
        // 1, and leaves the job's own table ordered from 1. Alphabetical rows ignore the start.
        QCOMPARE(plots(job.rows(8)), ordered(LabelJob::Order::PageByPage, 8));
        QVERIFY(plots(job.rows(8)) != ordered(LabelJob::Order::PageByPage, 1));
        QCOMPARE(plots(job.rows(1)), ordered(LabelJob::Order::PageByPage, 1));
        DataSetConnection table;
        table.setDataSet(&job.table());
        QCOMPARE(plots(table), ordered(LabelJob::Order::PageByPage, 1));

        job.order(LabelJob::Order::Alphabetical);
        QCOMPARE(plots(job.rows(8)), ordered(LabelJob::Order::Alphabetical, 1));
    }

    // The ranks that make sorting fast must give exactly the order of the plain
    // comparison, equal keys in file order, and the pages the closed form gives.
    void largeMixedFileKeepsItsOrder()
    {
        const int lines = 20000;
        LabelTable table(u"cdsEtiqcolheita"_qs);
        ImportaCSV(table, writeFile(u"mixed.csv"_qs, mixedTrialFile(lines)), false);
        QCOMPARE(table.recordCount(), lines);

        // number is the row index right after import, which equals the line number; numbers()
        // reads it back from the "T<line>" treatment with mid(1).
        struct Line
        {
            QString local, ensaio, parcela;
            int number;
        };
        std::vector<Line> expected;
        for (int row = 0; row < lines; ++row)
            expected.push_back({table.text(row, LabelField::Local), table.text(row, LabelField::Ensaio),
                                table.text(row, LabelField::Parcela), row});
        const PlainTextOrder order;
        // std::stable_sort with the plain comparison over Local, Ensaio and Parcela keeps equal
        // keys in file order, which is the order the table's sort must reproduce.
        std::stable_sort(expected.begin(), expected.end(), [&](const Line &a, const Line &b) {
            int c = order.compare(a.local, b.local);
            if (c == 0)
                c = order.compare(a.ensaio, b.ensaio);
            if (c == 0)
                c = order.compare(a.parcela, b.parcela);
            return c < 0;
        });
        const auto numbers = [&] {
            QList<int> n;
            for (int row = 0; row < table.recordCount(); ++row)
                n << table.text(row, LabelField::Tratamento).mid(1).toInt();
            return n;
        };

        orderAlphabetically(table);
        QList<int> alphabetical;
        for (const Line &line : expected)
            alphabetical << line.number;
        QCOMPARE(numbers(), alphabetical);

        const int L = 12;
        orderPageByPage(table, L);
        std::vector<std::pair<int, int>> byPage; // page, alphabetical place
        // Each alphabetical place gets its closed-form page. Sorting stably by page keeps places
        // within a page in alphabetical order, and mapping places back to line numbers gives the
        // expected page-by-page sequence.
        for (int place = 1; place <= lines; ++place)
            byPage.emplace_back(closedFormPage(lines, L, place), place);
        std::stable_sort(byPage.begin(), byPage.end(), [](auto a, auto b) { return a.first < b.first; });
        QList<int> paged;
        for (const auto &[page, place] : byPage)
            paged << alphabetical[place - 1];
        QCOMPARE(numbers(), paged);
    }

    // Damaged or odd input must neither crash nor run away: random bytes are
    // refused naming ten lines; random characters in six fields a line are read.
    void randomBytesImport()
    {
        QByteArray bytes(20 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator random(20261212);
        // The generator fills the buffer as 32-bit words, so the 20 MiB size divides evenly by
        // four. Only the first 1 MiB is tried first, with the heading flag set.
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        LabelTable table(u"cdsEtiqMatricial"_qs);
        try {
            ImportaCSV(table, writeFile(u"random.csv"_qs, bytes.first(1 << 20)), true);
            QFAIL("random bytes were read");
        } catch (const AppError &e) {
            // Nine "; line " separators mean ten lines named, followed by "and N more".
            QCOMPARE(e.message().count(QStringLiteral("; line ")), 9);
            QVERIFY2(e.message().contains(QRegularExpression(QStringLiteral("; and \\d+ more\\. Nothing was loaded\\.$"))),
                     qPrintable(e.message()));
        }
        QCOMPARE(table.recordCount(), 0);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            auto &c = reinterpret_cast<unsigned char &>(bytes[i]);
            // Rewrites the random bytes into a readable file. Every 61st byte becomes a line break
            // and every 7th a ';'. Quotes become apostrophes, and control bytes and 0x7F are
            // raised by 64. The line-break test comes first, so a byte at both kinds of position
            // becomes '\n'.
            c = i % 61 == 60 ? '\n' : i % 7 == 6 ? ';' : c == '"' ? '\'' : c < 32 || c == 0x7F ? c + 64 : c;
        }
        // Cutting after the last break keeps a partial final line out of the file.
        bytes.truncate(bytes.lastIndexOf('\n') + 1);
        ImportaCSV(table, writeFile(u"random.csv"_qs, bytes), true);
        QVERIFY(table.recordCount() > 10000);
        // The first line is skipped as the heading, so the record count stays below the number of
        // line breaks.
        QVERIFY(table.recordCount() < bytes.count('\n') + bytes.count('\r'));
        orderPageByPage(table, 12);
        // Every 997th row is checked: the widths are within limits, the barcode equals
        // Local-Ensaio-Parcela of the stored bytes, and orderPageByPage gave it a page.
        for (int row = 0; row < table.recordCount(); row += 997) {
            const LabelRecord &r = table.record(row);
            QVERIFY(r.Local.size() <= 20 && r.Parcela.size() <= 10 && r.Tratamento.size() <= 200);
            QCOMPARE(r.BarCode, r.Local + '-' + r.Ensaio + '-' + r.Parcela);
            QVERIFY(r.OrdemPG.has_value());
        }
        // The large file is removed at once instead of staying in the temporary directory until
        // the run ends.
        QFile::remove(m_dir.filePath(u"random.csv"_qs));
    }

    void longLineImport_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("first");
        // Lines of about 5 MiB check that one huge line is read. A long first field is cut to 20,
        // and a line of only separators after one value gives one label. A long last field is cut
        // to Ano's five bytes.
        const QByteArray five(5 * 1024 * 1024, 'x');
        QTest::newRow("one long field")
            << five + ";E;P;T;R;A" << label(QString(20, u'x'), "E", "P", "T", "R", "A", QString(20, u'x') + "-E-P");
        QTest::newRow("one value, then only separators")
            << "L" + QByteArray(5 * 1024 * 1024, ';') << label("L", "", "", "", "", "", "L--");
        QTest::newRow("long last field")
            << "L;E;P;T;R;" + five << label("L", "E", "P", "T", "R", "xxxxx", "L-E-P");
    }

    void longLineImport()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, first);
        LabelTable table(u"cdsTempDados"_qs);
        ImportaCSV(table, writeFile(u"long.csv"_qs, line), false);
        QCOMPARE(rowsOf(table), Rows{first});
    }
};

// Runs the slots without a GUI application; the moc include supplies the Q_OBJECT code for the
// class defined in this .cpp.
QTEST_GUILESS_MAIN(TestLabelCore)
#include "tst_labelcore.moc"
