#pragma once

#include "AppError.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class BrapiCall;
class BrapiClient;

// A study's plots pulled from the server as the database's own layout file
// gives them (BrapiPlots::layoutCsv): every page of its observation units, the
// plot-level ones kept. Runs on the event loop, page by page; finished() comes once.
class StudyLayoutPull : public QObject
{
    Q_OBJECT
public:
    StudyLayoutPull(BrapiClient &client, const QString &studyDbId, QObject *parent = nullptr);
    ~StudyLayoutPull() override;

    // The layout file's name for a study: "study-ID.csv", its id made safe for a file name.
    static QString fileName(const QString &studyDbId);

    void start();
    bool isFinished() const { return m_finished; }
    // A failed call, or a study without plots.
    const std::optional<AppError> &fault() const { return m_fault; }
    // The layout file: CSV in UTF-8.
    const QByteArray &csv() const { return m_csv; }
    qsizetype plotCount() const { return m_plotCount; }

signals:
    // Units received so far of the total the server announced, after each page.
    void progress(qint64 received, qint64 total);
    void finished();

private:
    void read();

    BrapiClient &m_client;
    QString m_study;
    QPointer<BrapiCall> m_call;
    QByteArray m_csv;
    qsizetype m_plotCount = 0;
    std::optional<AppError> m_fault;
    bool m_finished = false;
};
