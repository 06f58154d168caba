/*
 * Fetches a study's plot layout and then its variables of mass in two chained asynchronous steps:
 * start() runs the layout pull, whose finished signal triggers the variables call, and each step's
 * fault ends the work through finish(). The layout pull's progress is passed on as this object's
 * own signal, and save() writes only the layout's CSV.
 */
#include "StudyPlotsDownload.h"

#include "BrapiClient.h"
#include "LineList.h"

#include <QDir>

StudyPlotsDownload::StudyPlotsDownload(BrapiClient &client, const StudyChoice &study, QObject *parent)
    : QObject(parent), m_client(client), m_study(study), m_layout(client, study.dbId)
{
    connect(&m_layout, &StudyLayoutPull::progress, this, &StudyPlotsDownload::progress);
    connect(&m_layout, &StudyLayoutPull::finished, this, &StudyPlotsDownload::layoutRead);
}

StudyPlotsDownload::~StudyPlotsDownload()
{
    // m_variablesCall is a QPointer, so it is null once the call object is gone; this delete only
    // reaches a call still outstanding when the download goes.
    delete m_variablesCall;
}

void StudyPlotsDownload::start()
{
    m_layout.start();
}

void StudyPlotsDownload::layoutRead()
{
    if (m_layout.fault()) {
        finish(m_layout.fault());
        return;
    }
    m_variablesCall = m_client.variables(m_study.dbId);
    connect(m_variablesCall, &BrapiCall::finished, this, &StudyPlotsDownload::variablesRead);
}

void StudyPlotsDownload::variablesRead()
{
    BrapiCall *call = m_variablesCall;
    // Cleared before deleteLater, so the destructor cannot delete the call a second time; call
    // stays readable until this method returns.
    m_variablesCall = nullptr;
    call->deleteLater();
    if (call->fault()) {
        finish(*call->fault());
        return;
    }
    m_variables = VariableChoice::ofMass(call->data());
    // Only variables of mass are kept, and a study with none ends in a fault rather than in a
    // download whose weights have nowhere to go.
    if (m_variables.isEmpty()) {
        finish(AppError(QStringLiteral("Study %1 on the server %2 has no variable of weight (a scale in kg, g, lb or "
                                       "another unit of mass), so its weights could not be sent. Nothing was changed; "
                                       "ask the database's curator to add the weight's variable to the study")
                            .arg(m_study.label(), m_client.server().name())));
        return;
    }
    finish(std::nullopt);
}

void StudyPlotsDownload::finish(const std::optional<AppError> &fault)
{
    m_fault = fault;
    m_finished = true;
    emit finished();
}

QString StudyPlotsDownload::source() const
{
    return QStringLiteral("study %1 on %2").arg(m_study.label(), m_client.server().name());
}

QString StudyPlotsDownload::save(const QString &folder) const
{
    const QString path = QDir(folder).absoluteFilePath(StudyLayoutPull::fileName(m_study.dbId));
    LineList::saveBytes(path, m_layout.csv());
    return path;
}
