/*
 * Edits one label design against a stock catalogue. Each change takes the state before it and
 * hands it to changedFrom, which records it for undo only if the design differs and no drag
 * gesture is open; an open gesture records its start state once, at endGesture. A design has a
 * list of texts and at most one symbol. The selection names one of them by kind and index, and
 * boxes must stay on the label and clear of the stock's holes. Previews and symbol checks render
 * the design through the same project a print run builds, over the job's rows or three sample
 * plots.
 */
#include "DesignEditor.h"

#include "AppError.h"
#include "DesignSnap.h"
#include "FreePlace.h"
#include "DataSetConnection.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "PagePainter.h"
#include "Printability.h"
#include "TrialLayout.h"
#include "CodePage.h"
#include "PlotCode.h"
#include "Units.h"

#include <QPainter>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace {

// One name for both the preview connection and designedProject, so the built report finds its rows
// under it.
const QString connectionName = QStringLiteral("RvDataSetConnection1");

// A box cut to the label's size and moved onto it.
QRectF ontoLabel(QRectF box, QSizeF label)
{
    // Cut before moving, so the clamp's upper bound is never negative: a box 40 wide at x 5 on a
    // label 30 wide becomes 30 wide at x 0.
    box.setWidth(std::min(box.width(), label.width()));
    box.setHeight(std::min(box.height(), label.height()));
    box.moveLeft(std::clamp(box.x(), 0.0, label.width() - box.width()));
    box.moveTop(std::clamp(box.y(), 0.0, label.height() - box.height()));
    return box;
}

// A box scaled by (sx, sy) from the label's corner; a square one (a 2-D symbol)
// stays square, scaled about its centre by the smaller factor.
QRectF scaled(const QRectF &box, double sx, double sy, bool square)
{
    // Example: a square 10×10 box centred at (10,10), with sx 2 and sy 1, stays 10×10 (k 1) and is
    // centred at (20,10).
    if (!square)
        return QRectF(box.x() * sx, box.y() * sy, box.width() * sx, box.height() * sy);
    const double k = std::min(sx, sy);
    QRectF r(QPointF(), box.size() * k);
    r.moveCenter(QPointF(box.center().x() * sx, box.center().y() * sy));
    return r;
}

bool isSquare(Symbology symbology)
{
    // Code128 is the only linear symbology here; every other one keeps a square box.
    return symbology != Symbology::Code128;
}

// The box as it lies after a turn from `from` to `to`: a quarter turn swaps its
// sides about its centre.
QRectF turned(const QRectF &box, int from, int to)
{
    // Turns 0→180 and 270→90 differ by a multiple of 180, so the box is unchanged; a negative
    // difference still gives remainder 0.
    if ((from - to) % 180 == 0)
        return box;
    QRectF r(QPointF(), box.size().transposed());
    r.moveCenter(box.center());
    return r;
}

// The selected item's box and turn, whichever kind it is; null when none is selected.
template<typename Design>
auto placeOf(Design &design, DesignSelection selection)
{
    // The constness of Design picks the pointer types, so const readers and setSelectedBox share
    // this one function.
    constexpr bool reading = std::is_const_v<Design>;
    struct Place
    {
        std::conditional_t<reading, const QRectF, QRectF> *box = nullptr;
        std::conditional_t<reading, const int, int> *rotation = nullptr;
    };
    switch (selection.kind) {
    case DesignSelection::Kind::Text: {
        // The index is kept in range by select and cleared whenever texts are removed.
        auto &text = design.texts[selection.index];
        return Place{&text.box, &text.rotation};
    }
    case DesignSelection::Kind::Symbol:
        return Place{&design.symbol->box, &design.symbol->rotation};
    case DesignSelection::Kind::None:
        break;
    }
    // No selection yields null pointers, which callers test before reading.
    return Place{};
}

// The columns a design names that rows do not offer.
QStringList missingColumns(const LabelDesign &design, const RowSource &rows)
{
    QStringList named;
    for (const DesignText &text : design.texts)
        named << text.field;
    if (design.symbol)
        named << design.symbol->field;
    QStringList missing;
    // A text with an empty field is plain words and names no column; each missing name is listed
    // once.
    for (const QString &column : std::as_const(named))
        if (!column.isEmpty() && !rows.columnIndex(column) && !missing.contains(column))
            missing << column;
    return missing;
}

