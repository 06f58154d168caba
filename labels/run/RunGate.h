#pragma once

#include <functional>

// A job window's run goes on while the engine keeps handling events: nothing else
// of the window may start on the same job until it is over.
class RunGate
{
public:
    bool isRunning() const { return m_running; }
    // Runs `run`, `block(true)` before it and `block(false)` after, however it ends.
    void pass(const std::function<void()> &run, const std::function<void(bool running)> &block);

private:
    bool m_running = false;
};
