#pragma once

#include "BrapiCall.h"
#include "BrapiServer.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>

// The BrAPI v2.1 calls a station makes. Each returns a call already started,
// owned by the client until the caller deletes it; wait for its finished().
class BrapiClient : public QObject
{
    Q_OBJECT
public:
    explicit BrapiClient(BrapiServer server, QObject *parent = nullptr);

    const BrapiServer &server() const { return m_server; }

    // GET /studies, every page.
    BrapiCall *studies();
    // GET /observationunits of the study at plot level, every page. A server may
    // ignore the level: BrapiPlots keeps the plots of what comes.
    BrapiCall *observationUnits(const QString &studyDbId);
    // GET /variables of the study, every page.
    BrapiCall *variables(const QString &studyDbId);
    // POST /observations: the result's data holds what the server made, in order.
    BrapiCall *postObservations(const QJsonArray &observations);
    // GET /observations carrying the external reference, every page.
    BrapiCall *observationsByReference(const QString &referenceId);
    // POST /delete/observations: the result names what went.
    BrapiCall *deleteObservations(const QStringList &observationDbIds);

private:
    BrapiCall *start(BrapiCall::Request request);

    BrapiServer m_server;
    QNetworkAccessManager m_network;
};
