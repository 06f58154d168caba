// The BrAPI client against the tests' server behind the checking proxy: paging,
// what it sends, and each fault said in words that name the server.
#include "BrapiClient.h"
#include "BrapiPlots.h"
#include "BrapiTestServer.h"
#include "BrapiWait.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString token = QStringLiteral("test-token");

QJsonObject observation(const QString &unit, const QString &value, const QString &reference)
{
    return {{"observationUnitDbId", unit},
            {"observationVariableDbId", "77"},
            {"studyDbId", "1001"},
            {"value", value},
            {"observationTimeStamp", "2026-12-13T22:30:01.123-03:00"},
            {"collector", "Ana Souza"},
            {"externalReferences", QJsonArray{QJsonObject{{"referenceSource", "tarvel"}, {"referenceId", reference}}}},
            {"additionalInfo", QJsonObject{{"rawReading", "ST,+0012.500 kg"}}}};
}

} // namespace

class TestBrapiClient : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrapiTestServer> m_server;

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<BrapiTestServer>(BrapiTestServer::Options{});
        if (!m_server->error().isEmpty())
            QFAIL(qPrintable(m_server->error()));
    }

    void init() { m_server->reset(); }

    // 2,500 plots over three pages of 1,000, plants left out, a layout as the database's file names its columns.
    void plotsOverThreePages()
    {
        BrapiClient c(BrapiServer(m_server->baseUrl(), token));
        BrapiCall *call = c.observationUnits(QStringLiteral("1001"));
        QSignalSpy progress(call, &BrapiCall::progress);
        waitFor(*call);
        QCOMPARE(call->data().size(), 2503);
        QCOMPARE(progress.size(), 3);
        QCOMPARE(progress.last().at(0).toLongLong(), 2503);
        QStringList pages;
        for (const QJsonValue r : m_server->requests())
            pages << r.toObject().value("query").toString();
        QCOMPARE(pages.size(), 3);
        for (int p = 0; p < 3; ++p) {
            QVERIFY2(pages[p].contains(QStringLiteral("page=%1&pageSize=1000").arg(p)), qPrintable(pages[p]));
            QVERIFY(pages[p].contains("studyDbId=1001") && pages[p].contains("observationUnitLevelName=plot"));
        }
        QCOMPARE(m_server->requests().first().toObject().value("authorization").toString(), "Bearer " + token);

        const QList<QJsonObject> plots = BrapiPlots::plotsOf(call->data());
        QCOMPARE(plots.size(), 2500);
        const TrialLayout layout = BrapiPlots::layoutOf(plots);
        QCOMPARE(layout.columns(), (QStringList{"plot_name", "accession_name", "plot_number", "block_number",
                                                "is_a_control", "rep_number", "row_number", "col_number", "seedlot_name",
                                                "trial_name", "location_name"}));
        QCOMPARE(layout.rowCount(), 2500);
        // Plot 1,275: row 26, column 25, second replication, block 13, a check.
        const int r = 1274;
        QCOMPARE(layout.cell(r, 0), "BT24-Plot-1275");
        QCOMPARE(layout.cell(r, 1), "Accession 17");
        QCOMPARE(layout.cell(r, 2), "1275");
        QCOMPARE(layout.cell(r, 3), "13");
        QCOMPARE(layout.cell(r, 4), "1");
        QCOMPARE(layout.cell(r, 5), "2");
        QCOMPARE(layout.cell(r, 6), "26");
        QCOMPARE(layout.cell(r, 7), "25");
        QCOMPARE(layout.cell(r, 8), "SL-1275");
        QCOMPARE(layout.cell(r, 9), "Yield trial 1001");
        QCOMPARE(layout.cell(r, 10), "Ibadan");
        // The file reads back as the same layout.
        const TrialLayout read = LayoutReader::fromBytes(BrapiPlots::layoutCsv(plots), "study.csv");
        QCOMPARE(read.columns(), layout.columns());
        QCOMPARE(read.rowCount(), 2500);
        for (int c = 0; c < read.columns().size(); ++c)
            QCOMPARE(read.cell(r, c), layout.cell(r, c));
        QCOMPARE(m_server->violations(), QStringList());
    }

    // What is posted is kept, found again by its reference, and deleted; a second post makes a second observation.
    void postLookUpDelete()
    {
        BrapiClient c(BrapiServer(m_server->baseUrl(), token));
        BrapiCall *post = c.postObservations({observation("100001", "12.500", "st/5"), observation("100002", "0.750", "st/6")});
        waitFor(*post);
        QCOMPARE(post->data().size(), 2);
        const QString first = post->data().at(0).toObject().value("observationDbId").toString();
        QVERIFY(!first.isEmpty());
        waitFor(*c.postObservations({observation("100001", "12.500", "st/5")}));
        QCOMPARE(m_server->observations().size(), 3);

        BrapiCall *lookUp = c.observationsByReference(QStringLiteral("st/5"));
        waitFor(*lookUp);
        QCOMPARE(lookUp->data().size(), 2);
        BrapiCall *none = c.observationsByReference(QStringLiteral("st/404"));
        waitFor(*none);
        QCOMPARE(none->data().size(), 0);

        BrapiCall *remove = c.deleteObservations({first});
        waitFor(*remove);
        QCOMPARE(remove->result().value("observationDbIds").toArray(), QJsonArray{first});
        QCOMPARE(m_server->observations().size(), 2);

        BrapiCall *variables = c.variables(QStringLiteral("1001"));
        waitFor(*variables);
        QCOMPARE(variables->data().size(), 2);
        BrapiCall *studies = c.studies();
        waitFor(*studies);
        QCOMPARE(studies->data().first().toObject().value("studyDbId").toString(), "1001");
        QCOMPARE(m_server->violations(), QStringList());
    }

    // mirant-batch --brapi: the study's 2,500 plots become 2,500 labels, each barcode a name exactly as the server has it.
    void labelsFromTheStudy()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("labels.zpl");
        QProcess batch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("BRAPI_TOKEN", token);
        batch.setProcessEnvironment(env);
        batch.start(MIRANT_BATCH, {"--stock", "Avery L7160", "--format", "zpl", "--out", out, "--brapi",
                                   m_server->baseUrl(), "--study", "1001"});
        QVERIFY(batch.waitForFinished(120000));
        QCOMPARE(batch.readAllStandardError(), QByteArray());
        QCOMPARE(batch.exitCode(), 0);
        QVERIFY(batch.readAllStandardOutput().startsWith("2500 labels"));
        QFile zpl(out);
        QVERIFY(zpl.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(zpl.readAll());
        QSet<QString> codes;
        QRegularExpressionMatchIterator it = QRegularExpression("\\^FDMA,([^^]*)\\^FS").globalMatch(text);
        while (it.hasNext())
            codes.insert(it.next().captured(1));
        QCOMPARE(codes.size(), 2500);
        for (int i = 1; i <= 2500; ++i)
            QVERIFY(codes.contains(QStringLiteral("BT24-Plot-%1").arg(i, 4, 10, QLatin1Char('0'))));
        QCOMPARE(m_server->violations(), QStringList());

        // Without the token the server refuses, and the message says what to do.
        batch.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        batch.start(MIRANT_BATCH, {"--stock", "Avery L7160", "--format", "zpl", "--out", out, "--brapi",
                                   m_server->directUrl(), "--study", "1001"});
        QVERIFY(batch.waitForFinished(120000));
        QCOMPARE(batch.exitCode(), 1);
        QVERIFY(batch.readAllStandardError().contains("refused the token"));
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("wrongToken");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        QTest::addColumn<int>("stored");

        using K = BrapiError::Kind;
        QTest::newRow("a token the server refuses") << "" << "units" << "expired" << int(K::Token) << "refused the token" << 0;
        QTest::newRow("401 on a post") << "401" << "post" << "" << int(K::Token) << "Check the token" << 0;
        QTest::newRow("500 after the server stored the chunk") << "500-after-store" << "post" << "" << int(K::ServerFault)
                                                               << "failed (HTTP 500" << 1;
        QTest::newRow("connection dropped after storing") << "drop-after-store" << "post" << "" << int(K::Dropped)
                                                          << "closed the connection" << 1;
        QTest::newRow("dropped on the second page") << "drop" << "units" << "" << int(K::Dropped) << "closed the connection" << 0;
        QTest::newRow("no answer in time") << "timeout" << "lookup" << "" << int(K::Timeout) << "did not answer within 2 seconds" << 0;
        QTest::newRow("a reply that is not JSON") << "not-json" << "studies" << "" << int(K::NotBrapi) << "not as a BrAPI server" << 0;
    }

    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(QString, call);
        QFETCH(QString, wrongToken);
        QFETCH(int, kind);
        QFETCH(QString, says);
        QFETCH(int, stored);

        // Qt sends a request again, up to three times, when the connection drops before the answer: a POST too.
        const bool dropped = fault.startsWith("drop");
        // Faults Prism would turn into its own replies go to the server directly.
        const bool direct = fault == "drop" || fault == "drop-after-store" || fault == "not-json" || fault == "timeout";
        BrapiServer server(direct ? m_server->directUrl() : m_server->baseUrl(), wrongToken.isEmpty() ? token : wrongToken);
        server.setTimeoutMs(2000);
        BrapiClient c(server);
        const QString path = call == "units" ? "/observationunits" : call == "studies" ? "/studies" : "/observations";
        if (!fault.isEmpty())
            m_server->fault(fault, call == "post" ? "POST" : "GET", path, dropped ? 4 : 1, fault == "drop" ? 1 : 0);
        BrapiCall *made = call == "units"    ? c.observationUnits("1001")
                          : call == "post"   ? c.postObservations({observation("100001", "12.500", "st/9")})
                          : call == "lookup" ? c.observationsByReference("st/9")
                                             : c.studies();
        QTRY_VERIFY_WITH_TIMEOUT(made->isFinished(), 20000);
        QVERIFY(made->fault());
        QCOMPARE(int(made->fault()->kind()), kind);
        const QString message = made->fault()->message();
        QVERIFY2(message.contains(says), qPrintable(message));
        QVERIFY2(message.contains(QUrl(server.base()).host()), qPrintable(message));
        QVERIFY2(!message.contains(token) && !message.contains("expired"), qPrintable(message));
        // Each resend of a dropped POST is stored again: the sender looks them up and keeps one.
        if (dropped && stored)
            QVERIFY(m_server->observations().size() > 1);
        else
            QCOMPARE(m_server->observations().size(), stored);
        m_server->violations();
    }

    void unreachable()
    {
        BrapiClient c(BrapiServer(QStringLiteral("http://127.0.0.1:1/brapi/v2"), token));
        BrapiCall *call = c.studies();
        QTRY_VERIFY_WITH_TIMEOUT(call->isFinished(), 10000);
        QCOMPARE(int(call->fault()->kind()), int(BrapiError::Kind::NoConnection));
        QVERIFY2(call->fault()->message().contains("refused the connection"), qPrintable(call->fault()->message()));
    }

    // A certificate this computer does not trust fails the call; nothing reaches the server.
    void untrustedCertificate()
    {
        QTemporaryDir dir;
        const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
        const int made = QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                                       "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", cert});
        if (made != 0)
            QFAIL("openssl is missing (Debian package openssl)");
        BrapiTestServer::Options options;
        options.tlsCertificate = cert;
        options.tlsKey = key;
        BrapiTestServer tls(options);
        QVERIFY2(tls.error().isEmpty(), qPrintable(tls.error()));
        BrapiClient c(BrapiServer(tls.directUrl(), token));
        BrapiCall *call = c.postObservations({observation("100001", "12.500", "st/9")});
        QTRY_VERIFY_WITH_TIMEOUT(call->isFinished(), 20000);
        QVERIFY(call->fault());
        QCOMPARE(int(call->fault()->kind()), int(BrapiError::Kind::Certificate));
        QVERIFY2(call->fault()->message().contains("certificate of the server 127.0.0.1"), qPrintable(call->fault()->message()));
        QCOMPARE(tls.observations().size(), 0);
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("refused");
        QTest::newRow("https anywhere") << "https://db.example.org/brapi/v2/" << "";
        QTest::newRow("plain http on this computer") << "http://127.0.0.1:8080/brapi/v2" << "";
        QTest::newRow("plain http to localhost") << "http://localhost/brapi/v2" << "";
        QTest::newRow("plain http to another computer") << "http://db.example.org/brapi/v2" << "unencrypted";
        QTest::newRow("no address") << "db.example.org" << "no address of a BrAPI server";
        QTest::newRow("a password in it") << "https://me:secret@db.example.org/brapi/v2" << "without them";
    }

    void addresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, refused);
        try {
            const BrapiServer server(url, token);
            QVERIFY2(refused.isEmpty(), "taken");
            QVERIFY(!server.base().path().endsWith('/'));
            QCOMPARE(server.url("/studies").path(), server.base().path() + "/studies");
        } catch (const AppError &e) {
            QVERIFY2(!refused.isEmpty() && e.message().contains(refused), qPrintable(e.message()));
            QVERIFY(!e.message().contains("secret"));
        }
    }
};

QTEST_GUILESS_MAIN(TestBrapiClient)
#include "tst_brapi_client.moc"
