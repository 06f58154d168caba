// Inputs the fuzz targets found mishandled, each kept as a small case.
#include "AppError.h"
#include "ReportModel.h"

#include <QtTest>

class TestFuzzFindings : public QObject
{
    Q_OBJECT

private slots:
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
