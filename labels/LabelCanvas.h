#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>

class DesignEditor;

// The design window's drawing of one label at its true proportions: the
// engine's first label under the items' outlines, the selected one with handles,
// and the label's holes.
// A click selects an item, a drag moves it and a handle's drag sizes it, both
// snapped (DesignSnap); the arrow keys move it, Delete removes it; every change
// is reported.
class LabelCanvas : public QWidget
{
public:
    LabelCanvas(DesignEditor &editor, std::function<void()> changed, QWidget *parent = nullptr);

    // The first label as the engine draws it, and whether the symbol is too small.
    void show(const QImage &label, bool symbolTooSmall);
    // Widget pixels per millimetre of the label.
    double scale() const;
    // A widget point's place on the label, mm, and back.
    QPointF toLabel(QPointF point) const;
    QPointF fromLabel(QPointF point) const;
    // The selected item's handle under a widget point: the edges it moves; none: 0.
    Qt::Edges handleAt(QPointF point) const;
    // Where the handle of these edges is drawn, widget pixels.
    QPointF handlePoint(Qt::Edges edges) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointF labelOrigin() const;

    DesignEditor &m_editor;
    std::function<void()> m_changed;
    QImage m_label;
    bool m_symbolTooSmall = false;
    QPointF m_pressedAt;     // mm, where the drag began
    Qt::Edges m_sizing;      // the handle being dragged; none while moving
    bool m_dragging = false;
};
