#pragma once

#include <QObject>

#include <functional>
#include <memory>

class BrapiCall;
class BrapiClient;
class ObservationSender;
class QAction;
class QMainWindow;
class QMenu;
class QProgressBar;
class Registers;
class StudyPlotsDownload;
class TrialPlots;
class WeighingSession;

// tarvel's window and the breeding database, on the window's event loop (the
// window stays live while the server answers):
// - File > "Get plots from the database...": a study chosen from the server's
//   list becomes the trial layout (written beside the registers as the
//   database's layout file, so a restart reads it again without the server),
//   and the weight's variable is chosen from the study's variables of mass;
// - File > "Database..." > "Send weights to the database" (Ctrl+U) sends the
//   registers to the configured study as tarvel --send does.
// A progress bar in the status bar follows either, and a box says how it ended.
class DatabaseMenu : public QObject
{
    Q_OBJECT
public:
    DatabaseMenu(QMainWindow &window, QMenu &fileMenu, QAction *before, Registers &registers, WeighingSession &session);
    ~DatabaseMenu() override;

signals:
    // A send ended: the journal holds what the server answered.
    void sendEnded();

private:
    bool busy() const;
    void setBusy(bool busy);
    void showProgress(const QString &what, qint64 done, qint64 total);
    QString folder() const;

    void getPlots();
    void studiesRead();
    void downloaded();

    void send();
    void sent();

    QMainWindow &m_window;
    Registers &m_registers;
    WeighingSession &m_session;
    QAction *m_getPlots = nullptr;
    QAction *m_send = nullptr;
    QProgressBar *m_progress = nullptr;
    std::unique_ptr<BrapiClient> m_client;
    QString m_url;
    BrapiCall *m_studies = nullptr;
    std::unique_ptr<StudyPlotsDownload> m_download;
    std::unique_ptr<ObservationSender> m_sender;
};