// The rows the design is shown on: the job's, or a few samples before a job is
// loaded, whose layout columns the design names show those names.
struct PreviewRows
{
    PreviewRows(LabelTable *job, const LabelDesign &design)
    {
        connection.setObjectName(connectionName);
        // With no job rows, three sample plots 1001 to 1003 are made. Each layout cell holds its
        // column's own name, so the preview shows which column a text reads. With no columns, the
        // plots belong to no layout row (-1).
        if (!job || job->recordCount() == 0) {
            connection.setDataSet(&samples);
            const QStringList columns = missingColumns(design, connection);
            auto layout = std::make_shared<TrialLayout>();
            layout->setColumns(columns);
            for (int i = 0; i < 3; ++i) {
                const QByteArray plot = QByteArray::number(1001 + i);
                layout->beginRow(i + 2);
                for (const QString &column : columns)
                    layout->addCell(column.toUtf8());
                if (!columns.isEmpty())
                    layout->endRow();
                samples.appendPlot("LDN", "E26", plot, CodePage::encode(u"Trat. A"), QByteArray::number(i + 1), "2026",
                                   PlotCode::of("LDN", "E26", plot), 0, columns.isEmpty() ? -1 : i);
            }
            samples.setLayout(std::move(layout));
            return;
        }
        // With real rows, a named column the job lacks is an error rather than a sample.
        connection.setDataSet(job);
        if (const QStringList missing = missingColumns(design, connection); !missing.isEmpty())
            throw AppError(QStringLiteral("The job's file has no column \"%1\": give the text another field, or load a "
                                          "trial layout that has it.").arg(missing.join(QStringLiteral("\", \""))));
    }
    // Declared before connection, which points at it, so it is destroyed after the connection.
    LabelTable samples{QStringLiteral("samples")};
    DataSetConnection connection;
};

} // namespace

DesignEditor::DesignEditor(const StockCatalogue &catalogue, const QString &stock)
    : m_catalogue(catalogue), m_stock(&catalogue.require(stock)), m_design(defaultDesign(*m_stock))
{
}

void DesignEditor::catalogueChanged()
{
    // m_stock points into the catalogue, so it is looked up again by the design's stock name.
    m_stock = &m_catalogue.require(m_design.stock);
}

bool DesignEditor::changedFrom(const DesignState &before)
{
    // A no-op change records nothing and returns false; while a gesture is open, recording waits
    // for endGesture.
    if (before.design == m_design)
        return false;
    if (!m_gestureStart)
        m_history.record(before);
    return true;
}

void DesignEditor::setDesign(const LabelDesign &design)
{
    // Refused as a print run would refuse it: an unknown stock, an item off the label.
    designedProject(design, m_catalogue, connectionName);
    // The state is taken after the check, so a refused design throws before anything changes.
    const DesignState before = state();
    m_stock = &m_catalogue.require(design.stock);
    m_design = design;
    m_selection = {};
    changedFrom(before);
}

void DesignEditor::newDesign()
{
    const DesignState before = state();
    m_design = LabelDesign{};
    // A new design keeps the current stock.
    m_design.stock = m_stock->name();
    m_selection = {};
    changedFrom(before);
}

void DesignEditor::setStock(const QString &name)
{
    const LabelStock &stock = m_catalogue.require(name);
    const DesignState before = state();
    // The new label's size over the old one's: going from 50 to 100 wide gives sx 2.
    const double sx = stock.label.width() / m_stock->label.width();
    const double sy = stock.label.height() / m_stock->label.height();
    m_stock = &stock;
    m_design.stock = stock.name();
    for (DesignText &text : m_design.texts) {
        text.box = ontoLabel(scaled(text.box, sx, sy, false), stock.label);
        // Scaled by the smaller factor and rounded to half points, never below 1: 9 × 0.75 = 6.75
        // → round(13.5)/2 = 7. A size of 0 stays 0.
        if (text.size > 0)
            text.size = std::max(1.0, std::round(text.size * std::min(sx, sy) * 2) / 2);
    }
    if (DesignSymbol *symbol = m_design.symbol ? &*m_design.symbol : nullptr)
        symbol->box = ontoLabel(scaled(symbol->box, sx, sy, isSquare(symbol->symbology)), stock.label);
    changedFrom(before);
}

