#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// The tests' BrAPI server (brapi_test_server.py, state in memory) and, in front
// of it, Prism checking every request and reply against the vendored
// BrAPI 2.1 OpenAPI file. Programs get baseUrl(); the test reads and steers the server
// directly. A missing tool fails the start, never skips it.
class BrapiTestServer
{
public:
    struct Options
    {
        int plots = 2500;
        QString study = QStringLiteral("1001");
        // The plots' names: PREFIX-Plot-0001 ...
        QString prefix = QStringLiteral("BT24");
        QString token = QStringLiteral("test-token");
        bool proxy = true;
        double hangSeconds = 40;
        // HTTPS with this certificate and key (no proxy then).
        QString tlsCertificate, tlsKey;
    };

    explicit BrapiTestServer(const Options &options);
    ~BrapiTestServer();
    BrapiTestServer(const BrapiTestServer &) = delete;
    BrapiTestServer &operator=(const BrapiTestServer &) = delete;

    // Empty when all started; else why not.
    const QString &error() const { return m_error; }
    // What programs are given: the proxy's address, or the server's own without it.
    QString baseUrl() const;
    QString directUrl() const;

    // After `skip` requests of that method and path, the next `times` meet the fault
    // (401, 500-after-store, drop, drop-after-store, timeout, not-json, hang-after-store).
    void fault(const QString &name, const QString &method, const QString &path, int times = 1, int skip = 0);
    void reset();
    QJsonArray observations() const;
    QJsonArray requests() const;

    // Lines of the proxy's log since the last call that flag a request or a reply.
    QStringList violations();

private:
    QJsonObject control(const QByteArray &method, const QString &path, const QJsonObject &body = {}) const;

    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_prism;
    int m_serverPort = 0;
    bool m_tls = false;
    int m_prismPort = 0;
    QByteArray m_prismLog;
    qsizetype m_logRead = 0;
    QString m_error;
};
