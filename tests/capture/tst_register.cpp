/*
 * Qt Test cases for the scale register store: RegisterMemory parses and builds register lines,
 * RegisterTable holds the rows shown, and Registers ties both to memoria.txt in a directory,
 * together with a journal file and its head file. Each case writes or omits memoria.txt in a
 * QTemporaryDir, constructs Registers on that directory and calls start() before anything else. It
 * then drives insert, remove, clear and save, and compares the table rows, the memory lines and
 * the bytes on disk. Many cases build a second Registers on the same directory to check that what
 * was saved reads back the same. Read and write failures are provoked by putting a directory where
 * a file is expected, and must surface as AppError exceptions that name the path.
 */
#include "AppError.h"
#include "CodePage.h"
#include "LineList.h"
#include "RegisterMemory.h"
#include "RegisterTable.h"
#include "Registers.h"
#include "WeightExport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using Pairs = QList<QStringList>;

namespace {

const QString header0 = QStringLiteral("Last update in database: 09/12/2024 \u00E0s 13:45:07");
// Spelled out, so a change of the program's text shows.
const QString banner = QStringLiteral("  ----------------- DATA STORAGE SYSTEM FOR ELECTRONIC SCALES ----------------- ");

// Builds a register line exactly as the program writes it, so expectations follow its format: the
// insert case shows it as the PLOT label, the code, two tabs, then the YIELD label and the weight.
QString reg(const QString &code, const QString &weight)
{
    return RegisterMemory::registerLine(code, weight);
}

// Gives the bytes the file would hold for these lines: joined by LineList, with CR LF after each
// line as savedFileFollowsEveryChange requires, then passed through CodePage::encode.
QByteArray fileOf(const QStringList &lines)
{
    return CodePage::encode(LineList::joined(lines));
}

// The QVERIFY inside returns only from this helper, so a failed open leaves an absent or stale
// file and the calling test fails later at its own comparisons.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Reads the shown plot, cut to 20 characters, not fullPlot, together with the yield of each row.
Pairs rowsOf(const RegisterTable &table)
{
    Pairs rows;
    for (int r = 0; r < table.rowCount(); ++r)
        rows.append({table.plot(r), table.yield(r)});
    return rows;
}

} // namespace

