#pragma once

#include "LabelDesign.h"
#include "StockCatalogue.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class LabelTable;

// The item being edited: a text of the design's list, or its symbol.
struct DesignSelection
{
    enum class Kind { None, Text, Symbol };
    Kind kind = Kind::None;
    int index = -1; // texts only

    friend bool operator==(const DesignSelection &, const DesignSelection &) = default;
};

// The symbol as the engine draws it on the first label: its module, and whether
// a printer can print that true.
struct SymbolCheck
{
    double module = 0; // mm; 0 when nothing is drawn
    bool tooSmall = false;
    QString text;      // what the window shows beside the label
};

// Editing a label design on a stock from the catalogue: items added, selected,
// moved, sized and deleted, never off the label. No widgets: the design window
// is a view of this.
class DesignEditor
{
public:
    // Two dots of a 203 dpi label printer: narrower modules print unevenly and
    // scanners misread them.
    static constexpr double smallestModule = 0.25;
    // What one arrow key moves an item by, mm.
    static constexpr double step = 0.5;

    // The stock's default design.
    DesignEditor(const StockCatalogue &catalogue, const QString &stock);

    const StockCatalogue &catalogue() const { return m_catalogue; }
    const LabelDesign &design() const { return m_design; }
    const LabelStock &stock() const { return *m_stock; }
    // A design opened: its stock must be in the catalogue and its items on the
    // label (AppError otherwise). Nothing is selected.
    void setDesign(const LabelDesign &design);
    // Another stock: the items stay, moved and cut to fit its label.
    void setStock(const QString &name);

    DesignSelection selection() const { return m_selection; }
    void select(DesignSelection selection);
    // The topmost item under a point of the label (mm); none there: no selection.
    void selectAt(QPointF point);
    // The selected item's box on the label; empty when none is selected.
    QRectF selectedBox() const;
    // A text item of fixed words and a field (either may be empty), selected.
    void addText(const QString &words, const QString &field);
    // The symbol, of this symbology, selected: a design has one, so a second
    // changes the first's symbology and keeps its place.
    void addSymbol(Symbology symbology);
    // Both refuse (false, nothing changes) a box that would leave the label.
    bool moveBy(QPointF delta);
    bool resize(QSizeF size);
    void removeSelected();

    // The engine's rendering of the first labels of the table's rows (sample rows
    // when there is no table or it is empty): the first `pages` pages, one below
    // the other, at `dotsPerMm`.
    QImage firstLabels(LabelTable *rows, int pages, double dotsPerMm) const;
    SymbolCheck symbolCheck(LabelTable *rows) const;

private:
    bool setSelectedBox(const QRectF &box);
    QRectF labelRect() const { return QRectF(QPointF(0, 0), m_stock->label); }

    const StockCatalogue &m_catalogue;
    const LabelStock *m_stock;
    LabelDesign m_design;
    DesignSelection m_selection;
};
