#include "LabelCanvas.h"

#include "DesignEditor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int margin = 8; // px of grey around the label
}

LabelCanvas::LabelCanvas(DesignEditor &editor, std::function<void()> changed, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_changed(std::move(changed))
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
}

void LabelCanvas::show(const QImage &label, bool symbolTooSmall)
{
    m_label = label;
    m_symbolTooSmall = symbolTooSmall;
    update();
}

double LabelCanvas::scale() const
{
    const QSizeF label = m_editor.stock().label;
    return std::min((width() - 2 * margin) / label.width(), (height() - 2 * margin) / label.height());
}

QPointF LabelCanvas::labelOrigin() const
{
    const QSizeF drawn = m_editor.stock().label * scale();
    return QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2);
}

QPointF LabelCanvas::toLabel(QPointF point) const
{
    return (point - labelOrigin()) / scale();
}

QPointF LabelCanvas::fromLabel(QPointF point) const
{
    return labelOrigin() + point * scale();
}

void LabelCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xd0, 0xd0, 0xd0));
    const double k = scale();
    const QRectF label(labelOrigin(), m_editor.stock().label * k);
    painter.fillRect(label, Qt::white);
    if (!m_label.isNull())
        painter.drawImage(label, m_label);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRect(label);

    const LabelDesign &design = m_editor.design();
    const auto outline = [&](const QRectF &box, QColor colour, bool selected) {
        QPen pen(colour, selected ? 2 : 1, selected ? Qt::SolidLine : Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(fromLabel(box.topLeft()), box.size() * k));
    };
    const DesignSelection selected = m_editor.selection();
    if (design.symbol)
        outline(design.symbol->box, m_symbolTooSmall ? Qt::red : QColor(0, 128, 0),
                selected.kind == DesignSelection::Kind::Symbol);
    for (int i = 0; i < design.texts.size(); ++i)
        outline(design.texts[i].box, Qt::blue, selected == DesignSelection{DesignSelection::Kind::Text, i});
}

void LabelCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    m_dragFrom = toLabel(event->position());
    m_editor.selectAt(m_dragFrom);
    m_changed();
}

void LabelCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF at = toLabel(event->position());
    // A move off the label is refused: the item waits at its last place until
    // the pointer comes back.
    if (m_editor.moveBy(at - m_dragFrom)) {
        m_dragFrom = at;
        m_changed();
    }
}

void LabelCanvas::keyPressEvent(QKeyEvent *event)
{
    const double step = DesignEditor::step;
    QPointF delta;
    switch (event->key()) {
    case Qt::Key_Left: delta = {-step, 0}; break;
    case Qt::Key_Right: delta = {step, 0}; break;
    case Qt::Key_Up: delta = {0, -step}; break;
    case Qt::Key_Down: delta = {0, step}; break;
    case Qt::Key_Delete:
        m_editor.removeSelected();
        m_changed();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_editor.moveBy(delta))
        m_changed();
}
