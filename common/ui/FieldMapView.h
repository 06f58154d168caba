#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

// A trial drawn as it lies in the field: one cell per plot at its row and
// column (row 1 at the top, column 1 at the left), filled or empty, with a
// number, a mark, an outline or a dot. What the cells mean is the caller's; the view
// never takes the keyboard, so a scanner's keys stay where they were.
class FieldMapView : public QWidget
{
    Q_OBJECT

public:
    struct Cell
    {
        int row = 0, column = 0; // 0: not drawn (no place in the field)
        QColor fill;             // invalid: empty
        QString text;            // drawn when the cell is large enough
        bool marked = false;     // a heavy frame
        bool outlined = false;   // a frame in the warning colour
        bool dotted = false;     // a white dot in its middle, seen on any fill
    };

    explicit FieldMapView(QWidget *parent = nullptr);

    // The cells, each known by its index; the grid is as large as their places.
    void setCells(QList<Cell> cells);
    void setCell(int index, const Cell &cell);
    const QList<Cell> &cells() const { return m_cells; }
    // The cell under a point of the widget, or -1.
    int cellAt(QPointF point) const;

    // Draws the map into any area (the widget, an image, a PDF page).
    void paintMap(QPainter &painter, const QRectF &area) const;

    QSize minimumSizeHint() const override;

signals:
    void hovered(int index); // -1 when the pointer leaves the cells
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Geometry
    {
        QPointF origin;
        double side = 0;
    };
    Geometry geometryIn(const QRectF &area) const;
    void placeCells();

    QList<Cell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<int> m_at; // the cell at each place, row by row; -1 for none
    int m_hovered = -1;
};
