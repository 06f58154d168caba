/*
 * Turns labels in sorted order into pages. dealtPages gives each label's page from its position
 * alone, and SequenciaPaginas writes those pages into OrdemPG along the table's current order.
 * orderPageByPage wraps that step between two sorts of the table, while orderedRows deals a list
 * of record indexes and leaves the table as it is.
 */
#include "LabelOrdering.h"

#include <algorithm>
#include <numeric>

std::vector<int> dealtPages(int count, int labelsPerPage, int firstPlace)
{
    const int L = labelsPerPage;
    std::vector<int> pages;
    if (L < 1)
        return pages;
    // Dealt so the strips cut from the stacked sheets come out in order; the last
    // page holds what is left over.
    const int used = std::clamp(firstPlace, 1, L) - 1;
    const int filled = count + used;
    const int pageCount = std::max(1, (filled + L - 1) / L);
    const int lastPlaces = filled % L; // places of the last page; 0: all
    pages.reserve(std::size_t(count));
    for (int place = 1; place <= L; ++place) {
        // With one page, only places used+1 to filled get a label; a count of 0 gives no pages.
        const int onPages = pageCount == 1 ? (place <= filled ? 1 : 0)
                            : (lastPlaces == 0 || place <= lastPlaces ? pageCount : pageCount - 1);
        for (int page = (place <= used ? 2 : 1); page <= onPages; ++page)
            pages.push_back(page);
    }
    return pages;
}

void SequenciaPaginas(LabelTable &table, int EtiquetasPorPagina,
                      const std::function<void(int maximum)> &gaugeMaximum,
                      const std::function<void()> &gaugeStep, int firstPlace)
{
    // Q_ASSERT stops only debug builds; otherwise OrdemPG is left as it was.
    Q_ASSERT(EtiquetasPorPagina >= 1);
    if (EtiquetasPorPagina < 1)
        return;
    const std::vector<int> pages = dealtPages(table.recordCount(), EtiquetasPorPagina, firstPlace);
    table.first();
    if (gaugeMaximum)
        gaugeMaximum(table.recordCount());
    // One page per record, so each row is visited once. setOrdemPG re-sorts only when OrdemPG is
    // an index field, and orderPageByPage orders without it first.
    for (const int page : pages) {
        table.setOrdemPG(table.currentRecord(), page);
        table.next();
        if (gaugeStep)
            gaugeStep();
    }
}

void orderAlphabetically(LabelTable &table)
{
    table.setIndexFieldNames(alphabeticalOrder);
    table.applyOrder();
}

void orderAsAdded(LabelTable &table)
{
    table.setIndexFieldNames(QString());
    table.applyOrder();
}

void orderPageByPage(LabelTable &table, int EtiquetasPorPagina,
                     const std::function<void(int maximum)> &gaugeMaximum,
                     const std::function<void()> &gaugeStep, int firstPlace, bool asAdded)
{
    if (asAdded)
        orderAsAdded(table);
    else
        orderAlphabetically(table);
    // When asAdded, the table is then sorted by OrdemPG alone, and its ties fall to the record
    // index, which is the order added.
    SequenciaPaginas(table, EtiquetasPorPagina, gaugeMaximum, gaugeStep, firstPlace);
    // Equal pages keep the order they were dealt in.
    table.setIndexFieldNames(asAdded ? QStringLiteral("OrdemPG") : pageByPageOrder);
    table.applyOrder();
}

LabelRows orderedRows(const LabelTable &table, const RowOrder &order)
{
    const std::vector<LabelField> alphabetical{LabelField::Local, LabelField::Ensaio, LabelField::Parcela};
    // sortedBy returns a fresh list, comparing whole location, trial and plot; the table's own row
    // order is not touched.
    std::vector<int> records = table.sortedBy(order.asAdded ? std::vector<LabelField>() : alphabetical);
    if (!order.pageByPage)
        return LabelRows(table, std::move(records));
    const std::vector<int> dealt = dealtPages(int(records.size()), order.labelsPerPage, order.firstPlace);
    // Equal pages keep the order they were dealt in.
    std::vector<int> rows(records.size());
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return dealt[std::size_t(a)] < dealt[std::size_t(b)]; });
    // The pages travel to LabelRows, so the OrdemPG column shows them without writing to the
    // table.
    std::vector<int> final;
    std::vector<std::optional<int>> pages;
    final.reserve(rows.size());
    pages.reserve(rows.size());
    for (const int row : rows) {
        final.push_back(records[std::size_t(row)]);
        pages.push_back(dealt[std::size_t(row)]);
    }
    return LabelRows(table, std::move(final), std::move(pages));
}
