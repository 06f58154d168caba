#pragma once

#include "ColumnMapping.h"
#include "Delivery.h"
#include "LabelJob.h"

#include <QString>

struct LabelModel;

// One label job as a plain value: what the labels are made with, the rows they
// are made of, their order and where they go. A job window builds it from its
// controls, mirant-batch from its arguments; the label run does the rest.
struct LabelJobDescription
{
    // Made with one of: a model's report project (`projectFile`, or the model's
    // own beside the program), a catalogue stock with its default design, or a
    // saved design on the stock it names. A design on a model's job (a job
    // window's) reads its rows through the model's connection.
    const LabelModel *model = nullptr;
    QString projectFile; // against the current directory; "\" separates folders too
    QString stock;
    QString designFile;

    // The plots: a CSV file of the six fields, or a trial layout (CSV, TSV, XLSX,
    // XLS) with the columns given by role over those remembered or usual.
    QString input;
    bool layout = false;
    ColumnMapping columns;
    bool rememberColumns = false; // the columns given are remembered for the layout's

    LabelJob::Order order = LabelJob::Order::Alphabetical;
    // The first place is the delivery's.
    Delivery delivery;

    // The file the labels' project is read from: the design in use, or else the
    // report project; absolute, none for a stock's default design.
    QString projectPath() const;
    // The files the job reads, absolute: its input and its project or design.
    QStringList readFiles() const;
};
