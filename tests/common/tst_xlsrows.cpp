// Excel 97-2003 workbooks read through xls-rows: what the reader prints, how the
// programs read it back, and a reader that goes wrong (a stand-in that crashes,
// hangs, floods, prints garbage or needs more memory than it is given).
#include "ErrorOf.h"
#include "LayoutRows.h"
#include "XlsRows.h"
#include "XlsRowsOutput.h"
#include "XlsSheet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return file.readAll();
}

// LAYOUTS_DIR must expand to a string literal, because it is joined to the file name by literal
// concatenation.
const QString fieldbookLayout = QStringLiteral(LAYOUTS_DIR "/fieldbook_layout.xls");

// Runs the reader in process on the file at path and gathers every piece its callback hands over
// into one buffer. status receives the return of XlsRows::write, which the tests below expect to
// be 0 on success and 1 on a refusal. The path goes through QFile::encodeName so that names
// outside ASCII reach the reader in the local 8-bit file-name encoding.
QByteArray readerOutput(const QString &path, int &status)
{
    std::string out;
    status = XlsRows::write(QFile::encodeName(path).constData(), [&](const std::string &lines) { out += lines; });
    return QByteArray::fromStdString(out);
}

// Feeds the whole output to the parser in one piece and returns what finish makes of it with the
// status. A failure in finish reaches the caller, which captures it through errorOf.
TrialLayout fromOutput(QByteArrayView output, int status)
{
    XlsRowsOutput reading(QStringLiteral("trial.xls"));
    reading.take(output);
    return reading.finish(status);
}

// The expected messages quote this path, so a layout given as the bare name "trial.xls" is
// reported against the current working directory, in native separators.
const QString fullName = QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("trial.xls")));

Xls::Reader standIn(std::chrono::milliseconds time = std::chrono::seconds(20))
{
    return {QStringLiteral(STAND_IN), {time, qint64(256) << 20}};
}

} // namespace

// Each slot is a test case, and the slots ending in _data supply rows to the slot of the same
// name.
class TestXlsRows : public QObject
{
    Q_OBJECT

private slots:
    // The reader's lines for a field-book download: texts, numbers whole and in
    // part, a date, a name outside ASCII.
    void readerPrintsTheFirstSheet()
    {
        int status = -1;
        const QByteArray output = readerOutput(fieldbookLayout, status);
        QCOMPARE(status, 0);
        // The expected lines trace the format. A version line comes first, then "sheet" with 3
        // rows, 8 columns and the sheet's name, then each "row" with its number. A cell gives a
        // kind letter (t, n or d), a 0-based column and a value. "end 3" equals the number of rows
        // printed. Text keeps its surrounding spaces (" Londrina ") and its UTF-8 bytes, and
        // 2016.5 keeps its fraction.
        QCOMPARE(output, QByteArray("xls-rows 1\n"
                                    "sheet 3 8 Field Book layout\n"
                                    "row 1\n"
                                    "t 0 plot_name\nt 1 plot_number\nt 2 row_number\nt 3 col_number\n"
                                    "t 4 location_name\nt 5 trial_name\nt 6 year\nt 7 planting_date\n"
                                    "row 2\n"
                                    "t 0 ECP_PLOT_1001\nn 1 1001\nn 2 1\nn 3 1\nt 4  Londrina \nt 5 Ensaio Caf\xC3\xA9\n"
                                    "n 6 2016\nd 7 2024-05-02\n"
                                    "row 3\n"
                                    "t 0 ECP_PLOT_1002\nn 1 1002\nn 2 1\nn 3 2\nt 4 Londrina\nt 5 Ensaio Caf\xC3\xA9\n"
                                    "n 6 2016.5\nd 7 2024-05-02\n"
                                    "end 3\n"));
    }

