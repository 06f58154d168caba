// Inputs the fuzz targets found mishandled, each kept as a small case.
#include "AppError.h"
#include "ReportModel.h"
#include "Registers.h"

#include <QTemporaryDir>
#include <QtTest>

class TestFuzzFindings : public QObject
{
    Q_OBJECT

private slots:
    // A balance whose reading is shorter than 9 characters puts its CR LF inside
    // the weight text; the register must still be one line of the memory.
    void lineBreakInTheWeightStaysInItsRegister_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("kept");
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
            QCOMPARE(registers.insert("ABC12346", "0001.00").refusal, Registers::Refusal::None);
            QCOMPARE(registers.table.yield(0), kept);
            registers.memory.save();
        }
        Registers restarted(dir.path());
        restarted.start();
        QCOMPARE(restarted.memory.registerCount(), 2);
        QCOMPARE(restarted.table.rowCount(), 2);
        QCOMPARE(restarted.table.plot(0), QStringLiteral("ABC12345"));
        QCOMPARE(restarted.table.yield(0), kept);
        QCOMPARE(restarted.table.plot(1), QStringLiteral("ABC12346"));
        QCOMPARE(restarted.remove(0), 1); // the row still finds its own line
    }

    // A label grid too large for any page once made the reader loop for billions
    // of places (the count overflowed) or convert out-of-range numbers.
    void oversizedLabelGridIsDamaged_data()
    {
        QTest::addColumn<QByteArray>("grid");
        QTest::newRow("count overflows") << QByteArray(R"("columns": 65536, "rows": 65536)");
        QTest::newRow("columns beyond int") << QByteArray(R"("columns": 22147483648, "rows": 1)");
        QTest::newRow("rows far below zero") << QByteArray(R"("columns": 1, "rows": -1e300)");
        QTest::newRow("too many") << QByteArray(R"("columns": 101, "rows": 100)");
    }

    void oversizedLabelGridIsDamaged()
    {
        QFETCH(QByteArray, grid);
        const QByteArray project = R"({"format": "mirant-report-project", "version": 1, "reports": [{"name": "R",
            "label": {"width": 10, "height": 10}, "grid": {)" + grid + "}}]}";
        try {
            parseProject(project, "/p/x.rav");
            QFAIL("the grid was accepted");
        } catch (const AppError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("The reporting project \"/p/x.rav\" is damaged: ")),
                     qPrintable(e.message()));
        }
        // The largest grid that is allowed still reads.
        const QByteArray largest = R"({"format": "mirant-report-project", "version": 1, "reports": [{"name": "R",
            "label": {"width": 10, "height": 10}, "grid": {"columns": 100, "rows": 100}}]})";
        QCOMPARE(parseProject(largest, "/p/x.rav").reports.first().labelsPerPage(), 10000);
    }
};

QTEST_GUILESS_MAIN(TestFuzzFindings)
#include "tst_fuzz_findings.moc"
