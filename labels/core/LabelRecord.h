#pragma once

#include <QByteArray>

#include <optional>

// One label: text fields held as Windows-1252 bytes, already cut to their sizes.
struct LabelRecord
{
    QByteArray Local, Ensaio, Parcela, Tratamento, Rep, Ano, BarCode;
    std::optional<int> OrdemPG; // page of the page-by-page order; null after import
    int line = 0;               // the CSV line it was read from (1-based); 0 when made otherwise
};
