/*
 * Draws numbered cells on a grid as large as the greatest row and column they name, and maps
 * pointer positions back to cell indices. setCells and setCell store the cells, and placeCells
 * rebuilds m_rows, m_columns and the m_at lookup from them. geometryIn fits square cells, centred,
 * into an area; paintMap and cellAt both use it, so a click lands on the cell drawn there. Mouse
 * events turn cellAt's answer into the hovered and clicked signals, hovered only when the cell
 * changes.
 */
#include "FieldMapView.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

// Below this a cell has no room for its number.
constexpr double textSide = 16;
const QColor gridColour(150, 150, 150);
const QColor emptyColour(Qt::white);
const QColor outlineColour(230, 60, 20);

} // namespace

FieldMapView::FieldMapView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Without mouse tracking, mouseMoveEvent would arrive only with a button held, and hovered
    // would stay silent.
    setMouseTracking(true);
    // paintEvent fills its whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FieldMapView::setCells(QList<Cell> cells)
{
    m_cells = std::move(cells);
    placeCells();
    update();
}

void FieldMapView::setCell(int index, const Cell &cell)
{
    const bool moved = m_cells[index].row != cell.row || m_cells[index].column != cell.column;
    m_cells[index] = cell;
    // Only a change of place rebuilds the lookup; a new fill, text or mark just repaints.
    if (moved)
        placeCells();
    update();
}

void FieldMapView::placeCells()
{
    m_rows = m_columns = 0;
    for (const Cell &cell : std::as_const(m_cells)) {
        m_rows = std::max(m_rows, cell.row);
        m_columns = std::max(m_columns, cell.column);
    }
    // Cells at (1,1) and (2,3) give a grid of 2 by 3, with m_at[0] = 0 and m_at[1*3 + 2 = 5] = 1.
    // A cell with row or column 0 takes no place, and where two cells share a place the later
    // index wins.
    m_at.assign(std::size_t(m_rows) * std::size_t(m_columns), -1);
    for (int i = 0; i < m_cells.size(); ++i) {
        const Cell &cell = m_cells[i];
        if (cell.row > 0 && cell.column > 0)
            m_at[std::size_t(cell.row - 1) * std::size_t(m_columns) + std::size_t(cell.column - 1)] = i;
    }
}

FieldMapView::Geometry FieldMapView::geometryIn(const QRectF &area) const
{
    if (m_rows == 0)
        return {area.topLeft(), 0};
    // In a 240 by 160 area, 3 rows of 6 give side min(40, 53.3) = 40; the 240 by 120 grid is
    // centred 20 pixels down.
    const double side = std::min(area.width() / m_columns, area.height() / m_rows);
    return {area.center() - QPointF(side * m_columns, side * m_rows) / 2, side};
}

int FieldMapView::cellAt(QPointF point) const
{
    const Geometry g = geometryIn(rect());
    if (g.side <= 0)
        return -1;
    const QPointF at = (point - g.origin) / g.side;
    if (at.x() < 0 || at.y() < 0 || at.x() >= m_columns || at.y() >= m_rows)
        return -1;
    // Truncating the cell-unit coordinates gives the zero-based column and row.
    return m_at[std::size_t(at.y()) * std::size_t(m_columns) + std::size_t(at.x())];
}

void FieldMapView::paintMap(QPainter &painter, const QRectF &area) const
{
    const Geometry g = geometryIn(area);
    if (g.side <= 0)
        return;
    // Fills one by one, frames in one call per kind: thousands of cells stay cheap.
    std::vector<QRectF> frames, marked, outlined, dots;
    frames.reserve(std::size_t(m_cells.size()));
    bool withText = g.side >= textSide;
    if (withText) {
        QFont font = painter.font();
        // A side of 40 gives a 12 px font; below 25 the 8 px floor applies.
        font.setPixelSize(std::max(8, int(g.side * 0.32)));
        // Numbers of four or five digits are drawn smaller, whole, never cut to
        // their middle digits; too small to read, none is drawn.
        const QString *widest = nullptr;
        for (const Cell &cell : m_cells)
            if (!widest || cell.text.size() > widest->size())
                widest = &cell.text;
        const double room = g.side - 4;
        if (const int advance = widest ? QFontMetrics(font).horizontalAdvance(*widest) : 0; advance > room)
            font.setPixelSize(int(font.pixelSize() * room / advance));
        withText = font.pixelSize() >= 5;
        painter.setFont(font);
    }
    for (const Cell &cell : m_cells) {
        if (cell.row <= 0 || cell.column <= 0)
            continue;
        const QRectF box(g.origin.x() + (cell.column - 1) * g.side, g.origin.y() + (cell.row - 1) * g.side, g.side, g.side);
        // An invalid fill is drawn white.
        painter.fillRect(box, cell.fill.isValid() ? cell.fill : emptyColour);
        frames.push_back(box);
        if (cell.marked)
            marked.push_back(box.adjusted(1.5, 1.5, -1.5, -1.5));
        if (cell.outlined)
            outlined.push_back(box.adjusted(3, 3, -3, -3));
        if (cell.dotted) {
            const double radius = std::max(1.5, g.side * 0.15);
            dots.emplace_back(box.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        }
        if (withText && !cell.text.isEmpty()) {
            // Dark fills take light numbers.
            painter.setPen(cell.fill.isValid() && cell.fill.lightnessF() < 0.55 ? Qt::white : Qt::black);
            painter.drawText(box, Qt::AlignCenter, cell.text);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(gridColour, 0));
    // The frames are drawn after all the fills so that no fill covers a neighbour's frame; a pen
    // of width 0 is one pixel thick at any scale.
    painter.drawRects(frames.data(), int(frames.size()));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRects(marked.data(), int(marked.size()));
    painter.setPen(QPen(outlineColour, 2, Qt::DashLine));
    painter.drawRects(outlined.data(), int(outlined.size()));
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    // The dots are drawn last, so they sit on top of any frame or fill.
    for (const QRectF &dot : dots)
        painter.drawEllipse(dot);
}

QSize FieldMapView::minimumSizeHint() const
{
    return {120, 120};
}

void FieldMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    paintMap(painter, rect());
}

void FieldMapView::mouseMoveEvent(QMouseEvent *event)
{
    const int cell = cellAt(event->position());
    if (cell != m_hovered) {
        m_hovered = cell;
        // hovered fires only on change, including -1 when the pointer moves off the cells but
        // stays in the widget.
        emit hovered(cell);
    }
}

void FieldMapView::mousePressEvent(QMouseEvent *event)
{
    if (const int cell = cellAt(event->position()); cell >= 0)
        emit clicked(cell);
}

void FieldMapView::leaveEvent(QEvent *)
{
    if (m_hovered != -1) {
        // Leaving the widget reports -1 once, unless the pointer was already off the cells.
        m_hovered = -1;
        emit hovered(-1);
    }
}
