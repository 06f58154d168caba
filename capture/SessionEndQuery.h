#pragma once

#include <QObject>

#include <functional>

class QSessionManager;

// When the desktop session ends (shutdown, restart, log-off) a capture window is
// asked like a close: it writes its register. While that write fails the logoff
// is refused, so no register goes with the session.
class SessionEndQuery : public QObject
{
    Q_OBJECT

public:
    // closeQuery writes and answers whether the window may close; owned by window.
    SessionEndQuery(QObject *window, std::function<bool()> closeQuery);

    // For a window whose close query is FormCloseQuery(bool &CanClose).
    template <typename Window>
    static void ask(Window *window)
    {
        new SessionEndQuery(window, [window] {
            bool canClose = true;
            window->FormCloseQuery(canClose);
            return canClose;
        });
    }

signals:
    void logoffRefused();

private:
    void answer(QSessionManager &manager);

    std::function<bool()> m_closeQuery;
};
