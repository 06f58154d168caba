/*
 * Builds the Request for each BrAPI endpoint a station uses and starts it at once on the client's
 * network manager. Every call is parented to the client, so a call the caller never deletes goes
 * with the client. The study calls carry a notFound message naming the study, so a 404 on them
 * reads as an unknown study rather than a wrong base URL.
 */
#include "BrapiClient.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// This is the 404 message for the calls that filter by study.
QString unknownStudy(const BrapiServer &server, const QString &studyDbId)
{
    return QStringLiteral("The server %1 knows no study \"%2\" (HTTP 404). Check the study: choose it again from the "
                          "server's list, or give its studyDbId").arg(server.name(), studyDbId);
}

} // namespace

BrapiClient::BrapiClient(BrapiServer server, QObject *parent) : QObject(parent), m_server(std::move(server))
{
    // Nothing lingers between runs: no cookies, no cache.
    m_network.setCookieJar(nullptr);
}

BrapiCall *BrapiClient::start(BrapiCall::Request request)
{
    // The call gets the client as its parent; the caller may delete it sooner, once finished() has
    // come.
    auto *call = new BrapiCall(m_network, m_server, std::move(request), this);
    call->start();
    return call;
}

BrapiCall *BrapiClient::studies()
{
    BrapiCall::Request r;
    r.path = QStringLiteral("/studies");
    // Because the call is paged, BrapiCall adds page and pageSize and keeps asking until the last
    // page.
    r.paged = true;
    r.what = QStringLiteral("the list of studies");
    return start(r);
}

BrapiCall *BrapiClient::observationUnits(const QString &studyDbId)
{
    BrapiCall::Request r;
    r.path = QStringLiteral("/observationunits");
    r.query.addQueryItem(QStringLiteral("studyDbId"), studyDbId);
    // Plot level is asked for, but plots are still filtered afterwards, since a server may ignore
    // it.
    r.query.addQueryItem(QStringLiteral("observationUnitLevelName"), QStringLiteral("plot"));
    r.paged = true;
    r.what = QStringLiteral("the plots of study %1").arg(studyDbId);
    r.notFound = unknownStudy(m_server, studyDbId);
    return start(r);
}

BrapiCall *BrapiClient::variables(const QString &studyDbId)
{
    BrapiCall::Request r;
    r.path = QStringLiteral("/variables");
    r.query.addQueryItem(QStringLiteral("studyDbId"), studyDbId);
    r.paged = true;
    r.what = QStringLiteral("the variables of study %1").arg(studyDbId);
    r.notFound = unknownStudy(m_server, studyDbId);
    return start(r);
}

BrapiCall *BrapiClient::postObservations(const QJsonArray &observations)
{
    BrapiCall::Request r;
    r.method = "POST";
    r.path = QStringLiteral("/observations");
    // The body is sent as compact JSON. With list set, result.data must be an array; the call is
    // not paged, so it is a single request.
    r.body = QJsonDocument(observations).toJson(QJsonDocument::Compact);
    r.list = true;
    r.what = QStringLiteral("sending %1 observations").arg(observations.size());
    return start(r);
}

BrapiCall *BrapiClient::observationsByReference(const QString &referenceId)
{
    BrapiCall::Request r;
    r.path = QStringLiteral("/observations");
    // The call is paged, so every observation carrying the reference comes back, however many the
    // server holds.
    r.query.addQueryItem(QStringLiteral("externalReferenceId"), referenceId);
    r.paged = true;
    r.what = QStringLiteral("looking up observation %1").arg(referenceId);
    return start(r);
}

BrapiCall *BrapiClient::deleteObservations(const QStringList &observationDbIds)
{
    BrapiCall::Request r;
    // The call is neither paged nor a list, so a reply needs only a result object to count as
    // BrAPI.
    r.method = "POST";
    r.path = QStringLiteral("/delete/observations");
    QJsonObject search;
    search.insert(QStringLiteral("observationDbIds"), QJsonArray::fromStringList(observationDbIds));
    r.body = QJsonDocument(search).toJson(QJsonDocument::Compact);
    r.what = QStringLiteral("deleting %1 observations").arg(observationDbIds.size());
    return start(r);
}
