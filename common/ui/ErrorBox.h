#pragma once

#include <QString>

#include <exception>
#include <utility>

// The error box's text: the message with a "." appended unless its last
// character is at most "." (so a message ending in "." or a double quote gets none).
QString errorBoxText(const QString &message);
void showErrorBox(const QString &message);
void showErrorBox(const std::exception &e);

// The one place an error escaping a command or a creation step ends: the step
// stops where it failed, the error box shows the message, the program goes on.
template <typename Step>
void guarded(Step &&step)
{
    try {
        std::forward<Step>(step)();
    } catch (const std::exception &e) {
        showErrorBox(e);
    }
}
