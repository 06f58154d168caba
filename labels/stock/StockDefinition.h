#pragma once

#include "LabelStock.h"

#include <QByteArray>
#include <QString>

class StockCatalogue;

// A stock as a user defines it in numbers (the design window's "New stock..."):
// a roll of labels with a gap, or a sheet of columns and rows. It is checked by
// the catalogue's own rule, and saved where glabels 3 keeps its user's templates,
// in glabels' format, so glabels lists it too.
struct StockDefinition
{
    QString name; // "maker part", as the catalogue lists it: "Station Seed bag"
    StockKind kind = StockKind::Roll;
    double width = 50, height = 25, corner = 0; // the label, mm
    double gap = 3;                              // a roll's, between two labels
    // A sheet's: its paper (PaperSizes), its labels in columns and rows, the first
    // one's corner from the page's, and the step from one label to the next.
    QString paper = QStringLiteral("A4");
    int columns = 1, rows = 1;
    double left = 0, top = 0, pitchAcross = 0, pitchDown = 0;

    // The stock it makes; the name's first word is the maker, the rest the part.
    LabelStock stock() const;
    // Why it cannot be saved, as a user reads it; empty when it can. A name the
    // catalogue already lists is taken.
    QString problem(const StockCatalogue *catalogue = nullptr) const;
    // glabels' name for it: BRAND_PART.template.
    QString fileName() const;
    // The template file's bytes.
    QByteArray templateFile() const;
    // Writes the file into the folder (made when missing), replaced only when
    // written whole; returns its path. AppError when it has a problem or cannot be
    // written.
    QString save(const QString &folder) const;
};