    void readerRefuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("refusal");
        // 2048 zero bytes do not open as a workbook, so the refusal carries the open error number.
        // The cut fixture does open, but it ends early.
        QTest::newRow("no workbook") << QByteArray(2048, '\0') << QByteArray("refused open -10\n");
        QTest::newRow("a workbook cut short") << fileBytes(QStringLiteral(LAYOUTS_DIR "/cut_sheet.xls"))
                                              << QByteArray("refused cut\n");
    }

    void readerRefuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, refusal);
        // The reader opens the file by name, so flush is needed: bytes still buffered would be
        // missing from the file it sees.
        QTemporaryFile file;
        QVERIFY(file.open() && file.write(bytes) == bytes.size() && file.flush());
        int status = -1;
        const QByteArray output = readerOutput(file.fileName(), status);
        QCOMPARE(status, 1);
        QVERIFY2(output.startsWith("xls-rows 1\n" + refusal), output.constData());
        // A refusal is exactly two lines, the version line and the refusal, each ended by a
        // newline.
        QVERIFY(output.endsWith('\n') && output.count('\n') == 2);
    }

    void output_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("rows"); // the columns' names first
        QTest::addColumn<QString>("problem");  // or what is wrong
        // head declares a sheet of 9 rows by 4 columns and a header at row 2 with cells only in
        // columns 0 and 2. Column 1 therefore gets an empty name, as in "plot||note".
        const QByteArray head = "xls-rows 1\nsheet 9 4 Plots\nrow 2\nt 0 plot\nt 2 note\n";
        const QString damaged = QStringLiteral("is a damaged Excel 97-2003 workbook: its reader's output is unreadable at line %1");
        // Row numbers with a gap (2, then 7) still give consecutive layout rows. "end 2" counts
        // the two rows printed, not the 9 rows the sheet states.
        QTest::newRow("cells left out keep their columns; CR LF; blank rows skipped")
            << QByteArray("xls-rows 1\r\nsheet 9 4 Plots\r\nrow 2\r\nt 0 plot\r\nt 2 note\r\nrow 7\r\nn 0 7\r\nt 2 x\r\nend 2\r\n")
            << 0 << QStringList{"plot||note", "7||x"} << QString();
        // "\\\\" decodes to one backslash, \x09 to a tab and \x0A to a newline. -1.5e-07 comes
        // back as -0.00000015, while 1e+20 and 0.30000000000000004 stay as printed. Rows take the
        // header's three columns, not the sheet's four, so row 5, with only column 0, reads
        // "2016.5||".
        QTest::newRow("escapes; numbers in full digits; dates as they come")
            << head + "row 3\nt 0 a\\\\b\\x09c\\x0A\nd 1 2024-05-02 14:03:11\nn 2 0.30000000000000004\n"
                      "row 4\nn 0 1e+20\nn 1 -1.5e-07\nn 2 123456789012345\nrow 5\nn 0 2016.5\nend 4\n"
            << 0 << QStringList{"plot||note", "a\\b\tc\n|2024-05-02 14:03:11|0.30000000000000004", "1e+20|-0.00000015|123456789012345", "2016.5||"}
            << QString();
        // A header with no data row after it is an error, not an empty layout.
        QTest::newRow("no plots") << head + "end 1\n" << 0 << QStringList()
                                  << "(sheet \"Plots\") names its columns but holds no plots";
        QTest::newRow("refused: not a workbook") << QByteArray("xls-rows 1\nrefused open -7\n") << 1 << QStringList()
                                                 << "is a damaged Excel 97-2003 workbook (FreeXL error -7)";
        QTest::newRow("refused: cut short") << QByteArray("xls-rows 1\nrefused cut\n") << 1 << QStringList()
                                            << "is a damaged Excel 97-2003 workbook: it is cut short (a sheet ends before its "
                                               "EOF record, or the workbook before the size its directory gives), so none of it was read";
        QTest::newRow("refused: no sheet") << QByteArray("xls-rows 1\nrefused sheet\n") << 1 << QStringList()
                                           << "is an Excel 97-2003 workbook without a readable sheet";
        // The refused column is 0-based but the message counts cells from 1, so column 3 of row 5
        // reads as cell 4. The row number passes through unchanged.
        QTest::newRow("refused: a cell") << head + "refused cell 5 3\n" << 1 << QStringList()
                                         << "is damaged: cell 4 of row 5 of the sheet \"Plots\" cannot be read";
        // This and the next three rows give the same message, carrying the status: empty output,
        // output without an end line, a nonzero status after a proper end, and an end line missing
        // its newline.
        QTest::newRow("nothing") << QByteArray() << 0 << QStringList()
                                 << "is a damaged Excel 97-2003 workbook: its reader stopped before the end (status 0)";
        QTest::newRow("stops before the end") << head << 0 << QStringList()
                                              << "is a damaged Excel 97-2003 workbook: its reader stopped before the end (status 0)";
        QTest::newRow("ends with a failing status") << head + "end 1\n" << 3 << QStringList()
                                                    << "is a damaged Excel 97-2003 workbook: its reader stopped before the end (status 3)";
        QTest::newRow("last line not ended") << head + "end 1" << 0 << QStringList()
                                             << "is a damaged Excel 97-2003 workbook: its reader stopped before the end (status 0)";
        // Row and column limits are traced against head's sheet of 9 rows by 4 columns. Row 10 and
        // column 4 lie past it. Row 2 repeats head's row 2, and column 1 comes after head's column
        // 2, so both are out of order. Refusals other than a cell refusal are accepted only
        // directly after the version line.
        const QList<std::pair<const char *, QByteArray>> garbage = {
            {"another format", "xls-rows 2\n"},
            {"no sheet", "xls-rows 1\nrow 1\n"},
            {"a sheet without a name", "xls-rows 1\nsheet 9 4\n"},
            {"a sheet size that is no number", "xls-rows 1\nsheet 9 x4 Plots\n"},
            {"more rows than a sheet holds", "xls-rows 1\nsheet 4294967296 4 Plots\n"},
            {"more columns than a sheet holds", "xls-rows 1\nsheet 9 65536 Plots\n"},
            {"a cell before any row", "xls-rows 1\nsheet 9 4 Plots\nt 0 plot\n"},
            {"rows out of order", head + "row 2\n"},
            {"a row past the sheet's size", head + "row 10\n"},
            {"columns out of order", head + "t 1 x\n"},
            {"a column past the sheet's size", head + "row 3\nt 4 x\n"},
            {"a cell of another kind", head + "row 3\nb 0 1\n"},
            {"a number that is none", head + "row 3\nn 0 12abc\n"},
            {"a number with nothing", head + "row 3\nn 0\n"},
            {"a control byte", head + "row 3\nt 0 a\tb\n"},
            {"a lone backslash", head + "row 3\nt 0 a\\b\n"},
            {"an escape of a printable byte", head + "row 3\nt 0 \\x41\n"},
            {"an escape cut short", head + "row 3\nt 0 \\x0\n"},
            {"an end that miscounts", head + "end 2\n"},
            {"a line after the end", head + "end 1\nrow 3\n"},
            {"a refused cell outside the sheet", head + "refused cell 5 4\n"},
            {"refused for no reason given", head + "refused\n"},
            {"a refused open after the sheet", head + "refused open -7\n"},
            {"a refused cut after the sheet", head + "refused cut\n"},
        };
        // Every entry ends with a newline, so its newline count is the number of its last line,
        // which is the line the message must report.
        for (const auto &[name, output] : garbage)
            QTest::newRow(name) << output << 0 << QStringList() << damaged.arg(output.count('\n'));
    }

    void output()
    {
        QFETCH(QByteArray, output);
        QFETCH(int, status);
        QFETCH(QStringList, rows);
        QFETCH(QString, problem);
        // An empty problem marks a row that must parse. The column names joined by '|' come first,
        // then each row as layoutRows renders it.
        if (problem.isEmpty()) {
            const TrialLayout layout = fromOutput(output, status);
            QCOMPARE(QStringList(layout.columns().join(u'|')) + layoutRows(layout), rows);
            return;
        }
        const QString message = errorOf([&] { fromOutput(output, status); });
        // Failures are compared whole: the full path, the problem text and a closing period.
        QCOMPARE(message, QStringLiteral("The trial layout \"%1\" %2.").arg(fullName, problem));
    }

    // Output comes through a pipe in pieces of any size.
    void outputTakenInPieces()
    {
        int status = -1;
        const QByteArray output = readerOutput(fieldbookLayout, status);
        XlsRowsOutput reading(QStringLiteral("trial.xls"));
        // Feeding one byte at a time splits every line, escape and CR LF pair, so the parser must
        // keep partial lines between calls. The result must equal one take of the same output.
        for (const char byte : output)
            reading.take(QByteArrayView(&byte, 1));
        QCOMPARE(layoutRows(reading.finish(status)), layoutRows(fromOutput(output, status)));
    }

    // The programs read through the reader beside them.
    void installedReader()
    {
        // The installed reader must sit in the test executable's directory, with limits of 30 s
        // and 512 MiB. The two-argument firstSheet then reads the fixture to two data rows.
        const Xls::Reader reader = Xls::installedReader();
        QCOMPARE(QFileInfo(reader.program).absolutePath(), QCoreApplication::applicationDirPath());
        QCOMPARE(reader.limits.time, std::chrono::seconds(30));
        QCOMPARE(reader.limits.memoryBytes, qint64(512) * 1024 * 1024);
        QCOMPARE(layoutRows(Xls::firstSheet(fileBytes(fieldbookLayout), QStringLiteral("trial.xls"))).size(), 2);
    }

    // FreeXL holds a sheet's every cell as its size states it: the largest size an
    // Excel 97-2003 sheet may state (65,536 rows of 256 columns) reads within the limits.
    void largestSheetFitsTheLimits()
    {
        // Patches a copy of the fixture in memory. It finds the first occurrence of the four-byte
        // pattern, which must not lie at offset 0. It then writes 65536 as a little-endian 32-bit
        // value 8 bytes past its start, and 256 as a 16-bit value 14 bytes past it. The cells are
        // untouched, so the two rows and eight columns must still come out.
        QByteArray book = fileBytes(fieldbookLayout);
        const qsizetype dimension = book.indexOf(QByteArrayView("\x00\x02\x0E\x00", 4));
        QVERIFY(dimension > 0);
        qToLittleEndian<quint32>(65536, book.data() + dimension + 8);
        qToLittleEndian<quint16>(256, book.data() + dimension + 14);
        const TrialLayout layout = Xls::firstSheet(book, QStringLiteral("trial.xls"));
        QCOMPARE(layout.rowCount(), 2);
        QCOMPARE(layout.columns().size(), 8);
    }

    void readerGoingWrong_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("problem"); // how the message starts
        // The prefixes are compared with startsWith, so the rows ending in "(" leave the status or
        // crash text open to whatever the platform reports.
        const QString damaged = QStringLiteral("is a damaged Excel 97-2003 workbook: its reader ");
        // Windows ends an aborted program with a status of its own, not as a crash.
        QTest::newRow("crashes") << QByteArray("crash") << damaged + "stopped before the end (";
        // Both this row and the next quote the 2 s limit that readerGoingWrong passes to standIn.
        QTest::newRow("hangs") << QByteArray("hang") << damaged + "took longer than 2 s.";
        QTest::newRow("prints without end") << QByteArray("flood") << damaged + "took longer than 2 s.";
        QTest::newRow("prints garbage") << QByteArray("garbage")
                                        << QStringLiteral("is a damaged Excel 97-2003 workbook: its reader's output is unreadable at line 1.");
        QTest::newRow("stops early") << QByteArray("cut") << damaged + "stopped before the end (status 0).";
        // A gigabyte under a limit of 256 MB: the allocation fails in the reader.
        QTest::newRow("needs more memory than it is given") << QByteArray("hog") << damaged + "stopped before the end (";
    }

    void readerGoingWrong()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, problem);
        // scripts/windows-run.sh sets it: Wine takes a job's memory limit without enforcing it.
        if (mode == "hog" && qEnvironmentVariableIsSet("WINEPREFIX"))
            QSKIP("Wine does not enforce a job's memory limit; Windows and the Linux run do");
        // 15 s leaves room above the 2 s limit for starting and stopping the program, yet it fails
        // a run that ignores the limit for long.
        QElapsedTimer clock;
        clock.start();
        const QString message = errorOf([&] { Xls::firstSheet(mode, QStringLiteral("trial.xls"), standIn(std::chrono::seconds(2))); });
        const QString expected = QStringLiteral("The trial layout \"%1\" %2").arg(fullName, problem);
        QVERIFY2(message.startsWith(expected), qPrintable(message));
        QVERIFY(clock.elapsed() < 15000);
    }

    void standInReadsWhenNothingGoesWrong()
    {
        const TrialLayout layout = Xls::firstSheet("sheet", QStringLiteral("trial.xls"), standIn());
        QCOMPARE(layout.columns(), QStringList({"plot", "name"}));
        QCOMPARE(layoutRows(layout), QStringList{"1001|a"});
    }

    void readerMissing()
    {
        const Xls::Reader missing{QDir::current().absoluteFilePath(QStringLiteral("no-such-reader")), standIn().limits};
        const QString message = errorOf([&] { Xls::firstSheet("sheet", QStringLiteral("trial.xls"), missing); });
        QVERIFY2(message.startsWith(QStringLiteral("The trial layout \"%1\" cannot be read: the workbook reader %2 did not start (")
                                        .arg(fullName, QDir::toNativeSeparators(missing.program))),
                 qPrintable(message));
    }
};

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, which applicationDirPath needs. The
// .moc include is required because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(TestXlsRows)
#include "tst_xlsrows.moc"
