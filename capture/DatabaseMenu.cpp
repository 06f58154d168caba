/*
 * Adds the database actions to the window's File menu and runs them without blocking. getPlots
 * reads the server's studies, studiesRead lets the user pick one and starts its plot download, and
 * downloaded picks the variable and installs the saved layout. send starts an ObservationSender,
 * and sent reports its summary. The pending work sits in m_studies, m_download or m_sender, and
 * busy() refuses any new start while one of them is set. Each finishing handler clears its member
 * before a dialog opens.
 */
#include "DatabaseMenu.h"

#include "AppError.h"
#include "BrapiClient.h"
#include "DatabaseChoiceDialog.h"
#include "DatabaseSettings.h"
#include "Dialogs.h"
#include "LayoutMappings.h"
#include "ObservationSender.h"
#include "Registers.h"
#include "StationId.h"
#include "StudyPlotsDownload.h"
#include "TarvelSettings.h"
#include "TrialPlots.h"
#include "WeighingSession.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>

#include <climits>
#include <utility>

DatabaseMenu::DatabaseMenu(QMainWindow &window, QMenu &fileMenu, QAction *before, Registers &registers,
                           WeighingSession &session)
    : QObject(&window), m_window(window), m_registers(registers), m_session(session)
{
    m_getPlots = new QAction(QStringLiteral("Get plots from the database..."), &fileMenu);
    m_getPlots->setObjectName(QStringLiteral("GetPlots1"));
    // Both entries go into the File menu ahead of `before`, in this order.
    fileMenu.insertAction(before, m_getPlots);
    connect(m_getPlots, &QAction::triggered, this, &DatabaseMenu::getPlots);

    auto *menu = new QMenu(QStringLiteral("Database..."), &fileMenu);
    menu->setObjectName(QStringLiteral("Database1"));
    // The submenu and the action that holds it in the File menu share the object name.
    fileMenu.insertMenu(before, menu)->setObjectName(QStringLiteral("Database1"));
    m_send = menu->addAction(QStringLiteral("Send weights to the database"));
    m_send->setObjectName(QStringLiteral("SendWeights1"));
    m_send->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    // The shortcut works wherever the focus is in the window.
    window.addAction(m_send);
    connect(m_send, &QAction::triggered, this, &DatabaseMenu::send);

    // Parented to the status bar and hidden until a step reports a known total.
    m_progress = new QProgressBar(window.statusBar());
    m_progress->setObjectName(QStringLiteral("DatabaseProgress"));
    m_progress->setFixedWidth(120);
    m_progress->hide();
    window.statusBar()->addPermanentWidget(m_progress);

    // Enter refuses a balance unit the chosen variable cannot take, from the first weighing on.
    m_session.setDatabaseUnit(rememberedDatabase().unit);
}

DatabaseMenu::~DatabaseMenu() = default;

bool DatabaseMenu::busy() const
{
    // True while any of the three pieces of work is pending; the finishing handlers clear them.
    return m_studies || m_download || m_sender;
}

void DatabaseMenu::setBusy(bool busy)
{
    // Both actions are disabled together, so a study read, download or send never overlaps
    // another.
    m_getPlots->setEnabled(!busy);
    m_send->setEnabled(!busy);
    if (!busy) {
        m_progress->hide();
        m_window.statusBar()->clearMessage();
    }
}

void DatabaseMenu::showProgress(const QString &what, qint64 done, qint64 total)
{
    // With total 0 only the text shows, e.g. "Reading the studies on X"; with 30 of 200 the
    // message reads "what: 30 of 200" and the bar stands at 30 of 200.
    m_window.statusBar()->showMessage(total > 0 ? QStringLiteral("%1: %2 of %3").arg(what).arg(done).arg(total) : what);
    m_progress->setVisible(total > 0);
    if (total > 0) {
        // Clamped because the bar takes int; done is clamped to total so the bar never overflows.
        m_progress->setRange(0, int(std::min<qint64>(total, INT_MAX)));
        m_progress->setValue(int(std::min(done, total)));
    }
}

QString DatabaseMenu::folder() const
{
    // The folder of the registers' save file, where the downloaded layout is written and the
    // station id is looked up.
    return QFileInfo(m_registers.memory.savePath()).absolutePath();
}

