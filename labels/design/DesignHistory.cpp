/*
 * Keeps two stacks of design states: record pushes onto the undo stack and empties the redo stack,
 * while undo and redo move states between the two stacks through swapped.
 */
#include "DesignHistory.h"

namespace {

DesignState swapped(QList<DesignState> &from, QList<DesignState> &to, const DesignState &current)
{
    if (from.isEmpty())
        return current;
    to.append(current);
    return from.takeLast();
}

} // namespace

void DesignHistory::record(const DesignState &before)
{
    m_done.append(before);
    if (m_done.size() > depth)
        m_done.removeFirst();
    m_undone.clear();
}

DesignState DesignHistory::undo(const DesignState &current)
{
    return swapped(m_done, m_undone, current);
}

DesignState DesignHistory::redo(const DesignState &current)
{
    return swapped(m_undone, m_done, current);
}
