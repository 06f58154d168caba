#pragma once

#include "LabelRows.h"
#include "LabelTable.h"

#include <QString>

#include <functional>
#include <vector>

inline const QString alphabeticalOrder = QStringLiteral("Local;Ensaio;Parcela");
inline const QString pageByPageOrder = QStringLiteral("OrdemPG;Local;Ensaio;Parcela");

// Deals the records, in the table's current (alphabetical) order, over pages of
// `EtiquetasPorPagina` labels and stores each one's page in OrdemPG, so that the
// n-th labels of all pages, page after page, follow the alphabetical order.
// The gauge gets its maximum (the record count; progress back to 0) and then one
// step per record. Leaves the current record on the last one. On a first sheet
// whose places before `firstPlace` are used, the labels start at that place.
void SequenciaPaginas(LabelTable &table, int EtiquetasPorPagina,
                      const std::function<void(int maximum)> &gaugeMaximum = {},
                      const std::function<void()> &gaugeStep = {}, int firstPlace = 1);

// The orderings sort the table before they return: its rows are final.
void orderAlphabetically(LabelTable &table);
// The order the records were added in: a layout's walk through the field.
void orderAsAdded(LabelTable &table);
// Alphabetical order (or, `asAdded`, the order of adding), page numbers, then
// the order by page, keeping that order within each page.
void orderPageByPage(LabelTable &table, int EtiquetasPorPagina,
                     const std::function<void(int maximum)> &gaugeMaximum = {},
                     const std::function<void()> &gaugeStep = {}, int firstPlace = 1, bool asAdded = false);

// How a run orders its labels: alphabetically (or in the order added, a layout's
// walk), or dealt page by page from a first place.
struct RowOrder
{
    bool pageByPage = false;
    int labelsPerPage = 0;
    int firstPlace = 1;
    bool asAdded = false;
};

// The page of each of `count` labels in their order once dealt like cards into the
// places of pages of `labelsPerPage`, place 1 of every page, then place 2, ...,
// the first page's places before `firstPlace` used already.
std::vector<int> dealtPages(int count, int labelsPerPage, int firstPlace);

// The table's records in their final order, the table itself untouched.
LabelRows orderedRows(const LabelTable &table, const RowOrder &order);
