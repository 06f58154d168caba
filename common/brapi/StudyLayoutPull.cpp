/*
 * Fetches a study's observation units through one paged BrapiCall, keeps the plot-level units and
 * turns them into layout CSV. A failed call or a study without plots ends as a fault instead. Call
 * start() once; read() runs when the call's finished() arrives and then emits the pull's own
 * finished().
 */
#include "StudyLayoutPull.h"

#include "BrapiClient.h"
#include "BrapiPlots.h"

#include <QRegularExpression>

StudyLayoutPull::StudyLayoutPull(BrapiClient &client, const QString &studyDbId, QObject *parent)
    : QObject(parent), m_client(client), m_study(studyDbId)
{
}

StudyLayoutPull::~StudyLayoutPull()
{
    delete m_call;
}

QString StudyLayoutPull::fileName(const QString &studyDbId)
{
    QString id = studyDbId;
    // Every character except letters, digits, dot, underscore and hyphen becomes an underscore, so
    // "a/b 7" gives study-a_b_7.csv.
    id.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return QStringLiteral("study-%1.csv").arg(id);
}

void StudyLayoutPull::start()
{
    m_call = m_client.observationUnits(m_study);
    connect(m_call, &BrapiCall::progress, this, &StudyLayoutPull::progress);
    connect(m_call, &BrapiCall::finished, this, &StudyLayoutPull::read);
}

void StudyLayoutPull::read()
{
    BrapiCall *call = m_call;
    m_call = nullptr;
    // deleteLater keeps the call readable for the rest of this slot.
    call->deleteLater();
    if (call->fault()) {
        m_fault.emplace(*call->fault());
    } else {
        const QList<QJsonObject> plots = BrapiPlots::plotsOf(call->data());
        m_plotCount = plots.size();
        // A study with units but no plot-level units counts as a fault, just as a failed call
        // does.
        if (plots.isEmpty())
            m_fault.emplace(QStringLiteral("The server %1 holds no plots of study \"%2\". Check the study's id")
                                .arg(m_client.server().name(), m_study));
        else
            m_csv = BrapiPlots::layoutCsv(plots);
    }
    m_finished = true;
    emit finished();
}
