#pragma once

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// A barcode scanner types a whole code and Enter in a few tens of milliseconds;
// no person answers a question that fast. While a box is guarded, a key reaches it
// only when no key came in the half second before it (the hand moving to the box)
// and none follows within a few tens of milliseconds (no machine typing). Keys that
// arrive while the box opens, and whole scans, are dropped.
class KeyBurstGuard : public QObject
{
    Q_OBJECT

public:
    static constexpr int quietMs = 500;
    static constexpr int burstMs = 80;

    // Watches the keys of the whole application from now on (once, at start).
    static KeyBurstGuard &instance();
    // Guards the box while it lives.
    void guard(QWidget *box);
    // Milliseconds since some fixed moment (empty: the real one). Tests step their
    // own, since a loaded machine delivers keys late.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> event;
    };

    KeyBurstGuard();
    bool inBox(QObject *watched) const;
    void release();

    QElapsedTimer m_elapsed;
    Clock m_clock;
    qint64 m_lastKey = 0;
    bool m_dropping = false;
    bool m_replaying = false;
    QPointer<QWidget> m_box;
    std::vector<Held> m_held;
    QTimer m_hold;
};
