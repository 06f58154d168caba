#pragma once

#include "ColumnMapping.h"

#include <QString>
#include <QStringList>

#include <optional>

// The column mappings chosen for trial layouts, remembered for the user and
// shared by mirant, mirant-batch and tarvel, so a trial's labels and its
// weighing take the same columns. Each mapping is found again by the layout's
// column names: the same download of another trial takes the same mapping.
// Kept in layouts.ini in the user's settings folder (on Linux
// ~/.config/fieldtrials/, on Windows %APPDATA%\fieldtrials\), the one file the
// programs share.
class LayoutMappings
{
public:
    static std::optional<ColumnMapping> remembered(const QStringList &columns);
    // Throws AppError when the file cannot be written.
    static void remember(const QStringList &columns, const ColumnMapping &mapping);
    // What a layout is given: the remembered mapping, else the columns' usual names.
    static ColumnMapping proposed(const QStringList &columns);
};
