#pragma once

#include "AppError.h"
#include "DatabaseChoices.h"
#include "StudyLayoutPull.h"

#include <QObject>
#include <QPointer>

#include <optional>

class BrapiCall;
class BrapiClient;

// A study's plots and the variables its weights may go to, fetched for a
// station: the layout page by page, then the study's variables of mass. Runs on
// the event loop; finished() comes once. Nothing is written until save().
class StudyPlotsDownload : public QObject
{
    Q_OBJECT
public:
    StudyPlotsDownload(BrapiClient &client, const StudyChoice &study, QObject *parent = nullptr);
    ~StudyPlotsDownload() override;

    void start();
    bool isFinished() const { return m_finished; }
    // A failed call, a study without plots, or one without a variable of mass.
    const std::optional<AppError> &fault() const { return m_fault; }
    const StudyChoice &study() const { return m_study; }
    qsizetype plotCount() const { return m_layout.plotCount(); }
    const QList<VariableChoice> &variables() const { return m_variables; }
    // How the station tells the layout: "study NAME (ID) on HOST".
    QString source() const;
    // Writes the layout file into the folder, replacing an earlier one of the
    // study; returns its path. Throws AppError.
    QString save(const QString &folder) const;

signals:
    // Plots received so far of the total the server announced.
    void progress(qint64 received, qint64 total);
    void finished();

private:
    void layoutRead();
    void variablesRead();
    void finish(const std::optional<AppError> &fault);

    BrapiClient &m_client;
    StudyChoice m_study;
    StudyLayoutPull m_layout;
    QPointer<BrapiCall> m_variablesCall;
    QList<VariableChoice> m_variables;
    std::optional<AppError> m_fault;
    bool m_finished = false;
};
