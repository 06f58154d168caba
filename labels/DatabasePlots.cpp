/*
 * Adds a menu entry that pulls a study's plot layout from a BrAPI server and hands the saved file
 * on through pulled. ask shows the study dialog, stores the URL and study in settings, creates the
 * client and the StudyLayoutPull, and shows a non-modal progress dialog. While m_pull is set, ask
 * returns at once and the entry is disabled. The pull's finished signal reaches read through the
 * event loop; read takes the pull, calls stop to release everything else, then rethrows the pull's
 * fault or writes its CSV into the temporary directory. Cancel calls stop directly, dropping the
 * pull unread.
 */
#include "DatabasePlots.h"

#include "AppError.h"
#include "BrapiClient.h"
#include "DatabaseStudyDialog.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "LineList.h"
#include "MirantSettings.h"
#include "StudyLayoutPull.h"

#include <QAction>
#include <QMenu>
#include <QProgressDialog>

namespace mirant {

DatabasePlots::DatabasePlots(QMenu &menu, QWidget &window) : QObject(&window), m_window(window)
{
    m_entry = menu.addAction(QStringLiteral("-> Plots from the database..."));
    m_entry->setObjectName(QStringLiteral("DatabasePlots1"));
    connect(m_entry, &QAction::triggered, this, &DatabasePlots::ask);
}

DatabasePlots::~DatabasePlots() = default;

void DatabasePlots::ask()
{
    // A second trigger while a pull is running is ignored.
    if (m_pull)
        return;
    guarded([&] {
        MirantSettings kept;
        DatabaseStudyDialog dialog(kept.value(QStringLiteral("database/url")).toString(),
                                   kept.value(QStringLiteral("database/study")).toString(), &m_window);
        if (!Dialogs::current().accepted(dialog))
            return;
        // The environment variable wins over the stored token; the settings are read only when it
        // is empty.
        QString token = qEnvironmentVariable("BRAPI_TOKEN");
        if (token.isEmpty())
            token = kept.value(QStringLiteral("database/token")).toString();
        m_client = std::make_unique<BrapiClient>(BrapiServer(dialog.url(), token));
        m_study = dialog.study();
        kept.setValue(QStringLiteral("database/url"), dialog.url());
        kept.setValue(QStringLiteral("database/study"), m_study);
        // The pull is given *m_client, so the client has to outlive it; stop therefore resets the
        // pull before the client.
        m_pull = std::make_unique<StudyLayoutPull>(*m_client, m_study);
        m_progress = new QProgressDialog(QStringLiteral("Reading the plots of study %1 on %2...")
                                             .arg(m_study, m_client->server().name()),
                                         QStringLiteral("Cancel"), 0, 0, &m_window);
        m_progress->setObjectName(QStringLiteral("DatabaseProgress"));
        // Not modal: a modal one would run the event loop inside each page's progress.
        m_progress->setWindowModality(Qt::NonModal);
        m_progress->setMinimumDuration(0);
        connect(m_progress, &QProgressDialog::canceled, this, &DatabasePlots::stop);
        connect(m_pull.get(), &StudyLayoutPull::progress, m_progress, [this](qint64 received, qint64 total) {
            // QProgressDialog takes int, so the total is capped at INT_MAX. The received count is
            // capped at the total so the value never passes the maximum.
            m_progress->setMaximum(int(std::min<qint64>(total, INT_MAX)));
            m_progress->setValue(int(std::min(received, total)));
        });
        // The box comes after the pull has let go of the network: the call is deleted on the loop.
        connect(m_pull.get(), &StudyLayoutPull::finished, this, &DatabasePlots::read, Qt::QueuedConnection);
        m_entry->setEnabled(false);
        m_progress->show();
        m_pull->start();
    });
}

void DatabasePlots::stop()
{
    m_pull.reset();
    m_client.reset();
    m_entry->setEnabled(true);
    if (m_progress) {
        // deleteLater, because stop can run from this dialog's own canceled signal.
        m_progress->deleteLater();
        m_progress = nullptr;
    }
}

void DatabasePlots::read()
{
    // Moving the pull out first keeps it alive, so its fault and CSV can still be read after
    // stop() resets m_pull and the client.
    const std::unique_ptr<StudyLayoutPull> pull = std::move(m_pull);
    stop();
    guarded([&] {
        if (pull->fault())
            throw *pull->fault();
        // An invalid QTemporaryDir means the directory could not be created; its errorString says
        // why.
        if (!m_files.isValid())
            throw AppError::cannotCreate(m_files.path(), m_files.errorString());
        const QString file = m_files.filePath(StudyLayoutPull::fileName(m_study));
        LineList::saveBytes(file, pull->csv());
        emit pulled(file);
    });
}

} // namespace mirant
