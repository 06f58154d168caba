/*
 * Drives one BrAPI request over Qt's network stack and turns its reply into data or a BrapiError.
 * start() sends the first page, and each reply lands in replied(). replied() sorts the reply into
 * a timeout, a network fault, an HTTP refusal, an answer that is not BrAPI, or a result; it
 * appends the page's data and, for a paged call, asks for the next page. A single-shot timer,
 * restarted whenever bytes move, aborts a stalled reply, and m_timedOut tells replied() why the
 * reply ended. fail() and succeed() set m_finished before emitting finished(), so a caller
 * checking isFinished() later still sees the outcome.
 */
#include "BrapiCall.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#if QT_CONFIG(ssl)
#include <QSslError>
#endif

namespace {

// What the server said about a refusal, for the message: BrAPI's status messages,
// or a JSON error's title and detail; short, and only when it is text.
QString serverSays(const QByteArray &body)
{
    // A body that is not a JSON object gives an empty object here, so every lookup below finds
    // nothing and the function returns an empty string.
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    QStringList said;
    // BrAPI replies put their messages under metadata.status, an array of objects that each may
    // hold a message.
    for (const QJsonValue status : reply.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("status")).toArray()) {
        const QString text = status.toObject().value(QStringLiteral("message")).toString();
        if (!text.isEmpty())
            said << text;
    }
    // These are common error fields outside BrAPI's envelope; each non-empty one is added after
    // the status messages, in this order.
    for (const char *key : {"title", "detail", "message", "error"}) {
        const QString text = reply.value(QLatin1String(key)).toString();
        if (!text.isEmpty())
            said << text;
    }
    // simplified() folds newlines and runs of spaces so the quote sits on one line; a
    // 400-character text becomes its first 300 characters plus "...".
    QString text = said.join(QStringLiteral("; ")).simplified();
    if (text.size() > 300)
        text = text.left(300) + QStringLiteral("...");
    // The result is ready to append straight after the status part of a message; it is empty when
    // the server said nothing, so the sentence still reads whole.
    return text.isEmpty() ? QString() : QStringLiteral(": \"%1\"").arg(text);
}

} // namespace

BrapiCall::BrapiCall(QNetworkAccessManager &network, const BrapiServer &server, Request request, QObject *parent)
    : QObject(parent), m_network(network), m_server(server), m_request(std::move(request))
{
    // Being single-shot, the timer fires only once a whole interval passes with nothing moving,
    // because every progress signal rearms it.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &BrapiCall::timedOut);
}

BrapiCall::~BrapiCall()
{
    // The reply is disconnected before abort(), because aborting makes the reply finish and would
    // otherwise run replied() on an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void BrapiCall::start()
{
    requestPage();
}

void BrapiCall::requestPage()
{
    // The query is copied for each page, so page and pageSize are added fresh to the caller's
    // query rather than piling up from earlier pages.
    QUrlQuery query = m_request.query;
    if (m_request.paged) {
        // m_page starts at 0, matching BrAPI's zero-based page numbers.
        query.addQueryItem(QStringLiteral("page"), QString::number(m_page));
        query.addQueryItem(QStringLiteral("pageSize"), QString::number(pageSize));
    }
    QNetworkRequest request(m_server.url(m_request.path, query));
    request.setRawHeader("Accept", "application/json");
    if (!m_server.token().isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_server.token().toUtf8());
    // The token goes to the server it was given for, never on to another.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Only a call with a body gets a content type; GET calls leave body null.
    if (!m_request.body.isNull())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // These are reset for each page, so a certificate problem, timeout flag or upload count from
    // an earlier page cannot colour this one.
    m_certificateProblem.clear();
    m_timedOut = false;
    m_wholeUploads = 0;
    // Using sendCustomRequest lets GET and POST take the same path, with the verb taken from the
    // request.
    m_reply = m_network.sendCustomRequest(request, m_request.method, m_request.body);
    connect(m_reply, &QNetworkReply::finished, this, &BrapiCall::replied);
#if QT_CONFIG(ssl)
    // Certificates are checked and their errors never ignored: the reply fails, and says why.
    connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errors) {
        QStringList reasons;
        for (const QSslError &e : errors)
            reasons << e.errorString();
        // networkFault() reports these reasons in preference to Qt's generic error text.
        m_certificateProblem = reasons.join(QStringLiteral("; "));
    });
