#include "DesignEditor.h"

#include "AppError.h"
#include "DataSetConnection.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "PagePainter.h"
#include "Units.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

const QString connectionName = QStringLiteral("RvDataSetConnection1");

// A box cut to the label's size and moved onto it.
QRectF ontoLabel(QRectF box, QSizeF label)
{
    box.setWidth(std::min(box.width(), label.width()));
    box.setHeight(std::min(box.height(), label.height()));
    box.moveLeft(std::clamp(box.x(), 0.0, label.width() - box.width()));
    box.moveTop(std::clamp(box.y(), 0.0, label.height() - box.height()));
    return box;
}

// The rows the design is shown on: the job's, or a few samples before a job is loaded.
struct PreviewRows
{
    explicit PreviewRows(LabelTable *job)
    {
        if (!job || job->recordCount() == 0) {
            for (int i = 0; i < 3; ++i)
                samples.appendTexts(u"LDN", u"E26", QString::number(1001 + i), u"Trat. A", QString::number(i + 1), u"2026");
            job = &samples;
        }
        connection.setObjectName(connectionName);
        connection.setDataSet(job);
    }
    LabelTable samples{QStringLiteral("samples")};
    DataSetConnection connection;
};

} // namespace

DesignEditor::DesignEditor(const StockCatalogue &catalogue, const QString &stock)
    : m_catalogue(catalogue), m_stock(&catalogue.require(stock)), m_design(defaultDesign(*m_stock))
{
}

void DesignEditor::setDesign(const LabelDesign &design)
{
    // Refused as a print run would refuse it: an unknown stock, an item off the label.
    designedProject(design, m_catalogue, connectionName);
    m_stock = &m_catalogue.require(design.stock);
    m_design = design;
    m_selection = {};
}

void DesignEditor::setStock(const QString &name)
{
    m_stock = &m_catalogue.require(name);
    m_design.stock = m_stock->name();
    for (DesignText &text : m_design.texts)
        text.box = ontoLabel(text.box, m_stock->label);
    if (m_design.symbol)
        m_design.symbol->box = ontoLabel(m_design.symbol->box, m_stock->label);
}

void DesignEditor::select(DesignSelection selection)
{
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
    switch (m_selection.kind) {
    case DesignSelection::Kind::Text:
        return m_design.texts[m_selection.index].box;
    case DesignSelection::Kind::Symbol:
        return m_design.symbol->box;
    case DesignSelection::Kind::None:
        break;
    }
    return {};
}

void DesignEditor::addText(const QString &words, const QString &field)
{
    const QSizeF label = m_stock->label;
    DesignText text;
    text.words = words;
    text.field = field;
    text.box = ontoLabel(QRectF(1, 1, 30, 5), label);
    m_design.texts.append(text);
    select({DesignSelection::Kind::Text, int(m_design.texts.size()) - 1});
}

void DesignEditor::addSymbol(Symbology symbology)
{
    if (!m_design.symbol) {
        const QSizeF label = m_stock->label;
        DesignSymbol symbol;
        const double side = 0.8 * std::min(label.width(), label.height());
        const QSizeF size = symbology == Symbology::Code128 ? QSizeF(0.8 * label.width(), std::min(10.0, 0.4 * label.height()))
                                                              : QSizeF(side, side);
        symbol.box = QRectF(QPointF((label.width() - size.width()) / 2, (label.height() - size.height()) / 2), size);
        m_design.symbol = symbol;
    }
    if (m_design.symbol->symbology != symbology) {
        // A linear code's widest module would cap a 2-D symbol far below its box.
        m_design.symbol->symbology = symbology;
        m_design.symbol->moduleWidth = DesignSymbol().moduleWidth;
    }
    select({DesignSelection::Kind::Symbol});
}

bool DesignEditor::setSelectedBox(const QRectF &box)
{
    if (m_selection.kind == DesignSelection::Kind::None || box.isEmpty() || !labelRect().contains(box))
        return false;
    if (m_selection.kind == DesignSelection::Kind::Text)
        m_design.texts[m_selection.index].box = box;
    else
        m_design.symbol->box = box;
    return true;
}

bool DesignEditor::moveBy(QPointF delta)
{
    return setSelectedBox(selectedBox().translated(delta));
}

bool DesignEditor::resize(QSizeF size)
{
    return setSelectedBox(QRectF(selectedBox().topLeft(), size));
}

void DesignEditor::removeSelected()
{
    if (m_selection.kind == DesignSelection::Kind::Text)
        m_design.texts.removeAt(m_selection.index);
    else if (m_selection.kind == DesignSelection::Kind::Symbol)
        m_design.symbol.reset();
    m_selection = {};
}

QImage DesignEditor::firstLabels(LabelTable *rows, int pages, double dotsPerMm) const
{
    const PreviewRows source(rows);
    const LabelRenderer renderer(designedProject(m_design, m_catalogue, connectionName).reportToRun(), &source.connection);
    const int shown = std::min(pages, renderer.pageCount());
    const QSizeF page = m_stock->page;
    const int width = qRound(page.width() * dotsPerMm);
    const int height = qRound(page.height() * dotsPerMm);
    QImage image(width, height * shown, QImage::Format_RGB32);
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

SymbolCheck DesignEditor::symbolCheck(LabelTable *rows) const
{
    if (!m_design.symbol)
        return {};
    const PreviewRows source(rows);
    std::unique_ptr<LabelRenderer> renderer;
    try {
        renderer = std::make_unique<LabelRenderer>(designedProject(m_design, m_catalogue, connectionName).reportToRun(),
                                                   &source.connection);
    } catch (const AppError &e) {
        return {0, true, e.message()};
    }
    PageDescription first;
    renderer->describePage(0, first);
    if (first.barcodes.isEmpty())
        return {0, false, QStringLiteral("No symbol on the first label")};
    const double module = first.barcodes.first().module;
    const bool tooSmall = module < smallestModule - 1e-9;
    const QString text = QStringLiteral("Module %1 mm").arg(module, 0, 'f', 2);
    return {module, tooSmall,
            tooSmall ? QStringLiteral("%1: too small, at least %2 mm").arg(text).arg(smallestModule, 0, 'f', 2) : text};
}
