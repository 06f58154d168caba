#pragma once

#include <QString>

// What the window shows after the weighing session acted, besides the reading
// (always shown again): the status line, a message or error box, the register
// row, the counters, the plot-code field and the port's buttons. It holds no
// rule, only this.
struct WeighingOutcome
{
    enum class Status { Keep, Show, Clear };
    Status status = Status::Keep;
    QString statusText;
    // The grid's cursor goes to this row; -1 leaves it.
    int row = -1;
    // A register was added or deleted: the counters change.
    bool countsChanged = false;
    // In an error box (a file or the port refused), then in a plain message box,
    // then in an information box.
    QString error;
    QString message;
    QString information;
    // The next scan starts in an empty field.
    bool clearField = false;
    // The port closed: it may be opened again.
    bool portClosed = false;
};
