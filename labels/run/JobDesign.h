#pragma once

#include "LabelModel.h"
#include "ReportModel.h"

#include <QString>

#include <optional>

class StockCatalogue;

// What a job window prints with: its model's own report project, or a label
// design saved by the design window. Kept per model in mirant's settings file,
// so the next job starts with the last choice.
class JobDesign
{
public:
    // The model's last choice.
    explicit JobDesign(const LabelModel &model);

    // The design file; empty for the model's own.
    const QString &file() const { return m_file; }
    bool isModelsOwn() const { return m_file.isEmpty(); }
    // As the menu names it: the file's name without folder and ending.
    QString name() const;
    // Kept for the next job; an empty file goes back to the model's own.
    void choose(const QString &file);

    // The chosen design as the report project the model's window runs, its rows
    // from the model's connection; none for the model's own. AppError when the
    // file is missing or damaged, its stock is not in the catalogue, its labels
    // hold nothing or an item lies over a label's hole.
    std::optional<ProjectModel> project(const StockCatalogue &catalogue) const;

private:
    QString key() const;

    const LabelModel &m_model;
    QString m_file;
};
