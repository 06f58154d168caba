#include "LabelOrdering.h"

void SequenciaPaginas(LabelTable &table, int EtiquetasPorPagina,
                      const std::function<void(int maximum)> &gaugeMaximum,
                      const std::function<void()> &gaugeStep)
{
    const int L = EtiquetasPorPagina;
    Q_ASSERT(L >= 1);
    if (L < 1)
        return;

    const int C = table.recordCount();
    const int P = C / L;
    int R = C % L;
    int N = 0;
    if (P == 0) {
        N = 1;
        R = C;
    } else if (P > 1 && R == 0) {
        N = P + 1;
    } else if (P == 1 && R == 0) {
        N = 1;
        R = L;
    } else {
        N = P + 1;
    }

    table.first();
    if (gaugeMaximum)
        gaugeMaximum(C);

    // Page of the current record, then on to the next.
    const auto number = [&](int page) {
        table.setOrdemPG(table.currentRecord(), page);
        table.next();
        if (gaugeStep)
            gaugeStep();
    };

    if (P == 0) {
        for (int i = 0; i < R; ++i)
            number(1);
    }
    if (R == L) {
        for (int round = 0; round < N; ++round) {
            for (int i = 0; i < L; ++i)
                number(1);
        }
    }
    if (R != L && P != 0) {
        for (int round = 0; round < R; ++round) {
            for (int page = 1; page <= N; ++page)
                number(page);
        }
        // N >= 2 here: P >= 1 with R > 0, or P >= 2 with R = 0.
        const int K = (C - R * N) / (N - 1);
        N = N - 1;
        for (int round = 0; round < K; ++round) {
            for (int page = 1; page <= N; ++page)
                number(page);
        }
    }
}

void orderAlphabetically(LabelTable &table)
{
    table.setIndexFieldNames(alphabeticalOrder);
    table.applyOrder();
}

void orderPageByPage(LabelTable &table, int EtiquetasPorPagina,
                     const std::function<void(int maximum)> &gaugeMaximum,
                     const std::function<void()> &gaugeStep)
{
    orderAlphabetically(table);
    SequenciaPaginas(table, EtiquetasPorPagina, gaugeMaximum, gaugeStep);
    table.setIndexFieldNames(pageByPageOrder);
    table.applyOrder();
}