#endif
    // The timeout counts from the last byte that moved.
    auto moved = [this] { m_timer.start(); };
    // Qt sends a request again when the connection drops before the answer, a POST
    // too: the body going out whole twice tells it, so the caller can check what was kept.
    connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        // Upload progress rearms the timer as well. Only a request with a body reports a positive
        // total, so only such requests count whole uploads.
        m_timer.start();
        if (total > 0 && sent == total)
            ++m_wholeUploads;
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, moved);
    // The first start sets the server's interval; the argument-less start() calls above then reuse
    // that same interval.
    m_timer.start(m_server.timeoutMs());
}

void BrapiCall::timedOut()
{
    // The flag must be set before abort(), since aborting finishes the reply and replied() reads
    // the flag to report a timeout instead of a cancelled operation.
    m_timedOut = true;
    if (m_reply)
        m_reply->abort();
}

void BrapiCall::replied()
{
    // m_reply is cleared first, so the destructor and timedOut() no longer touch this reply;
    // deleteLater keeps it readable until control returns to the event loop.
    m_timer.stop();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    // The status is 0 when no HTTP answer arrived, for example on a refused connection, a failed
    // handshake or an abort.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply is closed: nothing to read.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    QString message;
    // The timeout is checked first, because the aborted reply also carries a Qt error and would
    // otherwise be reported as a network fault.
    if (m_timedOut) {
        fail(BrapiError::Kind::Timeout,
             QStringLiteral("The server %1 did not answer within %2 seconds (%3). Check the connection and try "
                            "again later")
                 .arg(m_server.name()).arg(m_server.timeoutMs() / 1000).arg(m_request.what));
        return;
    }
    // When a real status outside 2xx came back, the server's answer is reported; otherwise the
    // connection's failure is.
    if (status == 0 || reply->error() != QNetworkReply::NoError) {
        if (status > 0 && (status < 200 || status >= 300)) {
            const BrapiError::Kind kind = httpFault(status, body, message);
            fail(kind, message);
        } else {
            const BrapiError::Kind kind = networkFault(*reply, message);
            fail(kind, message);
        }
        return;
    }
    // This catches a status outside 2xx that Qt did not mark as an error.
    if (status < 200 || status >= 300) {
        const BrapiError::Kind kind = httpFault(status, body, message);
        fail(kind, message);
        return;
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    const QJsonObject top = document.object();
    const QJsonValue result = top.value(QStringLiteral("result"));
    const QJsonValue data = result.toObject().value(QStringLiteral("data"));
    // Every BrAPI answer wraps its payload in a result object. List and paged calls also need
    // result.data to be an array, since their items are read from it.
    if (parseError.error != QJsonParseError::NoError || !document.isObject() || !result.isObject()
        || ((m_request.paged || m_request.list) && !data.isArray())) {
        fail(BrapiError::Kind::NotBrapi,
             QStringLiteral("The server %1 answered, but not as a BrAPI server does (%2: %3). Check the base URL: it "
                            "should end in the server's BrAPI path, for example /brapi/v2")
                 .arg(m_server.name(), m_request.what,
                      parseError.error != QJsonParseError::NoError ? QStringLiteral("the reply is not JSON")
                                                                   : QStringLiteral("no BrAPI result in the reply")));
        return;
    }
    // result() ends up holding the last page's result object, while data items accumulate across
    // all pages.
    m_result = result.toObject();
    const QJsonArray page = data.toArray();
    for (const QJsonValue item : page)
        m_data.append(item);
    if (!m_request.paged) {
        succeed();
        return;
    }
    const QJsonObject pagination = top.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("pagination")).toObject();
    // When a page leaves totalCount out, the count from the previous page is kept.
    m_total = pagination.value(QStringLiteral("totalCount")).toInteger(m_total);
    qint64 pages = pagination.value(QStringLiteral("totalPages")).toInteger(-1);
    // Without totalPages the count is derived: a totalCount of 2500 with pageSize 1000 gives
    // (2500+999)/1000 = 3 pages, and no count at all means one page.
    if (pages < 0)
        pages = m_total > 0 ? (m_total + pageSize - 1) / pageSize : 1;
    emit progress(m_data.size(), m_total);
    // An empty page ends the list whatever the totals say, so a server that miscounts cannot keep us asking.
    if (m_page + 1 >= pages || page.isEmpty()) {
        succeed();
        return;
    }
    // With 3 pages, pages 0, 1 and 2 are requested; after page 2, m_page+1 equals 3 and the call
    // succeeds.
    ++m_page;
    requestPage();
}

