#pragma once

#include "ColumnMapping.h"
#include "TrialLayout.h"

#include <QString>
#include <QStringList>

// The trial a layout holds, as its memory is kept: the values of its trial
// column, else the file itself.
struct LayoutTrial
{
    QString key;  // the values, or the file's path, as one text
    QString name; // as the user is told: "the trial CASS_AYT_2024_Set1", "the file plots.xlsx"
};

// The mapping a layout is given, and where it came from, in words.
struct LayoutProposal
{
    ColumnMapping mapping;
    LayoutTrial trial;
    // "Columns and field walk as remembered for the trial X.", or what was taken
    // instead; shown in the mapping dialog.
    QString note;
    // The columns were taken from another trial's memory (never its walk):
    // something to say where no dialog shows the note.
    bool fromOtherTrial = false;
};

// The column mappings and field walks chosen for trial layouts, remembered for
// the user and shared by mirant, mirant-batch and tarvel, so a trial's labels and
// its weighing take the same columns. Each belongs to its trial: found again for
// any file of that trial, whatever the order of its columns. A trial without one
// takes the columns (not the walk) last chosen for the same set of column names,
// and says so. Kept in layouts.ini in the user's settings folder (on Linux
// ~/.config/fieldtrials/, on Windows %APPDATA%\fieldtrials\), the one file the
// programs share.
class LayoutMappings
{
public:
    // The trial by the mapping's trial column.
    static LayoutTrial trialOf(const TrialLayout &layout, const QString &fileName, const ColumnMapping &mapping);
    // The remembered mapping of the layout's trial, else another trial's columns,
    // else the columns' usual names; roles whose remembered column the layout
    // lacks take their usual names too.
    static LayoutProposal proposed(const TrialLayout &layout, const QString &fileName);
    // Throws AppError when the file cannot be written.
    static void remember(const LayoutTrial &trial, const QStringList &columns, const ColumnMapping &mapping);
};
