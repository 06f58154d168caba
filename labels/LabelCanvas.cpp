/*
 * Draws the DesignEditor's label at its true proportions, scaled to fit the widget inside a grey
 * margin, and turns mouse and key input into editor calls. The editor works in millimetres and the
 * widget in pixels; scale and labelOrigin define the mapping that toLabel and fromLabel apply in
 * each direction. A left press either grabs one of the selected box's eight handles or selects the
 * item under the pointer, then opens an editor gesture. Moves drag the edges or the whole item,
 * and release closes the gesture. Each accepted change calls the changed callback so the owner can
 * refresh.
 */
#include "LabelCanvas.h"

#include "DesignEditor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int margin = 8;       // px of grey around the label
constexpr double handle = 7;    // px, a handle's side
// Converted to millimetres in mouseMoveEvent by dividing by scale(), so the catch distance stays
// the same on screen at any widget size.
constexpr double snapReach = 6; // px: a line this near catches an edge

// Clockwise from the top-left corner. When handles overlap, as on a very small box, handleAt
// returns the first one in this order.
const QList<Qt::Edges> handles{Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge, Qt::TopEdge | Qt::RightEdge,
                               Qt::RightEdge, Qt::BottomEdge | Qt::RightEdge, Qt::BottomEdge,
                               Qt::BottomEdge | Qt::LeftEdge, Qt::LeftEdge};

// Corners on the same diagonal share a cursor. Left or right alone gives a horizontal cursor; top
// or bottom alone a vertical one; no edges gives the arrow.
Qt::CursorShape cursorOf(Qt::Edges edges)
{
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge))
        return Qt::SizeBDiagCursor;
    if (edges == Qt::LeftEdge || edges == Qt::RightEdge)
        return Qt::SizeHorCursor;
    return edges ? Qt::SizeVerCursor : Qt::ArrowCursor;
}
} // namespace

LabelCanvas::LabelCanvas(DesignEditor &editor, std::function<void()> changed, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_changed(std::move(changed))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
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
    // The smaller ratio wins so the whole label fits. For a 416×316 widget and a 100×50 mm label:
    // min(400/100, 300/50) = 4 px per mm.
    return std::min((width() - 2 * margin) / label.width(), (height() - 2 * margin) / label.height());
}

QPointF LabelCanvas::labelOrigin() const
{
    const QSizeF drawn = m_editor.stock().label * scale();
    // Centres the drawn label. In that example it is drawn 400×200 px with its top-left at (8,
    // 58).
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

QPointF LabelCanvas::handlePoint(Qt::Edges edges) const
{
    const QRectF box = m_editor.selectedBox();
    // An edge picks a side of the box, and its absence picks the centre. TopEdge alone gives the
    // middle of the top side.
    const double x = edges & Qt::LeftEdge ? box.left() : edges & Qt::RightEdge ? box.right() : box.center().x();
    const double y = edges & Qt::TopEdge ? box.top() : edges & Qt::BottomEdge ? box.bottom() : box.center().y();
    return fromLabel(QPointF(x, y));
}

Qt::Edges LabelCanvas::handleAt(QPointF point) const
{
    // An empty box (nothing selected, or zero size) has no handles to hit.
    if (m_editor.selectedBox().isEmpty())
        return {};
    for (const Qt::Edges edges : handles) {
        const QPointF d = point - handlePoint(edges);
        // A hit counts within handle px either way of the handle's point, a 14 px square around a
        // handle drawn 7 px wide.
        if (std::abs(d.x()) <= handle && std::abs(d.y()) <= handle)
            return edges;
    }
    return {};
}

void LabelCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xd0, 0xd0, 0xd0));
    const double k = scale();
    const QRectF label(labelOrigin(), m_editor.stock().label * k);
    painter.fillRect(label, Qt::white);
    // Before show() has given an image, only the white label and its outline are drawn.
    if (!m_label.isNull())
        painter.drawImage(label, m_label);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawRect(label);
    // Holes through the label: nothing may go there.
    painter.setBrush(QBrush(Qt::darkGray, Qt::BDiagPattern));
    for (const LabelHole &hole : m_editor.stock().holes)
        painter.drawEllipse(fromLabel(hole.centre), hole.radius * k, hole.radius * k);
    painter.setBrush(Qt::NoBrush);
    // The centre lines items snap to.
    painter.setPen(QPen(QColor(0xb0, 0xb0, 0xff), 1, Qt::DotLine));
    painter.drawLine(QPointF(label.center().x(), label.top()), QPointF(label.center().x(), label.bottom()));
    painter.drawLine(QPointF(label.left(), label.center().y()), QPointF(label.right(), label.center().y()));

    const LabelDesign &design = m_editor.design();
    const auto outline = [&](const QRectF &box, QColor colour, bool selected) {
        QPen pen(colour, selected ? 2 : 1, selected ? Qt::SolidLine : Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(fromLabel(box.topLeft()), box.size() * k));
    };
    const DesignSelection selected = m_editor.selection();
    // The symbol's outline is red while show() reports it too small, and green otherwise.
    if (design.symbol)
        outline(design.symbol->box, m_symbolTooSmall ? Qt::red : QColor(0, 128, 0),
                selected.kind == DesignSelection::Kind::Symbol);
    for (int i = 0; i < design.texts.size(); ++i)
        outline(design.texts[i].box, Qt::blue, selected == DesignSelection{DesignSelection::Kind::Text, i});
    if (!m_editor.selectedBox().isEmpty()) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        for (const Qt::Edges edges : handles)
            painter.drawRect(QRectF(handlePoint(edges) - QPointF(handle / 2, handle / 2), QSizeF(handle, handle)));
    }
}

void LabelCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedAt = toLabel(event->position());
    // Handles are tested before selection. A handle lying over another item therefore sizes the
    // selected item instead of selecting the other one.
    m_sizing = handleAt(event->position());
    if (!m_sizing)
        m_editor.selectAt(m_pressedAt);
    // Every left press opens a gesture, even a click with no drag; the matching release closes it.
    m_editor.beginGesture();
    m_dragging = true;
    // Reported at once so a new selection and its handles are drawn before any move.
    m_changed();
}

void LabelCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        // Without a drag, a move only sets the cursor shape for the handle under the pointer.
        setCursor(cursorOf(handleAt(event->position())));
        return;
    }
    const QPointF at = toLabel(event->position());
    // At 4 px per mm, 6 px of reach is 1.5 mm.
    const double reach = snapReach / scale();
    // A place off the label is refused: the item waits at its last place until
    // the pointer comes back.
    if (m_sizing ? m_editor.dragEdges(m_sizing, at, reach) : m_editor.dragBy(at - m_pressedAt, reach))
        m_changed();
}

void LabelCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // Other buttons' releases, and a release with no drag open, leave the gesture alone.
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    m_editor.endGesture();
    m_changed();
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
        // Unhandled keys go to QWidget, so they can reach the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // A move the editor refuses leaves the callback uncalled.
    if (m_editor.moveBy(delta))
        m_changed();
}
