#pragma once

#include "DesignHistory.h"
#include "LabelDesign.h"
#include "Printability.h"
#include "StockCatalogue.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class LabelTable;

// The symbol as the engine draws it on the first label, judged by the one
// printability rule on the medium it is printed on: its module there, and
// whether it is too fine (the job would stop or warn).
struct SymbolCheck
{
    double module = 0; // mm; 0 when nothing is drawn
    bool tooSmall = false;
    QString text;      // what the window shows beside the label
};

// Editing a label design on a stock from the catalogue: items added, selected,
// moved, sized, turned, copied and deleted, never off the label; every change
// undoable. No widgets: the design window is a view of this.
class DesignEditor
{
public:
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
    // An empty label of the same stock.
    void newDesign();
    // Another stock: the items are scaled from the old label to the new one, a
    // 2-D symbol kept square, and moved onto it where rounding left them off.
    void setStock(const QString &name);
    // The catalogue took a stock: the one in use is found in it again.
    void catalogueChanged();
    void setFrame(bool frame);

    DesignSelection selection() const { return m_selection; }
    void select(DesignSelection selection);
    // The topmost item under a point of the label (mm); none there: no selection.
    void selectAt(QPointF point);
    // The selected item's box on the label; empty when none is selected.
    QRectF selectedBox() const;
    // The selected text; null when none is.
    const DesignText *selectedText() const;
    // The selected item's turn; 0 when none is selected.
    int selectedRotation() const;

    // A text item of fixed words and a field (either may be empty), selected, in
    // free space.
    void addText(const QString &words, const QString &field);
    // The symbol, of this symbology, selected: a design has one, so a second
    // changes the first's symbology and keeps its place. A new one goes where
    // there is room.
    void addSymbol(Symbology symbology);
    // These refuse (false, nothing changes) a box that would leave the label or
    // reach into a hole of it (a disc's middle): the item stays where it was.
    bool moveBy(QPointF delta);
    bool resize(QSizeF size);
    bool setSelectedBox(const QRectF &box);
    // The item turned about its centre; a box that no longer fits is moved onto
    // the label and cut to it.
    bool setRotation(int rotation);
    void removeSelected();

    // Texts only: size in points (0 fits the box), bold, alignment.
    void setTextSize(double points);
    void setBold(bool bold);
    void setAlignment(Alignment alignment);

    // A drag with the mouse is one edit, however many steps it takes: the item
    // follows the pointer from where the gesture began, snapped (DesignSnap)
    // within `reach` mm.
    void beginGesture();
    bool dragBy(QPointF delta, double reach);
    bool dragEdges(Qt::Edges edges, QPointF point, double reach);
    void endGesture();

    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    void undo();
    void redo();

    // The selected item kept to paste; paste adds a copy in free space, selected.
    // A symbol is pasted only into a design without one. False when nothing is pasted.
    void copySelected();
    bool paste();
    bool canPaste() const;

    // The engine's rendering of the first labels of the table's rows (sample rows
    // when there is no table or it is empty): the first `pages` pages, one below
    // the other, at `dotsPerMm`.
    QImage firstLabels(LabelTable *rows, int pages, double dotsPerMm) const;
    SymbolCheck symbolCheck(LabelTable *rows, PrintMedium medium) const;

private:
    DesignState state() const { return {m_design, m_selection}; }
    void showState(const DesignState &shown);
    // After a change of the design from `before`: kept for undo, unless a gesture
    // keeps its own start. True when something changed.
    bool changedFrom(const DesignState &before);
    // On the label and clear of its holes.
    bool fits(const QRectF &box) const;
    // Where the selected item may go.
    bool mayTake(const QRectF &box) const;
    QRectF placeNew(QSizeF size) const;
    // A change of the selected text; none when no text is selected.
    void changeText(const std::function<void(DesignText &)> &change);
    QRectF labelRect() const { return QRectF(QPointF(0, 0), m_stock->label); }

    const StockCatalogue &m_catalogue;
    const LabelStock *m_stock;
    LabelDesign m_design;
    DesignSelection m_selection;
    DesignHistory m_history;
    std::optional<DesignState> m_gestureStart;
    QRectF m_gestureBox; // the selected item's when the gesture began
    std::variant<std::monostate, DesignText, DesignSymbol> m_copied;
};
