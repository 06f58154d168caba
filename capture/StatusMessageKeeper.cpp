/*
 * Watches Show events on the labels it is given. When one appears while a status message shows,
 * the message is cleared and re-shown on the next event-loop pass, which hides that label again.
 */
#include "StatusMessageKeeper.h"

#include <QEvent>
#include <QStatusBar>
#include <QTimer>

StatusMessageKeeper::StatusMessageKeeper(QStatusBar *bar)
    : QObject(bar)
    , m_bar(bar)
{
}

bool StatusMessageKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && !m_bar->currentMessage().isEmpty()) {
        QTimer::singleShot(0, m_bar, [bar = m_bar] {
            const QString message = bar->currentMessage();
            // The same message again would change nothing.
            bar->clearMessage();
            bar->showMessage(message);
        });
    }
    return QObject::eventFilter(watched, event);
}
