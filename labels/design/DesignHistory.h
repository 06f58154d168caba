#pragma once

#include "LabelDesign.h"

#include <QList>

// The item being edited: a text of the design's list, or its symbol.
struct DesignSelection
{
    enum class Kind { None, Text, Symbol };
    Kind kind = Kind::None;
    int index = -1; // texts only

    friend bool operator==(const DesignSelection &, const DesignSelection &) = default;
};

// A design as the editor shows it: undo brings the selection back with the items.
struct DesignState
{
    LabelDesign design;
    DesignSelection selection;
};

// Undo and redo of a design's edits: each kept state is the design before one
// edit. A new edit forgets what was undone.
class DesignHistory
{
public:
    // The most kept: older edits fall off.
    static constexpr int depth = 200;

    // An edit has just changed `before`.
    void record(const DesignState &before);
    bool canUndo() const { return !m_done.isEmpty(); }
    bool canRedo() const { return !m_undone.isEmpty(); }
    // The state to show instead of `current`, which is kept for the other way;
    // `current` itself when there is nothing to go back (forward) to.
    DesignState undo(const DesignState &current);
    DesignState redo(const DesignState &current);

private:
    QList<DesignState> m_done;
    QList<DesignState> m_undone;
};