void DatabaseMenu::getPlots()
{
    if (busy())
        return;
    try {
        DatabaseSettings settings = rememberedDatabase();
        // The URL is asked only when none is remembered; it is saved only after a download
        // succeeds, by way of m_url.
        if (settings.url.isEmpty()) {
            QInputDialog dialog(&m_window);
            dialog.setObjectName(QStringLiteral("DatabaseUrlDialog"));
            dialog.setWindowTitle(QStringLiteral("Breeding database"));
            dialog.setLabelText(QStringLiteral("The server's BrAPI base URL (for example https://host/brapi/v2).\n"
                                               "The token is given in tarvel's settings or in BRAPI_TOKEN:"));
            if (!Dialogs::current().accepted(dialog) || dialog.textValue().trimmed().isEmpty())
                return;
            settings.url = dialog.textValue().trimmed();
        }
        // Replaces any earlier client; an AppError from building it ends here with a message and
        // nothing busy.
        m_client = std::make_unique<BrapiClient>(BrapiServer(settings.url, settings.token));
        m_url = settings.url;
    } catch (const AppError &e) {
        Dialogs::current().error(e.message());
        return;
    }
    setBusy(true);
    showProgress(QStringLiteral("Reading the studies on %1").arg(m_client->server().name()), 0, 0);
    // A bare pointer, released with deleteLater in studiesRead.
    m_studies = m_client->studies();
    // The box comes after the call has let go of the network: the call is deleted on the loop.
    connect(m_studies, &BrapiCall::finished, this, &DatabaseMenu::studiesRead, Qt::QueuedConnection);
}

void DatabaseMenu::studiesRead()
{
    // Clearing m_studies first makes busy() false, so setBusy re-enables the actions before any
    // dialog.
    BrapiCall *call = std::exchange(m_studies, nullptr);
    // deleteLater keeps the call readable for the rest of this handler.
    call->deleteLater();
    setBusy(false);
    if (call->fault()) {
        Dialogs::current().error(call->fault()->message() + QStringLiteral("\nThe trial layout was not changed."));
        return;
    }
    const QList<StudyChoice> studies = StudyChoice::of(call->data());
    if (studies.isEmpty()) {
        Dialogs::current().error(QStringLiteral("The server %1 lists no studies. The trial layout was not changed; check "
                                                "the base URL and that the token may read the study")
                                     .arg(m_client->server().name()));
        return;
    }
    QStringList entries;
    int current = 0;
    const QString remembered = rememberedDatabase().study;
    // The remembered study is preselected by its dbId; if it is not listed, the first entry is.
    for (const StudyChoice &study : studies) {
        if (study.dbId == remembered)
            current = int(entries.size());
        entries << study.label();
    }
    DatabaseChoiceDialog dialog(QStringLiteral("StudyChoiceDialog"), QStringLiteral("Get plots from the database"),
                                QStringLiteral("The study whose plots are weighed, on %1:").arg(m_client->server().name()),
                                entries, current, &m_window);
    // A cancel leaves the layout as it was.
    if (!Dialogs::current().accepted(dialog) || dialog.chosen() < 0)
        return;
    const StudyChoice study = studies[dialog.chosen()];
    m_download = std::make_unique<StudyPlotsDownload>(*m_client, study);
    setBusy(true);
    const QString what = QStringLiteral("Reading the plots of study %1").arg(study.label());
    showProgress(what, 0, 0);
    connect(m_download.get(), &StudyPlotsDownload::progress, this,
            [this, what](qint64 received, qint64 total) { showProgress(what, received, total); });
    connect(m_download.get(), &StudyPlotsDownload::finished, this, &DatabaseMenu::downloaded, Qt::QueuedConnection);
    m_download->start();
}

