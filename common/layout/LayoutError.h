#pragma once

#include "AppError.h"

#include <QString>

// What goes wrong with a trial layout, always naming its file in full.
namespace LayoutError {

// "The trial layout "<full path>" <problem>."
AppError of(const QString &fileName, const QString &problem);
// A workbook's sheet is named: "... (sheet "Plots") is empty: ...".
AppError emptySheet(const QString &fileName, const QString &sheet = {});
AppError noPlots(const QString &fileName, const QString &sheet = {});

} // namespace LayoutError
