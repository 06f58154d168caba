#pragma once

#include "AppError.h"

#include <QString>

#include <functional>

// The message of the error a call throws, or "(no error)" when it throws none.
inline QString errorOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}
