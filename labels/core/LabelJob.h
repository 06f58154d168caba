#pragma once

#include "ColumnMapping.h"
#include "LabelModel.h"
#include "LabelRows.h"
#include "LabelTable.h"
#include "TrialLayout.h"

#include <QString>
#include <QStringList>

#include <functional>

// One label job's steps, the same for a job window and mirant-batch: the CSV file
// into the model's label table, then the ordering chosen; a run takes the rows in
// their final order from rows().
class LabelJob
{
public:
    enum class Order { Alphabetical, PageByPage };

    explicit LabelJob(const LabelModel &model);

    const LabelModel &model() const { return m_model; }
    Order currentOrder() const { return m_order; }
    LabelTable &table() { return m_table; }
    const LabelTable &table() const { return m_table; }

    // Empties the table and fills it from the file (AppError when it cannot be
    // read or two plots would print one barcode).
    void import(const QString &csvPath);
    // Or from a trial layout read from layoutPath, each field from the column the
    // mapping gives it, the barcode its code column; AppError, the table
    // unchanged, when the layout is refused. With the mapping's walk, the labels
    // follow it in both orders (by page, within each page).
    void importLayout(const TrialLayout &layout, const ColumnMapping &mapping, const QString &layoutPath);
    // Of the last import, one line each: a file read as Windows-1252 though it may
    // not be, the barcodes the weighing program would refuse, those the six-field
    // sizes cut, those holding a quote, and text the code page lacks, by line;
    // empty when none.
    const QStringList &warnings() const { return m_warnings; }
    // The last import was a layout's: its codes are plot names, whole.
    bool fromLayout() const { return m_fromLayout; }

    // Sorts the rows. Page by page (models that deal labels over pages only)
    // reports its progress: the maximum once, then one step per record.
    void order(Order order, const std::function<void(int maximum)> &gaugeMaximum = {},
               const std::function<void()> &gaugeStep = {}, int firstPlace = 1);
    // The rows in the order chosen last, for a first sheet whose places before
    // `firstPlace` are used: a job ordered page by page is dealt from there, as
    // order() deals it; the table keeps its own order.
    LabelRows rows(int firstPlace) const;

private:
    const LabelModel &m_model;
    LabelTable m_table;
    Order m_order = Order::Alphabetical;
    bool m_walked = false; // the rows were added in a walk through the field
    bool m_fromLayout = false;
    QStringList m_warnings;
};