void DesignEditor::setFrame(bool frame)
{
    const DesignState before = state();
    m_design.frame = frame;
    changedFrom(before);
}

void DesignEditor::select(DesignSelection selection)
{
    // An out-of-range text index or a missing symbol clears the selection; a symbol selection
    // stores index -1.
    const bool valid = (selection.kind == DesignSelection::Kind::Text && selection.index >= 0
                        && selection.index < m_design.texts.size())
        || (selection.kind == DesignSelection::Kind::Symbol && m_design.symbol);
    m_selection = valid ? DesignSelection{selection.kind, selection.kind == DesignSelection::Kind::Text ? selection.index : -1}
                        : DesignSelection{};
}

void DesignEditor::selectAt(QPointF point)
{
    // Texts lie over the symbol, the later over the earlier.
    for (int i = int(m_design.texts.size()) - 1; i >= 0; --i)
        if (m_design.texts[i].box.contains(point))
            return select({DesignSelection::Kind::Text, i});
    if (m_design.symbol && m_design.symbol->box.contains(point))
        return select({DesignSelection::Kind::Symbol});
    m_selection = {};
}

QRectF DesignEditor::selectedBox() const
{
    const auto place = placeOf(m_design, m_selection);
    return place.box ? *place.box : QRectF();
}

const DesignText *DesignEditor::selectedText() const
{
    return m_selection.kind == DesignSelection::Kind::Text ? &m_design.texts[m_selection.index] : nullptr;
}

int DesignEditor::selectedRotation() const
{
    const auto place = placeOf(m_design, m_selection);
    return place.rotation ? *place.rotation : 0;
}

bool DesignEditor::fits(const QRectF &box) const
{
    // Fits when the box is non-empty, lies inside the label and no hole of the stock is under it.
    return !box.isEmpty() && labelRect().contains(box) && !m_stock->holeUnder(box);
}

bool DesignEditor::mayTake(const QRectF &box) const
{
    // An item a design for another stock left over a hole may move until it is clear.
    return fits(box) || (labelRect().contains(box) && !box.isEmpty() && m_stock->holeUnder(selectedBox()));
}

QRectF DesignEditor::placeNew(QSizeF size) const
{
    QList<QRectF> taken;
    for (const DesignText &t : m_design.texts)
        taken.append(t.box);
    if (m_design.symbol)
        taken.append(m_design.symbol->box);
    // Every existing text and symbol box counts as taken; fits() is the test a candidate place
    // must pass.
    return freePlace(size, taken, printableArea(*m_stock), [this](const QRectF &box) { return fits(box); });
}

void DesignEditor::addText(const QString &words, const QString &field)
{
    const DesignState before = state();
    const QSizeF label = m_stock->label;
    DesignText text;
    text.words = words;
    text.field = field;
    // Default box 30 by 5, at most 60% of the label's width and 30% of its height: a 25 by 15
    // label gives 15 by 4.5.
    text.box = placeNew(QSizeF(std::min(30.0, label.width() * 0.6), std::min(5.0, label.height() * 0.3)));
    m_design.texts.append(text);
    select({DesignSelection::Kind::Text, int(m_design.texts.size()) - 1});
    changedFrom(before);
}

void DesignEditor::addSymbol(Symbology symbology)
{
    const DesignState before = state();
    // An existing symbol keeps its box; only its symbology may change below.
    if (!m_design.symbol) {
        const QSizeF label = m_stock->label;
        DesignSymbol symbol;
        // Code128 gets a wide strip (80% of the width, height at most 10 or 40%); other
        // symbologies a square of 80% of the shorter side.
        const double side = 0.8 * std::min(label.width(), label.height());
        symbol.box = placeNew(symbology == Symbology::Code128 ? QSizeF(0.8 * label.width(), std::min(10.0, 0.4 * label.height()))
                                                              : QSizeF(side, side));
        m_design.symbol = symbol;
    }
    if (m_design.symbol->symbology != symbology) {
        // A linear code's widest module would cap a 2-D symbol far below its box.
        m_design.symbol->symbology = symbology;
        m_design.symbol->moduleWidth = DesignSymbol().moduleWidth;
    }
    select({DesignSelection::Kind::Symbol});
    changedFrom(before);
}

