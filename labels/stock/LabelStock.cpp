#include "LabelStock.h"

#include "PaperSizes.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Lengths in a listing: millimetres to a hundredth, no trailing zeros; 3.175 from
// inches may come out a hair below, and still shows 3.18.
QString mm(double v)
{
    return QString::number(std::round(v * 100 + 1e-6) / 100, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

bool same(double a, double b)
{
    return std::abs(a - b) < 0.01;
}

// Templates give lengths in inches, points and millimetres, rounded from the
// makers' figures (Debian's glabels data has labels 0.25 mm over their pitch);
// a label that meets its neighbour or the page's edge to within this still fits.
constexpr double fitTolerance = 0.5;

bool overlap(const QRectF &a, const QRectF &b)
{
    return a.adjusted(fitTolerance, fitTolerance, -fitTolerance, -fitTolerance).intersects(b);
}

// Round labels (discs, CDs) whose squares meet may still keep clear of each
// other: CD sheets interleave two layouts of them.
bool overlap(const LabelStock &stock, const QRectF &a, const QRectF &b)
{
    if (!overlap(a, b))
        return false;
    if (stock.shape != LabelShape::Round && stock.shape != LabelShape::Disc)
        return true;
    const QPointF d = a.center() - b.center();
    return std::hypot(d.x(), d.y()) < 2 * stock.cornerRadius - fitTolerance;
}

QRectF bounds(const QList<QRectF> &boxes)
{
    QRectF all;
    for (const QRectF &box : boxes)
        all = all.isNull() ? box : all.united(box);
    return all;
}

} // namespace

LabelStock LabelStock::roll(const QString &brand, const QString &part, QSizeF label, double gap)
{
    LabelStock s;
    s.brand = brand;
    s.part = part;
    s.paper = QStringLiteral("Other");
    s.page = label;
    s.label = label;
    s.layouts = {StockLayout{1, 1, 0, 0, label.width(), label.height() + gap}};
    return s;
}

QString LabelStock::name() const
{
    return brand + u' ' + part;
}

StockKind LabelStock::kind() const
{
    // A page of a named paper that is one label is a full sheet, not a roll.
    if (!PaperSizes::size(paper) && layouts.size() == 1 && layouts[0].nx == 1 && layouts[0].ny == 1 && same(layouts[0].x0, 0)
        && same(layouts[0].y0, 0) && same(label.width(), page.width()) && same(label.height(), page.height()))
        return StockKind::Roll;
    return StockKind::Sheet;
}

double LabelStock::gap() const
{
    if (kind() != StockKind::Roll)
        return 0;
    return std::max(0.0, layouts[0].dy - label.height());
}

int LabelStock::labelsPerPage() const
{
    int n = 0;
    for (const StockLayout &l : layouts)
        n += l.nx * l.ny;
    return n;
}

QList<QRectF> LabelStock::labelRectangles() const
{
    QList<QRectF> boxes;
    boxes.reserve(labelsPerPage());
    for (const StockLayout &l : layouts)
        for (int iy = 0; iy < l.ny; ++iy)
            for (int ix = 0; ix < l.nx; ++ix)
                boxes.append(QRectF(QPointF(l.x0 + ix * l.dx, l.y0 + iy * l.dy), label));
    // Rows first; a hundredth of a millimetre of rounding in a template doesn't
    // split a row.
    std::stable_sort(boxes.begin(), boxes.end(), [](const QRectF &a, const QRectF &b) {
        if (!same(a.y(), b.y()))
            return a.y() < b.y();
        return a.x() < b.x() - 0.01;
    });
    return boxes;
}

const LabelHole *LabelStock::holeUnder(const QRectF &box) const
{
    for (const LabelHole &hole : holes) {
        // The box's point nearest the centre; touching the rim is clear.
        const QPointF nearest(std::clamp(hole.centre.x(), box.left(), box.right()),
                              std::clamp(hole.centre.y(), box.top(), box.bottom()));
        const QPointF d = nearest - hole.centre;
        if (std::hypot(d.x(), d.y()) < hole.radius - 1e-6)
            return &hole;
    }
    return nullptr;
}

QString LabelStock::misfit() const
{
    for (const StockLayout &l : layouts) {
        if (l.nx > 1 && l.dx < label.width() - fitTolerance)
            return QStringLiteral("labels %1 mm wide overlap at a pitch of %2 mm across").arg(mm(label.width()), mm(l.dx));
        if (l.ny > 1 && l.dy < label.height() - fitTolerance)
            return QStringLiteral("labels %1 mm high overlap at a pitch of %2 mm down").arg(mm(label.height()), mm(l.dy));
    }
    // Labels of two layouts on the same place.
    QList<QList<QRectF>> perLayout;
    for (const StockLayout &l : layouts) {
        QList<QRectF> boxes;
        for (int iy = 0; iy < l.ny; ++iy)
            for (int ix = 0; ix < l.nx; ++ix)
                boxes.append(QRectF(QPointF(l.x0 + ix * l.dx, l.y0 + iy * l.dy), label));
        perLayout.append(boxes);
    }
    for (qsizetype i = 0; i < perLayout.size(); ++i)
        for (qsizetype j = i + 1; j < perLayout.size(); ++j) {
            if (!overlap(bounds(perLayout[i]), bounds(perLayout[j])))
                continue;
            for (const QRectF &a : perLayout[i])
                for (const QRectF &b : perLayout[j])
                    if (overlap(*this, a, b))
                        return QStringLiteral("labels of layouts %1 and %2 overlap").arg(i + 1).arg(j + 1);
        }
    QRectF all;
    for (const QList<QRectF> &boxes : perLayout)
        all = all.isNull() ? bounds(boxes) : all.united(bounds(boxes));
    if (all.left() < -fitTolerance)
        return QStringLiteral("labels start %1 mm left of the page").arg(mm(-all.left()));
    if (all.top() < -fitTolerance)
        return QStringLiteral("labels start %1 mm above the page").arg(mm(-all.top()));
    if (all.right() > page.width() + fitTolerance)
        return QStringLiteral("labels reach %1 mm across a page %2 mm wide").arg(mm(all.right()), mm(page.width()));
    if (all.bottom() > page.height() + fitTolerance)
        return QStringLiteral("labels reach %1 mm down a page %2 mm high").arg(mm(all.bottom()), mm(page.height()));
    return {};
}

QString LabelStock::summary() const
{
    QString size = mm(label.width()) + QStringLiteral(" x ") + mm(label.height()) + QStringLiteral(" mm");
    if (shape == LabelShape::Round || shape == LabelShape::Disc)
        size = QStringLiteral("round, %1 mm across").arg(mm(label.width()));
    QString line;
    if (kind() == StockKind::Roll) {
        line = QStringLiteral("%1: roll, labels %2").arg(name(), size);
        if (gap() > 0)
            line += QStringLiteral(", gap %1 mm").arg(mm(gap()));
    } else {
        const QString sheet = paper.isEmpty() || paper == QLatin1String("Other")
                                  ? mm(page.width()) + QStringLiteral(" x ") + mm(page.height()) + QStringLiteral(" mm")
                                  : paper;
        const int n = labelsPerPage();
        line = QStringLiteral("%1: %2 sheet, %3 %4 %5").arg(name(), sheet).arg(n).arg(n == 1 ? QStringLiteral("label") : QStringLiteral("labels"), size);
    }
    if (!description.isEmpty())
        line += QStringLiteral(" (%1)").arg(description);
    return line;
}
