#include "LabelOrdering.h"

#include <algorithm>

void SequenciaPaginas(LabelTable &table, int EtiquetasPorPagina,
                      const std::function<void(int maximum)> &gaugeMaximum,
                      const std::function<void()> &gaugeStep, int firstPlace)
{
    const int L = EtiquetasPorPagina;
    Q_ASSERT(L >= 1);
    if (L < 1)
        return;

    // The labels are dealt like cards into the places of the pages, place 1 of every
    // page, then place 2, ..., so the strips cut from the stacked sheets come out in
    // order. Places before firstPlace on page 1 are already used; the last page holds
    // what is left over.
    const int C = table.recordCount();
    const int used = std::clamp(firstPlace, 1, L) - 1;
    const int filled = C + used;
    const int pageCount = std::max(1, (filled + L - 1) / L);
    const int lastPlaces = filled % L; // places of the last page; 0: all

    table.first();
    if (gaugeMaximum)
        gaugeMaximum(C);
    for (int place = 1; place <= L; ++place) {
        const int pages = pageCount == 1 ? (place <= filled ? 1 : 0)
                          : (lastPlaces == 0 || place <= lastPlaces ? pageCount : pageCount - 1);
        for (int page = (place <= used ? 2 : 1); page <= pages; ++page) {
            table.setOrdemPG(table.currentRecord(), page);
            table.next();
            if (gaugeStep)
                gaugeStep();
        }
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
    SequenciaPaginas(table, EtiquetasPorPagina, gaugeMaximum, gaugeStep, firstPlace);
    // Equal pages keep the order they were dealt in.
    table.setIndexFieldNames(asAdded ? QStringLiteral("OrdemPG") : pageByPageOrder);
    table.applyOrder();
}