bool DesignEditor::setSelectedBox(const QRectF &box)
{
    // With no selection or a box refused, nothing changes and nothing is recorded.
    if (m_selection.kind == DesignSelection::Kind::None || !mayTake(box))
        return false;
    const DesignState before = state();
    *placeOf(m_design, m_selection).box = box;
    changedFrom(before);
    return true;
}

bool DesignEditor::moveBy(QPointF delta)
{
    return setSelectedBox(selectedBox().translated(delta));
}

bool DesignEditor::resize(QSizeF size)
{
    // Resizing keeps the top-left corner where it is.
    return setSelectedBox(QRectF(selectedBox().topLeft(), size));
}

bool DesignEditor::setRotation(int rotation)
{
    // Only 0, 90, 180 and 270 are accepted.
    if (m_selection.kind == DesignSelection::Kind::None || rotation % 90 != 0 || rotation < 0 || rotation >= 360)
        return false;
    const DesignState before = state();
    const auto place = placeOf(m_design, m_selection);
    // A quarter turn swaps the sides about the centre and may overhang, so the box is pulled back
    // onto the label before the check.
    const QRectF turnedBox = ontoLabel(turned(*place.box, *place.rotation, rotation), m_stock->label);
    if (!mayTake(turnedBox))
        return false;
    *place.box = turnedBox;
    *place.rotation = rotation;
    changedFrom(before);
    return true;
}

void DesignEditor::removeSelected()
{
    const DesignState before = state();
    // Removing a text shifts the later texts' indexes, so the selection is cleared.
    if (m_selection.kind == DesignSelection::Kind::Text)
        m_design.texts.removeAt(m_selection.index);
    else if (m_selection.kind == DesignSelection::Kind::Symbol)
        m_design.symbol.reset();
    m_selection = {};
    changedFrom(before);
}

void DesignEditor::changeText(const std::function<void(DesignText &)> &change)
{
    if (m_selection.kind != DesignSelection::Kind::Text)
        return;
    const DesignState before = state();
    // Any edit goes through here; changedFrom records it only if the text actually changed.
    change(m_design.texts[m_selection.index]);
    changedFrom(before);
}

void DesignEditor::setTextSize(double points)
{
    // Negative sizes become 0.
    changeText([&](DesignText &text) { text.size = std::max(0.0, points); });
}

void DesignEditor::setBold(bool bold)
{
    changeText([&](DesignText &text) { text.bold = bold; });
}

void DesignEditor::setAlignment(Alignment alignment)
{
    changeText([&](DesignText &text) { text.alignment = alignment; });
}

void DesignEditor::beginGesture()
{
    // Drags are measured from this start box, so each delta is the total since the gesture began,
    // not a step.
    m_gestureStart = state();
    m_gestureBox = selectedBox();
}

bool DesignEditor::dragBy(QPointF delta, double reach)
{
    // Without beginGesture, drags are refused.
    return m_gestureStart && setSelectedBox(DesignSnap::moved(m_gestureBox, delta, m_stock->label, reach));
}

bool DesignEditor::dragEdges(Qt::Edges edges, QPointF point, double reach)
{
    return m_gestureStart && setSelectedBox(DesignSnap::resized(m_gestureBox, edges, point, m_stock->label, reach));
}

void DesignEditor::endGesture()
{
    // exchange clears the gesture first, so changedFrom records the start state instead of
    // deferring again.
    if (const std::optional<DesignState> start = std::exchange(m_gestureStart, std::nullopt))
        changedFrom(*start);
}

