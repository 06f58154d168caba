#pragma once

#include "BrapiError.h"
#include "BrapiServer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One BrAPI call as the client makes it: a list call goes page by page
// (page/pageSize, metadata.pagination) until the server's last page. Runs on the
// event loop of the thread that made it; finished() comes once, after which
// either data()/result() or fault() holds the outcome.
class BrapiCall : public QObject
{
    Q_OBJECT
public:
    static constexpr int pageSize = 1000;

    struct Request
    {
        QByteArray method = "GET";
        QString path;
        QUrlQuery query;
        QByteArray body; // JSON, for POST
        bool paged = false; // asks page by page, to the last
        bool list = false;  // the result holds data, as every paged call's does
        // What the call is about, for its messages ("the studies", "study 7's plots").
        QString what;
        // The message for a 404, when it means something of the call's own (an unknown study).
        QString notFound;
    };

    BrapiCall(QNetworkAccessManager &network, const BrapiServer &server, Request request, QObject *parent = nullptr);
    ~BrapiCall() override;

    void start();
    bool isFinished() const { return m_finished; }
    // Every page's data, in order (list calls).
    const QJsonArray &data() const { return m_data; }
    // The reply's result object (calls that answer one).
    const QJsonObject &result() const { return m_result; }
    const std::optional<BrapiError> &fault() const { return m_fault; }
    // The request went out more than once (Qt resends after a dropped connection):
    // the server may hold what it carried more than once.
    bool sentMoreThanOnce() const { return m_wholeUploads > 1; }

signals:
    // Items received so far of the total the server announced (0 when it gave none).
    void progress(qint64 received, qint64 total);
    void finished();

private:
    void requestPage();
    void replied();
    void timedOut();
    void fail(BrapiError::Kind kind, const QString &message);
    void succeed();
    BrapiError::Kind httpFault(int status, const QByteArray &body, QString &message) const;
    BrapiError::Kind networkFault(const QNetworkReply &reply, QString &message) const;

    QNetworkAccessManager &m_network;
    BrapiServer m_server;
    Request m_request;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    bool m_timedOut = false;
    int m_wholeUploads = 0;
    QString m_certificateProblem;
    int m_page = 0;
    qint64 m_total = 0;
    QJsonArray m_data;
    QJsonObject m_result;
    std::optional<BrapiError> m_fault;
    bool m_finished = false;
};
