#include "DatabaseMenu.h"

#include "AppError.h"
#include "BrapiClient.h"
#include "DatabaseSettings.h"
#include "Dialogs.h"
#include "ObservationSender.h"
#include "Registers.h"
#include "StationId.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

DatabaseMenu::DatabaseMenu(QMainWindow &window, QMenu &fileMenu, QAction *before, Registers &registers)
    : QObject(&window), m_window(window), m_registers(registers)
{
    auto *menu = new QMenu(QStringLiteral("Database..."), &fileMenu);
    menu->setObjectName(QStringLiteral("Database1"));
    fileMenu.insertMenu(before, menu)->setObjectName(QStringLiteral("Database1"));
    m_send = menu->addAction(QStringLiteral("Send weights to the database"));
    m_send->setObjectName(QStringLiteral("SendWeights1"));
    m_send->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    // The shortcut works wherever the focus is in the window.
    window.addAction(m_send);
    connect(m_send, &QAction::triggered, this, &DatabaseMenu::send);
}

DatabaseMenu::~DatabaseMenu() = default;

void DatabaseMenu::send()
{
    if (m_sender)
        return;
    try {
        const DatabaseSettings settings = rememberedDatabase();
        if (settings.url.isEmpty() || settings.study.isEmpty() || settings.variable.isEmpty()) {
            Dialogs::current().error(QStringLiteral(
                "No database is set up: nothing was sent. Give the server's base URL, the study and the variable "
                "under [database] in tarvel's settings (url, study, variable, and token or BRAPI_TOKEN)"));
            return;
        }
        m_client = std::make_unique<BrapiClient>(BrapiServer(settings.url, settings.token));
        const QString stationId = StationId::inFolder(QFileInfo(m_registers.memory.savePath()).absolutePath());
        m_sender = std::make_unique<ObservationSender>(m_registers, stationId, *m_client, settings.study, settings.variable);
    } catch (const AppError &e) {
        Dialogs::current().error(e.message());
        return;
    }
    m_send->setEnabled(false);
    connect(m_sender.get(), &ObservationSender::progress, this, [this](const QString &what, qint64 done, qint64 total) {
        m_window.statusBar()->showMessage(total > 0 ? QStringLiteral("%1: %2 of %3").arg(what).arg(done).arg(total) : what);
    });
    // The box comes after the run has let go of the network: the call is deleted on the loop.
    connect(m_sender.get(), &ObservationSender::finished, this, &DatabaseMenu::sent, Qt::QueuedConnection);
    m_sender->start();
}

void DatabaseMenu::sent()
{
    const std::unique_ptr<ObservationSender> sender = std::move(m_sender);
    m_send->setEnabled(true);
    m_window.statusBar()->clearMessage();
    QString text = sender->summary().line() + u'.';
    if (sender->summary().deleted > 0)
        text += QStringLiteral(" %1 deleted from the server.").arg(sender->summary().deleted);
    if (!sender->summary().complete())
        text += u'\n' + sender->leftOutText();
    if (sender->fault())
        Dialogs::current().error(sender->fault()->message() + QStringLiteral("\n") + text);
    else if (!sender->summary().complete())
        Dialogs::current().error(text);
    else
        Dialogs::current().information(text);
}