class TestRegister : public QObject
{
    Q_OBJECT

private slots:
    // Items split on blanks and control characters. A quote opens an item only at its start, a
    // doubled quote inside it gives one quote, an unclosed quote runs to the end of the text, and
    // empty items are dropped.
    void itemRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        // A register line splits into six items: the two labels, their dashes, the code and the
        // weight.
        QTest::newRow("register line") << reg("ABC12345", "0012.34")
                                       << QStringList{"PLOT", "-", "ABC12345", "YIELD", "-", "0012.34"};
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("only blanks and controls") << " \t\x01\x1f " << QStringList();
        // \x01 and \x1f end an item as a blank does. The literal is split so that the b after \x01
        // is not read into the hex escape.
        QTest::newRow("controls cut items") << "a\x01" "b\x1f" "c" << QStringList{"a", "b", "c"};
        QTest::newRow("quoted keeps blanks") << "a \"b c\" d" << QStringList{"a", "b c", "d"};
        QTest::newRow("doubled quote") << "\"x\"\"y\" z" << QStringList{"x\"y", "z"};
        // The closing quote ends the item even with no blank after it, so cd starts a new item.
        QTest::newRow("quote closes the item") << "\"ab\"cd" << QStringList{"ab", "cd"};
        QTest::newRow("unclosed quote runs to the end") << "a \"b c" << QStringList{"a", "b c"};
        // An empty quoted pair yields no item, leaving only a.
        QTest::newRow("no empty items") << "\"\" a" << QStringList{"a"};
        // A quote in the middle of an item does not open quoting. It stays as a character, and the
        // blank still splits.
        QTest::newRow("quote inside an item is a character") << "a\"b c" << QStringList{"a\"b", "c"};
    }

    void itemRule()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(RegisterMemory::items(text), items);
    }

    // For a line in the register shape, code and weight are taken whole, blanks and all. For any
    // other line the plot is item 2 and the yield item 5 (counting from 0), and a missing item
    // gives an empty string.
    void entryOfLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("plot");
        QTest::addColumn<QString>("yield");
        QTest::newRow("register") << reg("ABC12345", "0012.34") << "ABC12345" << "0012.34";
        QTest::newRow("blanks in code and weight kept") << reg("AB 12 345", " 12.3 g") << "AB 12 345" << " 12.3 g";
        // A 50-character code pushes the weight past column 60, and it must still be found whole.
        QTest::newRow("weight past the 60th character")
            << reg(QString(50, u'X'), "0012.34") << QString(50, u'X') << "0012.34";
        QTest::newRow("empty weight") << reg("ABC12345", "") << "ABC12345" << "";
        QTest::newRow("empty line") << "" << "" << "";
        QTest::newRow("three items") << "PLOT - X1" << "X1" << "";
        // Items a to g: item 2 is c and item 5 is f.
        QTest::newRow("other line by items") << "a b c d e f g" << "c" << "f";
        // Four items only: item 2 is the code and there is no item 5, so the yield is empty even
        // though 0012 follows.
        QTest::newRow("prefix without the yield part") << "PLOT   -   ABC12345 0012" << "ABC12345" << "";
    }

    void entryOfLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, plot);
        QFETCH(QString, yield);
        const RegisterEntry e = RegisterMemory::entryOf(line);
        QCOMPARE(e.plot, plot);
        QCOMPARE(e.yield, yield);
    }

    // The plot column cuts to 20 characters, the leading Ç included, while fullPlot keeps all 31.
    // The yield goes through the code page, so the letter and the emoji it lacks each become one
    // '?'. The emoji, two UTF-16 units, also becomes a single '?'.
    void tableFieldsCutAndUseTheCodePage()
    {
        RegisterTable table;
        QCOMPARE(table.objectName(), QStringLiteral("cdsDados"));
        QCOMPARE(table.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Plot"));
        QCOMPARE(table.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Yield"));
        const QString longCode = QStringLiteral("\u00C7%1").arg(QString(30, u'7'));
        // append returns the index of the new row, which the lookups below use.
        const int row = table.append(longCode, QStringLiteral("1\u03942\U0001F6003"), "line");
        QCOMPARE(table.plot(row), longCode.left(20));
        QCOMPARE(table.row(row).fullPlot, longCode);
        QCOMPARE(table.yield(row), QStringLiteral("1?2?3"));
        QCOMPARE(table.data(table.index(row, 1)).toString(), QStringLiteral("1?2?3"));
    }

    // The date is built with the system locale's short format, so the case passes under any
    // machine locale. Only the time part is matched loosely.
    void lastUpdateLineUsesTheLocaleWithoutZone()
    {
        const QDateTime when(QDate(2024, 12, 9), QTime(13, 45, 7));
        const QString date = QLocale::system().toString(when.date(), QLocale::ShortFormat);
        const QString line = RegisterMemory::lastUpdateLine(u" \u00E0s ", when);
        const QString start = QStringLiteral("Last update in database: %1 \u00E0s ").arg(date);
        QVERIFY2(line.startsWith(start), qPrintable(line));
        // The long time of the system's clock: 24 hours, or 12 with a marker.
        QVERIFY2(QRegularExpression("^(13|0?1):45:07( ?[AaPp]\\.?[Mm]\\.?)?$").match(line.mid(start.size())).hasMatch(),
                 qPrintable(line));
        // The line carries local time with no zone name.
        QVERIFY(!line.contains("UTC"));
    }

    // file: null means no memoria.txt. saved: what the next write puts in the file, empty for "not checked".
    void startUp_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<Pairs>("rows");
        QTest::addColumn<QByteArray>("saved");

        // A missing file and an empty one both start with the two generated header lines and no
        // rows, hence counter 0.
        QTest::newRow("missing file is a first start") << QByteArray() << "Number of registers -> 0" << Pairs() << QByteArray();
        QTest::newRow("empty file") << QByteArray("") << "Number of registers -> 0" << Pairs() << QByteArray();
        // ABC12345 and ABC123456 share a prefix yet are separate rows, and the last weight keeps
        // its leading blanks.
        QTest::newRow("header and three registers")
            << fileOf({header0, banner, reg("ABC12345", "0012.34"), reg("XYZ00001", "0100.00"), reg("ABC123456", "   1.5")})
            << "Number of registers -> 3"
            << Pairs{{"ABC12345", "0012.34"}, {"XYZ00001", "0100.00"}, {"ABC123456", "   1.5"}} << QByteArray();
        // The row name calls this input UTF-8 with a mark. The expected save drops the mark and
        // re-encodes the same text in the code page.
        QTest::newRow("UTF-8 with mark, written back without it")
            << QByteArray("\xef\xbb\xbf" "L0\r\nB\r\nPLOT   -   A\xc3\x87\xc3\x83O12345\t\tYIELD   -   1\xe2\x82\xac\r\n")
            << "Number of registers -> 1" << Pairs{{QStringLiteral("A\u00C7\u00C3O12345"), QStringLiteral("1\u20AC")}}
            << QByteArray("L0\r\nB\r\nPLOT   -   A\xc7\xc3O12345\t\tYIELD   -   1\x80\r\n");
        // LF-only input loads the same, but a save always writes CR LF.
        QTest::newRow("LF file written back with CR LF")
            << QByteArray("L0\nB\n" "PLOT   -   ABC12345\t\tYIELD   -   0012.34\n")
            << "Number of registers -> 1" << Pairs{{"ABC12345", "0012.34"}}
            << QByteArray("L0\r\nB\r\nPLOT   -   ABC12345\t\tYIELD   -   0012.34\r\n");
        // Only the shown plot is cut to 20 characters. Here the saved bytes are not compared,
        // though the restart below still compares the lines.
        QTest::newRow("40-character code")
            << fileOf({header0, banner, reg(QString(40, u'K'), "0012.34")})
            << "Number of registers -> 1" << Pairs{{QString(20, u'K'), "0012.34"}} << QByteArray();
        // Each malformed line still becomes a row by the item rule. PLOT - ONLY gives plot ONLY, x
        // gives an empty plot and yield, and the register after them is still read, so the counter
        // is 3.
        QTest::newRow("malformed lines hide nothing after them")
            << fileOf({header0, banner, "PLOT - ONLY", "x", reg("ABC12345", "0012.34")})
            << "Number of registers -> 3" << Pairs{{"ONLY", ""}, {"", ""}, {"ABC12345", "0012.34"}} << QByteArray();
        // A blank line would be a row that no delete can take away.
        QTest::newRow("blank lines make no row")
            << fileOf({header0, banner, "", reg("ABC12345", "1"), " \t ", reg("XYZ00001", "2"), ""})
            << "Number of registers -> 2" << Pairs{{"ABC12345", "1"}, {"XYZ00001", "2"}}
            << fileOf({header0, banner, reg("ABC12345", "1"), reg("XYZ00001", "2")});
        // A blank line in the second position is a header line and is kept, unlike blank lines
        // among the registers.
        QTest::newRow("a blank header line stays")
            << fileOf({header0, "", reg("ABC12345", "1")}) << "Number of registers -> 1" << Pairs{{"ABC12345", "1"}}
            << fileOf({header0, "", reg("ABC12345", "1")});
        // The counter is the line count less the two header lines, and nothing clamps it: one line
        // gives 1 - 2 = -1.
        QTest::newRow("a lone header line counts below zero")
            << QByteArray("L0\r\n") << "Number of registers -> -1" << Pairs() << QByteArray();
    }

    void startUp()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, counter);
        QFETCH(Pairs, rows);
        QFETCH(QByteArray, saved);

        QTemporaryDir dir;
        const QString path = dir.filePath("memoria.txt");
        // A null array leaves the file absent, while QByteArray("") is non-null and writes an
        // empty file.
        if (!file.isNull())
            writeFile(path, file);

        Registers registers(dir.path());
        registers.start();
        QCOMPARE(registers.memory.counterText(), counter);
        QCOMPARE(rowsOf(registers.table), rows);
        // isEmpty is true for null and empty arrays alike, so this block checks that start() built
        // a date line and the banner in both cases.
        if (file.isEmpty()) {
            QCOMPARE(registers.memory.count(), 2);
            QVERIFY(registers.memory.line(0).startsWith("Last update in database: "));
            QVERIFY(registers.memory.line(0).contains(QStringLiteral(" \u00E0s ")));
            QCOMPARE(registers.memory.line(1), banner);
            QCOMPARE(registers.memory.lastUpdateLabel(), registers.memory.line(0));
        }
        // save() runs for every row, but its bytes are compared only where the row supplies them.
        registers.memory.save();
        if (!saved.isEmpty())
            QCOMPARE(LineList::readFile(path), saved);
        // Whatever was read comes back the same at the next start.
        Registers again(dir.path());
        again.start();
        QCOMPARE(rowsOf(again.table), rows);
        // The second start must give the same lines, so load followed by save is stable for every
        // row above.
        QCOMPARE(again.memory.lines(), registers.memory.lines());
    }

    void unreadableFileIsNeverReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("memoria.txt");
        QVERIFY(QDir(dir.path()).mkdir("memoria.txt")); // exists, cannot be read as a file

        Registers registers(dir.path());
        // start() must throw when memoria.txt cannot be opened, and still leave a usable memory
        // with placeholder lines.
        try {
            registers.start();
            QFAIL("an unreadable memory must be reported");
        } catch (const AppError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(path))), qPrintable(e.message()));
        }
        QCOMPARE(registers.memory.lines(),
                 (QStringList{QString(),
                              QStringLiteral("  ----------------- SISTEMA PARA COLETA DE DADOS DE BALAN\u00C7AS ELETR\u00D4NICAS ----------------- "),
                              QString()}));
        QCOMPARE(registers.table.rowCount(), 0);
        // Saving is redirected to memoria-recovered.txt beside the unreadable path, so that path
        // is never written over.
        QCOMPARE(registers.memory.savePath(), dir.filePath("memoria-recovered.txt"));

        // Nothing changed: nothing is left behind.
        registers.memory.save();
        QVERIFY(!QFile::exists(registers.memory.savePath()));

        // After an insert the save does write, to the recovery file, while memoria.txt stays a
        // directory.
        QCOMPARE(registers.insert("ABC12345", "0012.34").refusal, Registers::Refusal::None);
        registers.memory.save();
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(LineList::load(dir.filePath("memoria-recovered.txt")).last(), reg("ABC12345", "0012.34"));

        // A later run that still cannot read it keeps the first recovery file too.
        Registers later(dir.path());
        // This run finds memoria-recovered.txt already taken and picks the next name, with a -2
        // suffix.
        QVERIFY_THROWS_EXCEPTION(AppError, later.start());
        QCOMPARE(later.memory.savePath(), dir.filePath("memoria-recovered-2.txt"));
        // Even a cleared memory saved by this run goes to its own file, so the first recovery file
        // keeps its register.
        later.memory.clear();
        later.memory.save();
        QCOMPARE(LineList::load(dir.filePath("memoria-recovered.txt")).last(), reg("ABC12345", "0012.34"));
    }

    void insert_data()
    {
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<int>("row");
        // Refusals are compared as ints so the data columns are plain int.
        const int none = int(Registers::Refusal::None), dup = int(Registers::Refusal::Duplicate),
                  shortCode = int(Registers::Refusal::TooShort), foreign = int(Registers::Refusal::NotInCodePage);
        // 21 characters, one past the 20-character display cut.
        const QString long21 = QString(20, u'A') + "1";
        // row is the index the new register gets: after one loaded row it is 1. A value of -1
        // means refused, with no row.
        QTest::newRow("new code") << QStringList{"XYZ00001"} << "ABC12345" << none << 1;
        QTest::newRow("duplicate") << QStringList{"XYZ00001", "ABC12345"} << "ABC12345" << dup << 1;
        // Codes are compared case-sensitively.
        QTest::newRow("case matters") << QStringList{"abc12345"} << "ABC12345" << none << 1;
        // Whole codes are compared, not prefixes.
        QTest::newRow("prefix of a code is new") << QStringList{"ABC123456"} << "ABC12345" << none << 1;
        // Fewer than eight characters is TooShort, and the empty code is refused the same way.
        QTest::newRow("seven characters") << QStringList() << "ABC1234" << shortCode << -1;
        QTest::newRow("empty") << QStringList() << "" << shortCode << -1;
        QTest::newRow("eight characters, any kind") << QStringList() << "-.-.-.-." << none << 0;
        // Duplicates are found on the full code, so the 20-character cut cannot hide them.
        QTest::newRow("21 characters already registered") << QStringList{long21} << long21 << dup << 0;
        // Same first 20 characters but a different 21st, so the code is new and gets row 1.
        QTest::newRow("same first 20 characters") << QStringList{long21} << QString(20, u'A') + "2" << none << 1;
        // SHORT has five characters yet gives Duplicate, so the duplicate test comes before the
        // length test.
        QTest::newRow("duplicate wins over length") << QStringList{"SHORT"} << "SHORT" << dup << 0;
        // Accented letters that the code page holds are accepted.
        QTest::newRow("accented letters of the code page") << QStringList() << QStringLiteral("ÁGUA-ECP-1001") << none << 0;
        // A '?' typed as part of the code is accepted. Only characters that would turn into '?'
        // are refused.
        QTest::newRow("a question mark of its own") << QStringList() << "ABC?1234" << none << 0;
        // The file would keep "?" for what the code page lacks, so two codes would become one.
        QTest::newRow("outside the code page")
            << QStringList{QStringLiteral("ŻÓDŹ-123456")} << QStringLiteral("ŁÓDŹ-123456") << foreign << -1;
        QTest::newRow("outside the code page, beyond the basic plane")
            << QStringList() << QStringLiteral("ABC-😀-1234") << foreign << -1;
    }

    void insert()
    {
        QFETCH(QStringList, registered);
        QFETCH(QString, code);
        QFETCH(int, refusal);
        QFETCH(int, row);

        QTemporaryDir dir;
        QStringList lines{header0, banner};
        for (const QString &c : registered)
            lines << reg(CodePage::fit(c), "0001.00"); // as the file gives it back
        writeFile(dir.filePath("memoria.txt"), fileOf(lines));
        Registers registers(dir.path());
        registers.start();

        const Registers::Insertion result = registers.insert(code, "0012.34");
        QCOMPARE(int(result.refusal), refusal);
        QCOMPARE(result.row, row);
        // A refused insert must leave the memory lines and the table exactly as loaded.
        if (result.refusal != Registers::Refusal::None) {
            QCOMPARE(registers.memory.lines(), lines);
            QCOMPARE(registers.table.rowCount(), registered.size());
            return;
        }
        QCOMPARE(registers.table.rowCount(), registered.size() + 1);
        // The plot column shows the first 20 characters, while the row and the memory line both
        // keep the full code.
        QCOMPARE(registers.table.plot(row), code.left(20));
        QCOMPARE(registers.table.row(row).fullPlot, code);
        QCOMPARE(registers.table.yield(row), QStringLiteral("0012.34"));
        QCOMPARE(registers.memory.count(), lines.size() + 1);
        QCOMPARE(registers.memory.lines().last(),
                 QStringLiteral("PLOT   -   %1\t\tYIELD   -   0012.34").arg(code));
        QVERIFY(registers.memory.line(0).startsWith("Last update in database: "));
        QVERIFY(registers.memory.line(0).contains(" at "));
        QCOMPARE(registers.memory.line(1), banner);
        // The counter follows the register count, which here is the loaded rows plus the new one.
        QCOMPARE(registers.memory.counterText(), QStringLiteral("Number of registers -> %1").arg(registered.size() + 1));
    }

    // fixture: the file's lines after line 0; row: the table row deleted.
    void removeTakesOnlyTheRowsOwnLine_data()
    {
        QTest::addColumn<QStringList>("fixture");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("left");
        // The fixtures hold codes that contain one another and a header line holding a code, so a
        // remove that matched by substring would take the wrong line.
        const QString a = reg("ABC12345", "1"), longer = reg("ABC123456", "2"), b = reg("XYZ00001", "3");
        QTest::newRow("middle") << QStringList{banner, longer, a, b} << 1 << 1 << QStringList{banner, longer, b};
        QTest::newRow("longer code containing it stays") << QStringList{banner, a, longer} << 0 << 1
                                                         << QStringList{banner, longer};
        // With no banner, the second header line contains the code and must stay. Row 0 is the
        // register after it.
        QTest::newRow("header line containing the code stays")
            << QStringList{"            ABC12345", a} << 0 << 1 << QStringList{"            ABC12345"};
        // With two equal lines only one is taken, and one equal line remains.
        QTest::newRow("one of two equal lines") << QStringList{banner, a, a} << 1 << 1 << QStringList{banner, a};
        // A row built from a malformed line still removes its own line.
        QTest::newRow("row from a malformed line") << QStringList{banner, "PLOT - X1", b} << 0 << 1 << QStringList{banner, b};
    }

    void removeTakesOnlyTheRowsOwnLine()
    {
        QFETCH(QStringList, fixture);
        QFETCH(int, row);
        QFETCH(int, removed);
        QFETCH(QStringList, left);

        QTemporaryDir dir;
        writeFile(dir.filePath("memoria.txt"), fileOf(QStringList{header0} + fixture));
        Registers registers(dir.path());
        registers.start();
        // The full plots of every row except the deleted one, in order, taken before the remove so
        // the table afterwards can be compared with them.
        const QString otherRows = [&] {
            QStringList plots;
            for (int r = 0; r < registers.table.rowCount(); ++r) {
                if (r != row)
                    plots << registers.table.row(r).fullPlot;
            }
            return plots.join(u'|');
        }();

        // remove returns how many memory lines it took away.
        QCOMPARE(registers.remove(row), removed);
        QCOMPARE(registers.memory.lines().mid(1), left);
        QVERIFY(registers.memory.line(0).contains(QStringLiteral(" \u00E0s ")));
        QStringList plots;
        for (int r = 0; r < registers.table.rowCount(); ++r)
            plots << registers.table.row(r).fullPlot;
        QCOMPARE(plots.join(u'|'), otherRows);
    }

    void removeCountsZeroWhenTheLineIsGone()
    {
        QTemporaryDir dir;
        Registers registers(dir.path());
        registers.start();
        registers.insert("ABC12345", "1");
        // The register's line is removed behind the table's back, so remove(0) finds nothing to
        // take. It returns 0 but still drops the row.
        registers.memory.removeAt(2);
        QCOMPARE(registers.remove(0), 0);
        QCOMPARE(registers.table.rowCount(), 0);
        QCOMPARE(registers.memory.count(), 2);
    }

    // The file is always the lines in the code page, CR LF after each, whatever changed them.
    void savedFileFollowsEveryChange()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("memoria.txt");
        writeFile(path, fileOf({header0, banner, reg("ABC12345", "1"), reg("XYZ00001", "2")}));
        Registers registers(dir.path());
        registers.start();
        // Saves, then compares the file bytes with the memory lines encoded the way fileOf does.
        const auto check = [&](const char *step) {
            registers.memory.save();
            QVERIFY2(LineList::readFile(path) == CodePage::encode(LineList::joined(registers.memory.lines())), step);
        };
        // The result is not checked. The step only asks that the file still equal the encoded
        // lines after an insert whose code and weight hold characters the code page lacks and an
        // unpaired surrogate.
        registers.insert(QStringLiteral("\u0394\u00C712345678"), QStringLiteral("\U0001F600\U0001F600\xD83D"));
        check("insert");
        registers.insert("AFTER001", "4");
        // The index is a table row, not a memory line.
        registers.remove(3);
        check("remove after a line of pairs");
        registers.remove(0);
        check("remove");
        registers.insert("NEW00001", "4");
        check("insert after remove");
        registers.memory.removeAt(0);
        check("first line removed");
        // After memory.clear() there are no lines at all, so the saved file has no bytes.
        registers.memory.clear();
        check("empty");
        QCOMPARE(LineList::readFile(path), QByteArray());
        // The memory can be built up again from empty with append and setFirstLine, and it saves
        // the same way.
        registers.memory.append("only");
        registers.memory.setFirstLine("first");
        registers.memory.append("second");
        check("built up again");
    }

    // A balance whose reading is shorter than 9 characters puts its CR LF inside
    // the weight text (found by fuzzing); the register must still be one line of the memory.
    void lineBreakInTheWeightStaysInItsRegister_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("kept");
        // The kept text is the weight with every CR and LF removed. In the last row, 12\r\n+12
        // keeps 12+12.
        QTest::newRow("CR LF") << "00.15\r\n" << "00.15";
        QTest::newRow("CR") << "001.50\r" << "001.50";
        QTest::newRow("LF first") << "\n1234" << "1234";
        QTest::newRow("inside") << "12\r\n+12" << "12+12";
    }

    void lineBreakInTheWeightStaysInItsRegister()
    {
        QFETCH(QString, weight);
        QFETCH(QString, kept);
        QTemporaryDir dir;
        {
            Registers registers(dir.path());
            registers.start();
            QCOMPARE(registers.insert("ABC12345", weight).refusal, Registers::Refusal::None);
            // A second register after the broken weight shows that the break did not split the
            // memory into extra lines.
            QCOMPARE(registers.insert("ABC12346", "0001.00").refusal, Registers::Refusal::None);
            QCOMPARE(registers.table.yield(0), kept);
            registers.memory.save();
        }
        Registers restarted(dir.path());
        restarted.start();
        // The restart finds exactly two registers, so the weight's break did not leak into the
        // file.
        QCOMPARE(restarted.memory.registerCount(), 2);
        QCOMPARE(restarted.table.rowCount(), 2);
        QCOMPARE(restarted.table.plot(0), QStringLiteral("ABC12345"));
        QCOMPARE(restarted.table.yield(0), kept);
        QCOMPARE(restarted.table.plot(1), QStringLiteral("ABC12346"));
        QCOMPARE(restarted.remove(0), 1); // the row still finds its own line
    }

    void clearWritesAFreshHeader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("memoria.txt");
        writeFile(path, fileOf({header0, banner, reg("ABC12345", "1")}));
        Registers registers(dir.path());
        registers.start();
        // clear() leaves only a fresh update line and banner, writes them to the file at once, and
        // empties the table.
        registers.clear();
        QCOMPARE(registers.memory.count(), 2);
        QVERIFY(registers.memory.line(0).contains(QStringLiteral(" \u00E0s ")));
        QCOMPARE(LineList::load(path), registers.memory.lines());
        QCOMPARE(registers.table.rowCount(), 0);
    }

    void clearThatCannotWriteKeepsTheTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("memoria.txt");
        writeFile(path, fileOf({header0, banner, reg("ABC12345", "1")}));
        Registers registers(dir.path());
        registers.start();
        // The file is swapped for a directory after start(), so the write inside clear() fails.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(dir.path()).mkdir("memoria.txt"));
        try {
            registers.clear();
            QFAIL("the write must fail");
        } catch (const AppError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(path))), qPrintable(e.message()));
        }
        // The memory already holds the two fresh lines while the table keeps its row, so the table
        // is emptied only after a successful write.
        QCOMPARE(registers.memory.count(), 2);
        QCOMPARE(registers.table.rowCount(), 1);
    }

    // Every change leaves its entry, with the reading's evidence for an insert;
    // registers kept before the journal began are entered once, as found.
    void journalKeepsEveryChange()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("memoria.txt"), fileOf({header0, banner, reg("OLD00001", "1.0"), reg("OLD00002", "2.0")}));
        Registers registers(dir.path());
        registers.start();
        // With no journal yet the check agrees.
        QVERIFY(registers.journalCheck().agrees());
        // A run that changes nothing leaves no journal.
        QVERIFY(!QFile::exists(dir.filePath("memoria-journal.tsv")));

        // Person and layout set here are recorded with later entries. The layout path is stored
        // with native separators and the 64-character hash as given.
        registers.journal.setPerson(QStringLiteral("Ana Souza"));
        registers.journal.setLayout(dir.filePath("trial.csv"), QString(64, u'a'));
        // The assertions below read these fields in order: source, raw bytes, stable, asked,
        // seconds, then an empty last member.
        const ReadingEvidence reading{QStringLiteral("A&D"), QByteArray("ST,+00012.34  g\r\n"), true, false, 0.4, {}};
        QCOMPARE(registers.insert(QStringLiteral("CASS_AYT_2024_Namulonge_Set1-rep1-TMS30572_101"), "+00012.34g", reading).refusal,
                 Registers::Refusal::None);
        // Row 0 is OLD00001: the two loaded registers come first and the insert is row 2.
        QCOMPARE(registers.remove(0), 1);
        registers.clear();

        // A separate Journal reads the file that Registers wrote, and brokenAt 0 means its hash
        // chain holds.
        Journal journal(dir.filePath("memoria-journal.tsv"));
        journal.read();
        QCOMPARE(journal.brokenAt(), 0);
        QStringList events;
        for (const JournalEntry &e : journal.entries())
            events << e[JournalEntry::Number] + ' ' + e[JournalEntry::Event] + ' ' + e[JournalEntry::Plot] + ' ' + e[JournalEntry::Detail];
        // The two registers that predate the journal are entered first as found, numbered 1 and 2.
        // The insert, the delete of OLD00001 and the clear follow, and the clear's detail counts
        // the two registers it removed.
        QCOMPARE(events, (QStringList{"1 found OLD00001 no evidence", "2 found OLD00002 no evidence",
                                      "3 insert CASS_AYT_2024_Namulonge_Set1-rep1-TMS30572_101 ", "4 delete OLD00001 ",
                                      "5 clear  2 registers removed"}));
        const JournalEntry &insert = journal.entries()[2];
        // The time is ISO 8601 with milliseconds and either an offset or Z.
        QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d|Z)$)").match(insert[JournalEntry::Time]).hasMatch(),
                 qPrintable(insert[JournalEntry::Time]));
        QCOMPARE(insert[JournalEntry::Person], QStringLiteral("Ana Souza"));
        QCOMPARE(insert[JournalEntry::Station], QSysInfo::machineHostName());
        QCOMPARE(insert[JournalEntry::WeightText], QStringLiteral("+00012.34g"));
        // Value and unit are split from the weight text: +00012.34g gives 12.34 and g, without the
        // sign and leading zeros.
        QCOMPARE(insert[JournalEntry::Value], QStringLiteral("12.34"));
        QCOMPARE(insert[JournalEntry::Unit], QStringLiteral("g"));
        QCOMPARE(insert[JournalEntry::Source], QStringLiteral("A&D"));
        // The CR LF at the end of the raw bytes is written as \x0D\x0A.
        QCOMPARE(insert[JournalEntry::Raw], QStringLiteral("ST,+00012.34  g\\x0D\\x0A"));
        QCOMPARE(insert[JournalEntry::Stable], QStringLiteral("yes"));
        QCOMPARE(insert[JournalEntry::Asked], QStringLiteral("no"));
        // 0.4 seconds is written with three decimals.
        QCOMPARE(insert[JournalEntry::Seconds], QStringLiteral("0.400"));
        QCOMPARE(insert[JournalEntry::Layout], QDir::toNativeSeparators(dir.filePath("trial.csv")));
        QCOMPARE(insert[JournalEntry::LayoutSha256], QString(64, u'a'));
        // Entries written before setPerson carry no person.
        QCOMPARE(journal.entries()[0][JournalEntry::Person], QString());
        // The raw line: printable ASCII as it came, every other byte by its number.
        QCOMPARE(Journal::escapedRaw(QByteArray("\x02+0012.34\xB5\\\x03", 12)), QStringLiteral("\\x02+0012.34\\xB5\\x5C\\x03"));
    }

    void journalFieldsEscaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "ECP_Plot_1003,border" << "ECP_Plot_1003,border";
        // Tab, CR and LF become \x09, \x0D and \x0A, so a field never splits a TSV line.
        QTest::newRow("tab and line ends") << "a\tb\r\nc" << "a\\x09b\\x0D\\x0Ac";
        // A backslash is escaped itself, so the literal text \x41 is read back as typed instead of
        // being unescaped.
        QTest::newRow("backslash") << "C:\\x41" << "C:\\x5Cx41";
        // Characters beyond ASCII are kept as they are.
        QTest::newRow("accents stay") << QStringLiteral("\u00C1GUA-\u00B5\u00A0") << QStringLiteral("\u00C1GUA-\u00B5\u00A0");
    }

    void journalFieldsEscaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(Journal::escaped(text), field);
        // unescaped must invert escaped exactly.
        QCOMPARE(Journal::unescaped(field), text);
    }

    // Read back with the standard tools: awk for the fields, sha256sum for the chain.
    void journalReadsBackWithStandardTools()
    {
        // Skipped where no sh or sha256sum can be found on the path.
        if (QStandardPaths::findExecutable("sh").isEmpty() || QStandardPaths::findExecutable("sha256sum").isEmpty())
            QSKIP("no POSIX shell with sha256sum here");
        QTemporaryDir dir;
        Registers registers(dir.path());
        registers.start();
        registers.journal.setPerson(QStringLiteral("Jo\u00E3o"));
        // The second code ends in a backslash and x, to show it escaped as \x5C in the awk output.
        for (const QString &code : {QStringLiteral("ECP_PLOT_1001"), QStringLiteral("ECP_Plot_1002\\x")})
            QCOMPARE(registers.insert(code, "0001.50", {}).refusal, Registers::Refusal::None);
        QCOMPARE(registers.remove(0), 1);

        QProcess sh;
        sh.setWorkingDirectory(dir.path());
        // awk skips the first line and prints the fields number, event, person, plot, weight text
        // and value. The loop checks each later line's last tab-separated field against the
        // SHA-256 of the previous line's bytes, without its newline.
        sh.start("sh", {"-c", R"(
            awk -F'\t' 'NR > 1 { print $1 "|" $3 "|" $4 "|" $6 "|" $7 "|" $8 }' memoria-journal.tsv
            # Each entry's last field is the SHA-256 of the line before it.
            n=0
            while IFS= read -r line; do
                n=$((n + 1))
                if [ "$n" -gt 1 ]; then
                    [ "${line##*	}" = "$previous" ] || echo "chain broken at line $n"
                fi
                previous=$(printf '%s' "$line" | sha256sum | cut -d' ' -f1)
            done < memoria-journal.tsv
        )"});
        QVERIFY(sh.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(sh.readAllStandardError()), QString());
        // A chain-broken message would add a line to stdout and fail this comparison. The delete
        // entry keeps the removed register's weight text but has no value.
        QCOMPARE(QString::fromUtf8(sh.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("1|insert|Jo\u00E3o|ECP_PLOT_1001|0001.50|1.50"),
                              QStringLiteral("2|insert|Jo\u00E3o|ECP_Plot_1002\\x5Cx|0001.50|1.50"),
                              QStringLiteral("3|delete|Jo\u00E3o|ECP_PLOT_1001|0001.50|")}));
    }

    // At start the journal and the memory are compared; whatever they say, the registers go on.
    void journalCheckedAtStart_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("brokenAt");
        QTest::newRow("agreeing") << "" << "" << 0;
        // hand: a register appended to memoria.txt outside the program.
        QTest::newRow("a register added by hand") << "hand" << "1 registers without journal entry" << 0;
        // unsaved: the last register removed from memoria.txt, as if the run stopped after the
        // journal entry and before the memory write.
        QTest::newRow("ended between the two writes") << "unsaved" << "1 journal inserts without register" << 0;
        QTest::newRow("an entry changed") << "edit"
                                          << "journal changed at line 3, 1 registers without journal entry, "
                                             "1 journal inserts without register" << 3;
        // torn: a partial last line with no newline is ignored and reports nothing.
        QTest::newRow("an entry cut short by a power cut") << "torn" << "" << 0;
    }

    void journalCheckedAtStart()
    {
        QFETCH(QString, change);
        QFETCH(QString, summary);
        QFETCH(int, brokenAt);
        QTemporaryDir dir;
        const QString memory = dir.filePath("memoria.txt"), journalPath = dir.filePath("memoria-journal.tsv");
        {
            Registers registers(dir.path());
            registers.start();
            QCOMPARE(registers.insert("ABC00001", "1.0").refusal, Registers::Refusal::None);
            QCOMPARE(registers.insert("ABC00002", "2.0").refusal, Registers::Refusal::None);
        }
        // The journal is read first and rewritten whole after the change, resized to zero so an
        // edit of any length fits.
        QFile file(journalPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        if (change == u"hand") {
            QFile m(memory);
            QVERIFY(m.open(QIODevice::Append));
            // Appended in the code page with CR LF, as the program writes its own lines.
            m.write(CodePage::encode(reg("HAND0001", "3.0") + "\r\n"));
        } else if (change == u"unsaved") {
            QStringList lines = LineList::load(memory);
            // The last memory line is the register of ABC00002.
            lines.removeLast();
            LineList::save(memory, lines);
        } else if (change == u"edit") {
            bytes.replace("\t1.0\t", "\t1.5\t");
        } else if (change == u"torn") {
            bytes += "3\t2026-12-13T10:00";
        }
        file.resize(0);
        file.write(bytes);
        file.close();

        Registers registers(dir.path());
        registers.start();
        QCOMPARE(registers.journalCheck().summary(), summary);
        QCOMPARE(registers.journalCheck().brokenAt, brokenAt);
        if (change == u"hand")
            QCOMPARE(registers.journalCheck().unjournaled, QStringList{reg("HAND0001", "3.0")});
        if (change == u"unsaved") {
            QCOMPARE(registers.journalCheck().unregistered, QStringList{"ABC00002"});
            QCOMPARE(registers.journalCheck().unregisteredLines, QList<int>{3});
        }
        QCOMPARE(registers.insert("ABC00003", "3.0").refusal, Registers::Refusal::None);
        // Only what was changed stays told: the new entry follows the chain.
        Registers again(dir.path());
        again.start();
        QCOMPARE(again.journalCheck().brokenAt, brokenAt);
        QCOMPARE(again.journalCheck().summary(), summary);

        // The export takes the journal together with the check's lists, so registers without
        // entries and inserts without registers appear as rows of their own, with a reason.
        const QByteArray history = WeightExport::history(again.journal, again.journalCheck().unjournaled,
                                                         again.journalCheck().unregisteredLines);
        // The export begins with a byte-order mark and the column names.
        QVERIFY(history.startsWith("\xEF\xBB\xBFnumber,time,event,person,station,plot,weight_text"));
        if (change == u"hand")
            QVERIFY(history.contains(",HAND0001,3.0,,,,,,,,,,,,register without journal entry (edited by hand)\r\n"));
        if (change == u"unsaved")
            QVERIFY(history.contains(",no register in the memory (ended between the two writes)\r\n"));
        if (change == u"edit")
            QVERIFY(history.contains(",chain broken here: this entry or the one before was changed\r\n"));
    }

    // The head beside the memory knows how far the journal went: a journal deleted,
    // cut or swapped is told at every start until the journal has taken the loss in;
    // a folder whose journal and head went together is an upgrade, quiet.
    void journalLossToldAtStart_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("holds");
        QTest::addColumn<int>("lost");
        // held is the entry count the head recorded, holds the count the journal has now, and lost
        // the number of registers whose evidence went: here both.
        QTest::newRow("journal deleted") << "delete" << "evidence of 2 registers lost" << 2 << 0 << 2;
        // The cut keeps the header and the first entry: held 2, holds 1, and the second register
        // lost.
        QTest::newRow("journal cut before entries it held")
            << "cut" << "1 registers without journal entry, evidence of 1 registers lost" << 2 << 1 << 1;
        // The other folder's three inserts match none of these registers, and none of these
        // registers has an entry.
        QTest::newRow("another folder's journal")
            << "swap" << "2 registers without journal entry, 3 journal inserts without register, evidence of 2 registers lost"
            << 2 << 3 << 2;
        // Entries beyond what the head recorded are not a loss.
        QTest::newRow("entries after the head") << "grow" << "" << 0 << 0 << 0;
        // With no head there is nothing to compare, so the folder counts as an upgrade and stays
        // quiet.
        QTest::newRow("journal and head deleted together") << "both" << "" << 0 << 0 << 0;
    }

    void journalLossToldAtStart()
    {
        QFETCH(QString, change);
        QFETCH(QString, summary);
        QFETCH(int, held);
        QFETCH(int, holds);
        QFETCH(int, lost);
        QTemporaryDir dir, other;
        const QString journalPath = dir.filePath("memoria-journal.tsv");
        const QString headPath = dir.filePath("memoria-journal-head.tsv");
        {
            Registers registers(dir.path());
            registers.start();
            QCOMPARE(registers.insert("ABC00001", "1.0").refusal, Registers::Refusal::None);
            QCOMPARE(registers.insert("ABC00002", "2.0").refusal, Registers::Refusal::None);
        }
        QVERIFY(QFile::exists(headPath));
        if (change == u"delete") {
            QVERIFY(QFile::remove(journalPath));
        } else if (change == u"cut") {
            QFile file(journalPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QList<QByteArray> lines = file.readAll().split('\n');
            // Resized to the header line and the first entry, each with its newline.
            QVERIFY(file.resize(lines[0].size() + 1 + lines[1].size() + 1));
        } else if (change == u"swap") {
            Registers elsewhere(other.path());
            elsewhere.start();
            for (const QString code : {"XYZ00001", "XYZ00002", "XYZ00003"})
                QCOMPARE(elsewhere.insert(code, "1.0").refusal, Registers::Refusal::None);
            QVERIFY(QFile::remove(journalPath));
            QVERIFY(QFile::copy(other.filePath("memoria-journal.tsv"), journalPath));
        } else if (change == u"grow") {
            Journal journal(journalPath);
            journal.read();
            // Adds a non-insert entry through a separate Journal, so the journal runs past what
            // the head recorded.
            journal.event(Journal::portOpenEvent, "COM1");
        } else if (change == u"both") {
            QVERIFY(QFile::remove(journalPath));
            QVERIFY(QFile::remove(headPath));
        }

        const auto check = [&](const Registers &registers) {
            const Registers::JournalCheck &c = registers.journalCheck();
            QCOMPARE(c.summary(), summary);
            // evidenceLost holds exactly when the head recorded entries the journal no longer has.
            QCOMPARE(c.evidenceLost(), held > 0);
            QCOMPARE(c.heldEntries, held);
            QCOMPARE(c.holdsEntries, holds);
            QCOMPARE(c.lostRegisters, lost);
            // journalMissing is set only when the journal file itself is gone and the head held
            // entries.
            QCOMPARE(c.journalMissing, held > 0 && change == u"delete");
        };
        {
            Registers registers(dir.path());
            registers.start();
            check(registers);
            // A run that records nothing must not take the loss in, so the next start reports it
            // again.
            registers.save(); // a close that recorded nothing
        }
        Registers registers(dir.path());
        registers.start();
        check(registers);
        // This first new entry takes the loss into the journal as an evidence-lost event.
        QCOMPARE(registers.insert("ABC00003", "3.0").refusal, Registers::Refusal::None);

        // Taken in by the journal with the next entry, then no longer told.
        Registers again(dir.path());
        again.start();
        QVERIFY(!again.journalCheck().evidenceLost());
        const QList<JournalEntry> &entries = again.journal.entries();
        const auto told = std::find_if(entries.cbegin(), entries.cend(), [](const JournalEntry &e) {
            return e[JournalEntry::Event] == Journal::evidenceLostEvent;
        });
        // Only rows whose head held entries write that event.
        QCOMPARE(told != entries.cend(), held > 0);
        if (held > 0)
            QCOMPARE((*told)[JournalEntry::Detail],
                     QStringLiteral("the journal held %1 entries and holds %2; %3 registers lost their evidence")
                         .arg(held).arg(holds).arg(lost));
        if (change == u"delete" || change == u"both")
            QCOMPARE(again.journalCheck().summary(), QString()); // the registers left are entered as found
    }

    // Without its evidence on the disk a register is not recorded.
    void insertWithoutJournalIsRefused()
    {
        QTemporaryDir dir;
        Registers registers(dir.path());
        registers.start();
        // A directory at the journal path makes the journal write fail, which must stop the insert
        // before the memory or table change.
        QVERIFY(QDir(dir.path()).mkdir("memoria-journal.tsv"));
        try {
            registers.insert("XYZ00001", "2");
            QFAIL("recorded without its journal entry");
        } catch (const AppError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Cannot create file \"%1\"").arg(QDir::toNativeSeparators(dir.filePath("memoria-journal.tsv")))),
                     qPrintable(e.message()));
        }
        QCOMPARE(registers.table.rowCount(), 0);
        QCOMPARE(registers.memory.registerCount(), 0);
    }

    // A register is recorded or it is not: one the file did not take leaves no row.
    void insertThatCannotBeSavedIsTakenBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("memoria.txt");
        writeFile(path, fileOf({header0, banner, reg("ABC12345", "1")}));
        Registers registers(dir.path());
        registers.start();
        const QStringList before = registers.memory.lines();
        QVERIFY(QFile::remove(path));
        // The memory file is swapped for a directory after start, so the memory write fails after
        // the journal entry is written, and the journal then records that the insert was not kept.
        QVERIFY(QDir(dir.path()).mkdir("memoria.txt"));
        QVERIFY_THROWS_EXCEPTION(AppError, registers.insert("XYZ00001", "2"));
        QCOMPARE(registers.memory.lines(), before);
        QCOMPARE(registers.table.rowCount(), 1);
        QCOMPARE(registers.table.locate("XYZ00001"), -1);
        // The journal says the insert was not kept, so the next start finds them agreeing.
        QCOMPARE(registers.journal.entries().last()[JournalEntry::Event], Journal::notKeptEvent);
        // The register taken back has no standing entry in the journal.
        QVERIFY(registers.journal.standing().value(reg("XYZ00001", "2")).isEmpty());

        // Once the file can be written, the same code is recorded, and saved with the rest.
        QVERIFY(QDir(dir.path()).rmdir("memoria.txt"));
        QCOMPARE(registers.insert("XYZ00001", "2").refusal, Registers::Refusal::None);
        // The retried insert saves the whole memory, so the earlier register is written back with
        // it.
        QCOMPARE(LineList::load(path).mid(2), (QStringList{reg("ABC12345", "1"), reg("XYZ00001", "2")}));
        QCOMPARE(registers.remove(0), 1);
        QCOMPARE(LineList::load(path).mid(2), QStringList{reg("XYZ00001", "2")});
    }
};

// Runs without a GUI application. The moc include supplies the Q_OBJECT code for the class defined
// in this file.
QTEST_GUILESS_MAIN(TestRegister)
#include "tst_register.moc"