void DatabaseMenu::downloaded()
{
    // Moved into a local, so the download is destroyed on every way out, including a cancel, which
    // saves no file.
    const std::unique_ptr<StudyPlotsDownload> download = std::move(m_download);
    setBusy(false);
    try {
        // Rethrown so its message reaches the catch below with the "not changed" note.
        if (download->fault())
            throw *download->fault();
        DatabaseSettings settings = rememberedDatabase();
        QStringList entries;
        int current = 0;
        // The remembered variable is preselected by its dbId, otherwise the first.
        for (const VariableChoice &variable : download->variables()) {
            if (variable.dbId == settings.variable)
                current = int(entries.size());
            entries << variable.label();
        }
        DatabaseChoiceDialog dialog(QStringLiteral("VariableChoiceDialog"), QStringLiteral("Get plots from the database"),
                                    QStringLiteral("%1 plots read. The variable the weights are sent as:")
                                        .arg(download->plotCount()),
                                    entries, current, &m_window);
        if (!Dialogs::current().accepted(dialog) || dialog.chosen() < 0)
            return;
        const VariableChoice variable = download->variables()[dialog.chosen()];
        // Read back as any layout file is, so this run and the next start weigh against the same plots.
        const QString file = download->save(folder());
        TrialLayout layout = LayoutReader::read(file);
        // The proposed mapping is used as it is, with no mapping dialog as LoadLayout1Click shows.
        const ColumnMapping mapping = LayoutMappings::proposed(layout, file).mapping;
        auto plots = std::make_unique<TrialPlots>(file, std::move(layout), mapping);
        plots->setSource(download->source());
        m_session.useLayout(std::move(plots));
        // Remembered with its source, so the next start reads the same file again.
        rememberLayoutFile(file, download->source());
        // The settings are written only once the layout is in use; the URL is the one getPlots
        // used.
        settings.url = m_url;
        settings.study = download->study().dbId;
        settings.variable = variable.dbId;
        settings.unit = variable.unit;
        rememberDatabase(settings);
        m_session.setDatabaseUnit(variable.unit);
        m_window.statusBar()->showMessage(QStringLiteral("%1 plots of %2, weights as %3")
                                              .arg(download->plotCount())
                                              .arg(download->source(), variable.label()));
    } catch (const AppError &e) {
        Dialogs::current().error(e.message() + QStringLiteral("\nThe trial layout was not changed."));
    }
}

void DatabaseMenu::send()
{
    if (busy())
        return;
    try {
        const DatabaseSettings settings = rememberedDatabase();
        // Sending needs a URL, a study and a variable, all set by an earlier Get plots.
        if (settings.url.isEmpty() || settings.study.isEmpty() || settings.variable.isEmpty()) {
            Dialogs::current().error(databaseNotSetUp());
            return;
        }
        m_client = std::make_unique<BrapiClient>(BrapiServer(settings.url, settings.token));
        // The station id comes from the registers' folder.
        const QString stationId = StationId::inFolder(folder());
        m_sender = std::make_unique<ObservationSender>(m_registers, stationId, *m_client, settings.study, settings.variable);
    } catch (const AppError &e) {
        Dialogs::current().error(e.message());
        return;
    }
    setBusy(true);
    connect(m_sender.get(), &ObservationSender::progress, this, &DatabaseMenu::showProgress);
    // The box comes after the run has let go of the network: the call is deleted on the loop.
    connect(m_sender.get(), &ObservationSender::finished, this, &DatabaseMenu::sent, Qt::QueuedConnection);
    m_sender->start();
}

void DatabaseMenu::sent()
{
    // Moved into a local, so the sender is destroyed when this handler returns, after its summary
    // is read.
    const std::unique_ptr<ObservationSender> sender = std::move(m_sender);
    setBusy(false);
    // Emitted before any box, so listeners can refresh while the dialog is open.
    emit sendEnded();
    QString text = sender->summary().line() + u'.';
    if (sender->summary().deleted > 0)
        text += QStringLiteral(" %1 deleted from the server.").arg(sender->summary().deleted);
    if (!sender->summary().complete())
        text += u'\n' + sender->leftOutText();
    // A fault shows its message ahead of the summary; an incomplete run is still an error; only a
    // complete run gives an information box.
    if (sender->fault())
        Dialogs::current().error(sender->fault()->message() + QStringLiteral("\n") + text);
    else if (!sender->summary().complete())
        Dialogs::current().error(text);
    else
        Dialogs::current().information(text);
}
