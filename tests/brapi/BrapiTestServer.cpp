/*
 * Runs the tests' BrAPI server as a python3 child process and, unless the proxy is off or TLS is
 * on, a Prism proxy in front of it. The constructor starts the server, reads its port from the
 * first line it prints, then starts Prism against directUrl() and waits until it logs that it is
 * listening; any failure stops there and is kept for error(), which callers check before use.
 * control() talks to the server's own port with a blocking request, and violations() reads Prism's
 * log from where the last call stopped.
 */
#include "BrapiTestServer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTimer>

namespace {

// Listening on port 0 lets the system pick a free port; the probe closes when it returns, leaving
// that port for Prism.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Waits on the event loop (never a sleep) until the condition holds or the time is up.
template <typename Condition>
bool waitUntil(Condition condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Each pass runs a nested event loop for 50 ms so signals still arrive, such as Prism's
        // output being appended to m_prismLog.
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace

BrapiTestServer::BrapiTestServer(const Options &options)
{
    m_server = std::make_unique<QProcess>();
    // The server's errors go straight to the test's own error output, leaving its standard output
    // for the port line.
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->start(QStringLiteral("python3"),
                    QStringList{QStringLiteral(BRAPI_TEST_SERVER), QStringLiteral("--plots"), QString::number(options.plots),
                     QStringLiteral("--study"), options.study, QStringLiteral("--prefix"), options.prefix,
                     QStringLiteral("--token"), options.token,
                     QStringLiteral("--hang-seconds"), QString::number(options.hangSeconds)}
                        + (options.tlsCertificate.isEmpty()
                               ? QStringList()
                               : QStringList{QStringLiteral("--tls"), options.tlsCertificate, options.tlsKey}));
    // Set before directUrl() is first used, which picks https from it.
    m_tls = !options.tlsCertificate.isEmpty();
    if (!m_server->waitForStarted(10000)) {
        m_error = QStringLiteral("python3 does not start: ") + m_server->errorString();
        return;
    }
    // Waits up to 15 s for a line or for the server to end; the second check tells an ended server
    // from one that printed its port.
    if (!waitUntil([&] { return m_server->canReadLine() || m_server->state() != QProcess::Running; }, 15000)
        || !m_server->canReadLine()) {
        m_error = QStringLiteral("the BrAPI test server did not start");
        return;
    }
    // The first line is the port; a line that is no number gives 0.
    m_serverPort = m_server->readLine().trimmed().toInt();
    // Without Prism, m_prism stays null and baseUrl() gives directUrl().
    if (!options.proxy || m_tls)
        return;
    const QString prism = QStringLiteral(PRISM_DIR "/node_modules/.bin/prism");
    if (!QFileInfo::exists(prism)) {
        m_error = QStringLiteral("Prism is missing from " PRISM_DIR ": tests/brapi/install-prism.sh BUILD_DIR "
                                 "installs it (./dev test does), from npm (Debian packages nodejs, npm)");
        return;
    }
    m_prismPort = freePort();
    m_prism = std::make_unique<QProcess>();
    m_prism->setProcessChannelMode(QProcess::MergedChannels);
    // Output and errors are merged and all of it is kept, so a failed start can show its tail and
    // violations() can scan it.
    QObject::connect(m_prism.get(), &QProcess::readyRead, [this] { m_prismLog += m_prism->readAll(); });
    m_prism->start(prism, {QStringLiteral("proxy"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("-p"), QString::number(m_prismPort), QStringLiteral("--errors"),
                           QStringLiteral(BRAPI_OPENAPI_FILE), directUrl()});
    if (!waitUntil([&] { return m_prismLog.contains("Prism is listening") || m_prism->state() == QProcess::NotRunning; },
                   90000)
        || !m_prismLog.contains("Prism is listening")) {
        m_error = QStringLiteral("Prism did not start: ") + QString::fromUtf8(m_prismLog.right(2000));
        return;
    }
    // Start-up output is marked as read, so violations() sees only what requests produce.
    m_logRead = m_prismLog.size();
}

BrapiTestServer::~BrapiTestServer()
{
    // Prism is stopped first, then the server, each killed and given up to 5 s to end.
    for (QProcess *p : {m_prism.get(), m_server.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

QString BrapiTestServer::directUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2/brapi/v2").arg(m_tls ? "https" : "http").arg(m_serverPort);
}

QString BrapiTestServer::baseUrl() const
{
    return m_prism ? QStringLiteral("http://127.0.0.1:%1").arg(m_prismPort) : directUrl();
}

QJsonObject BrapiTestServer::control(const QByteArray &method, const QString &path, const QJsonObject &body) const
{
    // Blocks on a local event loop until the reply ends; a reply that is not a JSON object gives
    // an empty object.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_serverPort).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = network.sendCustomRequest(request, method, QJsonDocument(body).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object();
}

void BrapiTestServer::fault(const QString &name, const QString &method, const QString &path, int times, int skip)
{
    control("POST", QStringLiteral("/control"),
            {{QStringLiteral("fault"), name}, {QStringLiteral("method"), method}, {QStringLiteral("path"), path},
             {QStringLiteral("times"), times}, {QStringLiteral("skip"), skip}});
}

void BrapiTestServer::reset()
{
    control("POST", QStringLiteral("/control/reset"));
}

QJsonArray BrapiTestServer::observations() const
{
    return control("GET", QStringLiteral("/control")).value(QStringLiteral("observations")).toArray();
}

QJsonArray BrapiTestServer::requests() const
{
    return control("GET", QStringLiteral("/control")).value(QStringLiteral("requests")).toArray();
}

QStringList BrapiTestServer::violations()
{
    if (!m_prism)
        return {};
    // What Prism logged up to now, the last reply included.
    waitUntil([] { return false; }, 300);
    // The wait above never ends early, since its condition is always false, so it pumps events for
    // the full 300 ms.
    QStringList flagged;
    // Only the log past m_logRead is scanned and the mark then moves to its end, so each line is
    // flagged at most once.
    const QList<QByteArray> lines = m_prismLog.mid(m_logRead).split('\n');
    m_logRead = m_prismLog.size();
    for (const QByteArray &line : lines) {
        if (line.contains("Violation") || line.contains("✖") || line.contains("UNPROCESSABLE"))
            flagged << QString::fromUtf8(line);
    }
    return flagged;
}
