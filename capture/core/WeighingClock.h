#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <optional>

// Milliseconds that never go back, and one alarm on them: the weighing session's
// deadlines. The program's runs on the system's clock; a test's is stepped.
class WeighingClock
{
public:
    virtual ~WeighingClock() = default;
    virtual qint64 now() const = 0;
    // Rings once the clock has reached `at`; a later call replaces it, none silences it.
    virtual void setAlarm(std::optional<qint64> at) = 0;
    void onAlarm(std::function<void()> ring) { m_ring = std::move(ring); }

protected:
    void ring()
    {
        if (m_ring)
            m_ring();
    }

private:
    std::function<void()> m_ring;
};

class SteadyClock final : public WeighingClock
{
public:
    SteadyClock();
    qint64 now() const override { return m_elapsed.elapsed(); }
    void setAlarm(std::optional<qint64> at) override;

private:
    QElapsedTimer m_elapsed;
    QTimer m_alarm;
};
