#include "KeyBurstGuard.h"

#include <QApplication>
#include <QKeyEvent>

KeyBurstGuard &KeyBurstGuard::instance()
{
    static auto *guard = new KeyBurstGuard; // lives with the application, as its filter
    return *guard;
}

KeyBurstGuard::KeyBurstGuard()
    : QObject(qApp)
{
    m_elapsed.start();
    setClock({});
    m_hold.setSingleShot(true);
    m_hold.setInterval(burstMs);
    connect(&m_hold, &QTimer::timeout, this, &KeyBurstGuard::release);
    qApp->installEventFilter(this);
}

void KeyBurstGuard::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock([this] { return m_elapsed.elapsed(); });
    m_lastKey = m_clock() - quietMs;
}

void KeyBurstGuard::guard(QWidget *box)
{
    m_box = box;
    m_held.clear();
    m_hold.stop();
    m_dropping = false;
}

bool KeyBurstGuard::inBox(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return m_box && widget && (widget == m_box || m_box->isAncestorOf(widget));
}

bool KeyBurstGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (m_replaying || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride))
        return false;
    // A key reaches the focus widget first, then its parents while they ignore it:
    // only the first delivery is a key of its own.
    if (watched != QApplication::focusWidget())
        return false;
    qint64 gap = 0;
    if (type == QEvent::KeyPress) {
        const qint64 now = m_clock();
        gap = now - m_lastKey;
        m_lastKey = now;
    }
    if (!inBox(watched))
        return false;

    switch (type) {
    case QEvent::ShortcutOverride:
        // No shortcut answers a guarded box; the key comes as a press and is judged there.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (gap < quietMs) {
            m_held.clear();
            m_hold.stop();
            m_dropping = true;
            return true;
        }
        m_dropping = false;
        m_held.clear();
        m_held.push_back({watched, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent *>(event->clone()))});
        m_hold.start();
        return true;
    default: // the release of a held or dropped key goes with it
        if (!m_held.empty()) {
            m_held.push_back({watched, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent *>(event->clone()))});
            return true;
        }
        return m_dropping;
    }
}

// No key followed: a person pressed it.
void KeyBurstGuard::release()
{
    const std::vector<Held> held = std::move(m_held);
    m_held.clear();
    m_replaying = true;
    for (const Held &key : held) {
        if (key.receiver && m_box)
            QCoreApplication::sendEvent(key.receiver, key.event.get());
    }
    m_replaying = false;
}
