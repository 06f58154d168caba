#pragma once

#include "AppError.h"
#include "LabelJobDescription.h"
#include "PrinterChoices.h"
#include "StockCatalogue.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

// A command line mirant-batch cannot run: the reason, said above the usage line.
class WrongCommandLine : public AppError
{
public:
    using AppError::AppError;
};

// mirant-batch's command line, read and checked as far as it can be without
// reading the job's files: what to do, and the job it describes.
struct BatchArguments
{
    enum class Action { RunJob, Help, Version, ListStocks };
    Action action = Action::RunJob;
    QString stockWords; // --stocks: the words, one space apart

    // The job: model, stock or design, input, columns, order, and a delivery of
    // kind, file or printer, first place, dpi, copies and test label. Its input is
    // empty while a study stands for it.
    LabelJobDescription description;
    std::optional<StockCatalogue> catalogue; // the one --stock was found in
    QString brapiUrl, study;                  // both or neither
    // What is given of a label printer's choices, --dpi of a ZPL file's too.
    PrinterChoiceChanges printer;

    // `arguments` as main gets them, the program's name first. WrongCommandLine
    // for options that are unknown, given twice, out of range or at odds.
    static BatchArguments parsed(const QStringList &arguments);

    static QString usage();
    static QString help();
};
