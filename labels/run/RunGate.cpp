/*
 * Marks the gate as running around one call, and a local guard's destructor unblocks it even when
 * `run` throws.
 */
#include "RunGate.h"

void RunGate::pass(const std::function<void()> &run, const std::function<void(bool running)> &block)
{
    block(true);
    m_running = true;
    struct Open
    {
        RunGate &gate;
        const std::function<void(bool)> &block;
        ~Open()
        {
            gate.m_running = false;
            block(false);
        }
    } open{*this, block};
    run();
}
