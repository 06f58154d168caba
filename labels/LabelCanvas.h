#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>

class DesignEditor;

// The design window's drawing of one label at its true proportions: the
// engine's first label under the items' outlines. A click selects an item, a
// drag or the arrow keys move it, Delete removes it; every change is reported.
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointF labelOrigin() const;

    DesignEditor &m_editor;
    std::function<void()> m_changed;
    QImage m_label;
    bool m_symbolTooSmall = false;
    QPointF m_dragFrom; // mm, where the dragged item was last moved from
};