void DesignEditor::showState(const DesignState &shown)
{
    // Shown states bypass changedFrom and record nothing; the stock pointer is fetched again for
    // the shown design.
    m_stock = &m_catalogue.require(shown.design.stock);
    m_design = shown.design;
    m_selection = shown.selection;
}

void DesignEditor::undo()
{
    // The current state goes to the history, and the state it returns is shown.
    showState(m_history.undo(state()));
}

void DesignEditor::redo()
{
    showState(m_history.redo(state()));
}

void DesignEditor::copySelected()
{
    if (const DesignText *text = selectedText())
        m_copied = *text;
    else if (m_selection.kind == DesignSelection::Kind::Symbol)
        m_copied = *m_design.symbol;
}

bool DesignEditor::canPaste() const
{
    // A symbol can be pasted only into a design without one, since a design holds at most one.
    return std::holds_alternative<DesignText>(m_copied)
        || (std::holds_alternative<DesignSymbol>(m_copied) && !m_design.symbol);
}

bool DesignEditor::paste()
{
    if (!canPaste())
        return false;
    const DesignState before = state();
    if (const DesignText *copied = std::get_if<DesignText>(&m_copied)) {
        DesignText text = *copied;
        // The copy keeps its size but takes a free place, not its old position.
        text.box = placeNew(text.box.size());
        m_design.texts.append(text);
        select({DesignSelection::Kind::Text, int(m_design.texts.size()) - 1});
    } else {
        DesignSymbol symbol = std::get<DesignSymbol>(m_copied);
        symbol.box = placeNew(symbol.box.size());
        m_design.symbol = symbol;
        select({DesignSelection::Kind::Symbol});
    }
    // Returns whether the design changed.
    return changedFrom(before);
}

QImage DesignEditor::firstLabels(LabelTable *rows, int pages, double dotsPerMm) const
{
    const PreviewRows source(rows, m_design);
    const LabelRenderer renderer(designedProject(m_design, m_catalogue, connectionName).reportToRun(), &source.connection);
    // At most the renderer's page count; the pages are stacked top to bottom in one image.
    const int shown = std::min(pages, renderer.pageCount());
    const QSizeF page = m_stock->page;
    // Example: a 100 by 50 page at 8 dots per mm is 800×400 per page; three pages give 800×1200.
    const int width = qRound(page.width() * dotsPerMm);
    const int height = qRound(page.height() * dotsPerMm);
    QImage image(width, height * shown, QImage::Format_RGB32);
    // Dots per metre is dots per mm × 1000.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    PageDescription description;
    for (int p = 0; p < shown; ++p) {
        renderer.describePage(p, description);
        painter.save();
        painter.translate(0, p * height);
        PagePainter::paint(painter, description);
        painter.restore();
    }
    return image;
}

SymbolCheck DesignEditor::symbolCheck(LabelTable *rows, PrintMedium medium) const
{
    if (!m_design.symbol)
        return {};
    // Optional so it can be built inside the try; declared before the renderer so it outlives it.
    std::optional<PreviewRows> source; // the renderer reads it
    std::unique_ptr<LabelRenderer> renderer;
    try {
        source.emplace(rows, m_design);
        renderer = std::make_unique<LabelRenderer>(designedProject(m_design, m_catalogue, connectionName).reportToRun(),
                                                   &source->connection);
    } catch (const AppError &e) {
        // A refused design or a missing column is reported as a failed check with module 0.
        return {0, true, e.message()};
    }
    PageDescription first;
    renderer->describePage(0, first);
    if (first.barcodes.isEmpty())
        return {0, false, QStringLiteral("No symbol on the first label")};
    const Printability rule(medium);
    // Only the first barcode of the first label is judged.
    const PrintedModule module = rule.module(first.barcodes.first());
    const QString symbol = QStringLiteral("The symbol");
    switch (rule.judge(module)) {
    case Printability::Verdict::Unprintable:
        return {module.mm, true, rule.unprintable(symbol, module)};
    case Printability::Verdict::Doubtful:
        return {module.mm, true, rule.doubtful(symbol, module)};
    case Printability::Verdict::Sound:
        break;
    }
    return {module.mm, false, QStringLiteral("Module %1").arg(rule.describe(module))};
}
