#pragma once

#include <QObject>

#include <memory>

class BrapiClient;
class ObservationSender;
class QAction;
class QMainWindow;
class QMenu;
class Registers;

// The File menu's "Database..." of tarvel's window: "Send weights to the
// database" (Ctrl+U) sends the registers to the configured study as tarvel
// --send does, on the window's event loop (the window stays live), and says
// what was sent in a box.
class DatabaseMenu : public QObject
{
    Q_OBJECT
public:
    DatabaseMenu(QMainWindow &window, QMenu &fileMenu, QAction *before, Registers &registers);
    ~DatabaseMenu() override;

private:
    void send();
    void sent();

    QMainWindow &m_window;
    Registers &m_registers;
    QAction *m_send = nullptr;
    std::unique_ptr<BrapiClient> m_client;
    std::unique_ptr<ObservationSender> m_sender;
};