// Maps an HTTP status to a kind and a message the user can act on. Only 5xx and other refusals
// quote the server, because 401/403 and 404 carry fixed advice.
BrapiError::Kind BrapiCall::httpFault(int status, const QByteArray &body, QString &message) const
{
    const QString server = m_server.name();
    if (status == 401 || status == 403) {
        message = QStringLiteral("The server %1 refused the token (HTTP %2, %3). Check the token: set it in the "
                                 "database settings or in BRAPI_TOKEN, as the database gave it")
                      .arg(server).arg(status).arg(m_request.what);
        return BrapiError::Kind::Token;
    }
    if (status == 404) {
        // The request's own notFound text takes precedence, so a 404 for an unknown study does not
        // blame the base URL.
        message = !m_request.notFound.isEmpty()
                      ? m_request.notFound
                      : QStringLiteral("The server %1 has no %2 (HTTP 404 at %3). Check the base URL: it should end "
                                       "in the server's BrAPI path, for example /brapi/v2")
                            .arg(server, m_request.what, m_server.url(m_request.path).toString());
        return BrapiError::Kind::NotFound;
    }
    if (status >= 500) {
        message = QStringLiteral("The server %1 failed (HTTP %2, %3)%4. Try again later; if it keeps failing, tell "
                                 "the server's administrator")
                      .arg(server).arg(status).arg(m_request.what, serverSays(body));
        return BrapiError::Kind::ServerFault;
    }
    // Every remaining status lands here as Refused: the other 4xx codes, and any odd status
    // outside 2xx.
    message = QStringLiteral("The server %1 refused the request (HTTP %2, %3)%4. Tell the server's administrator "
                             "what it says")
                  .arg(server).arg(status).arg(m_request.what, serverSays(body));
    return BrapiError::Kind::Refused;
}

BrapiError::Kind BrapiCall::networkFault(const QNetworkReply &reply, QString &message) const
{
    const QString server = m_server.name();
    const QNetworkReply::NetworkError error = reply.error();
    const QString reason = AppError::bareReason(reply.errorString());
    // A certificate problem recorded by the sslErrors handler is reported whatever error code the
    // reply ends with.
    if (!m_certificateProblem.isEmpty() || error == QNetworkReply::SslHandshakeFailedError) {
        message = QStringLiteral("The certificate of the server %1 could not be verified (%2). Nothing was sent. Ask "
                                 "the server's administrator for a certificate this computer trusts")
                      .arg(server, m_certificateProblem.isEmpty() ? reason : m_certificateProblem);
        return BrapiError::Kind::Certificate;
    }
    switch (error) {
    // Dropped is one of the kinds uncertain() treats as possibly acted on by the server.
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        message = QStringLiteral("The server %1 closed the connection before it answered (%2). Try again; what was "
                                 "sent is looked up first").arg(server, m_request.what);
        return BrapiError::Kind::Dropped;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        message = QStringLiteral("The server %1 did not answer in time (%2). Check the connection and try again later")
                      .arg(server, m_request.what);
        return BrapiError::Kind::Timeout;
    case QNetworkReply::ConnectionRefusedError:
        message = QStringLiteral("The server %1 refused the connection. Check the base URL and that the server is "
                                 "running, then try again").arg(server);
        return BrapiError::Kind::NoConnection;
    case QNetworkReply::HostNotFoundError:
        // The host is named on its own here, without the port that name() would add.
        message = QStringLiteral("No server named %1 was found. Check the base URL and the network connection")
                      .arg(m_server.base().host());
        return BrapiError::Kind::NoConnection;
    // Any other error counts as NoConnection, with Qt's reason quoted.
    default:
        message = QStringLiteral("The server %1 could not be reached (%2). Check the network connection and try again")
                      .arg(server, reason);
        return BrapiError::Kind::NoConnection;
    }
}

void BrapiCall::fail(BrapiError::Kind kind, const QString &message)
{
    // The fault is stored before finished() is emitted, so a slot reading fault() already sees it.
    m_fault.emplace(kind, message);
    m_finished = true;
    emit finished();
}

void BrapiCall::succeed()
{
    m_finished = true;
    emit finished();
}
