/*
 * Runs one label job on a table named after the model. import() or importLayout() fills the table
 * and sets the warnings and two flags. order() sorts the table itself and remembers the order
 * chosen, and rows() builds the print order afresh from the table with that remembered order. The
 * model is held by reference, so it must outlive the job.
 */
#include "LabelJob.h"

#include "AppError.h"
#include "CsvImport.h"
#include "LabelOrdering.h"
#include "LayoutImport.h"
#include "TextEncoding.h"

LabelJob::LabelJob(const LabelModel &model)
    : m_model(model)
    , m_table(model.tableName)
{
}

void LabelJob::import(const QString &csvPath)
{
    // Made aside, so a refused file leaves the labels of the last load.
    LabelTable made(m_table.name());
    CsvCodes codes;
    // Findings go into codes; a throw here also leaves the warnings and both flags as they were.
    ImportaCSV(made, csvPath, m_model.firstLineIsHeading, &codes);
    QStringList warnings = {codes.guessedCodePage ? TextEncoding::codePageWarning(csvPath) : QString(),
                            sixFieldCodeWarning(codes.check), cutCodeWarning(codes.cut),
                            quotedCodeWarning(codes.quoted), lackingTextWarning(codes.lackingText)};
    // A check that found nothing gave an empty string, so a file with no findings leaves the list
    // empty.
    warnings.removeAll(QString());
    m_warnings = warnings;
    m_table.takeRecords(made);
    m_walked = false;
    m_fromLayout = false;
}

void LabelJob::importLayout(const TrialLayout &layout, const ColumnMapping &mapping, const QString &layoutPath)
{
    // The scope operator calls the free importLayout, not this member. It runs before the warnings
    // are cleared, so a throw keeps those of the last import.
    const QStringList warnings = ::importLayout(m_table, layout, mapping, layoutPath);
    m_warnings.clear();
    if (layout.guessedCodePage())
        m_warnings << TextEncoding::codePageWarning(layoutPath);
    m_warnings += warnings;
    m_walked = mapping.walk().has_value();
    m_fromLayout = true;
}

void LabelJob::order(Order order, const std::function<void(int maximum)> &gaugeMaximum,
                     const std::function<void()> &gaugeStep, int firstPlace)
{
    if (order == Order::Alphabetical) {
        if (m_walked)
            orderAsAdded(m_table);
        else
            orderAlphabetically(m_table);
    } else {
        // Thrown before m_order is set, so a refused request keeps the last order.
        if (!m_model.ordersPageByPage())
            throw AppError(QStringLiteral("The %1 model orders alphabetically only.").arg(m_model.name));
        orderPageByPage(m_table, m_model.labelsPerPage, gaugeMaximum, gaugeStep, firstPlace, m_walked);
    }
    m_order = order;
}

LabelRows LabelJob::rows(int firstPlace) const
{
    // Alphabetical rows fill the places in their order from wherever they start.
    return orderedRows(m_table, {.pageByPage = m_order == Order::PageByPage, .labelsPerPage = m_model.labelsPerPage,
                                 .firstPlace = firstPlace, .asAdded = m_walked});
}
