#pragma once

#include "AppError.h"

#include <QString>

// What goes wrong with a trial layout, always naming its file in full.
namespace LayoutError {

// "The trial layout "<full path>" <problem>."
AppError of(const QString &fileName, const QString &problem);
AppError emptySheet(const QString &fileName);
AppError noPlots(const QString &fileName);

} // namespace LayoutError
