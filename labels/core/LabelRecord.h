#pragma once

#include <QByteArray>

#include <optional>

// One label: text fields held as Windows-1252 bytes, already cut to their sizes.
struct LabelRecord
{
    QByteArray Local, Ensaio, Parcela, Tratamento, Rep, Ano, BarCode;
    // Location, trial and plot before their sizes cut them: the order compares
    // these, so two trials that share their first 20 characters never interleave.
    QByteArray wholeLocal, wholeEnsaio, wholeParcela;
    std::optional<int> OrdemPG; // page of the page-by-page order; null after import
    int line = 0;               // the CSV line it was read from (1-based); 0 when made otherwise
    int layoutRow = -1;         // the plot's row in its table's layout; -1 when it has none
};
