#include "WeighingClock.h"

SteadyClock::SteadyClock()
{
    m_elapsed.start();
    m_alarm.setSingleShot(true);
    // A coarse timer may ring up to 5 % early.
    m_alarm.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_alarm, &QTimer::timeout, [this] { ring(); });
}

void SteadyClock::setAlarm(std::optional<qint64> at)
{
    if (!at) {
        m_alarm.stop();
        return;
    }
    m_alarm.start(int(qMax<qint64>(0, *at - now())));
}
