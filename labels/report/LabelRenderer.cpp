#include "LabelRenderer.h"

#include "AppError.h"
#include "Barcode.h"
#include "CodePage.h"
#include "DataSetConnection.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace {

const QColor ink(Qt::black);

// Turns the painter to the item's box: origin at its top-left, x along its width.
void enterItem(QPainter &painter, const ReportItem &item)
{
    painter.translate(item.x, item.y);
    if (item.rotation)
        painter.rotate(-item.rotation); // counter-clockwise on the page
}

Qt::Alignment textFlags(Alignment a)
{
    switch (a) {
    case Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Alignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

void scaleToMillimetres(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    painter.scale(device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4);
}

LabelRenderer::LabelRenderer(const Report &report, const RowSource *rows)
    : m_report(report)
    , m_rows(rows)
{
    for (const ReportItem &item : m_report.labelItems) {
        int column = -1;
        if (!item.column.isEmpty()) {
            const std::optional<int> index = m_rows ? m_rows->columnIndex(item.column)
                                                    : std::nullopt;
            if (!m_rows)
                throw AppError(QStringLiteral("The report \"%1\" uses the column \"%2\" but names "
                                              "no dataset connection.")
                                   .arg(m_report.name, item.column));
            if (!index)
                throw AppError(QStringLiteral("The report \"%1\" uses the column \"%2\", which "
                                              "its dataset connection \"%3\" does not offer.")
                                   .arg(m_report.name, item.column, m_report.connection));
            column = *index;
        }
        m_bindings.append({&item, column});
    }
    for (const ReportItem &item : m_report.pageItems)
        if (!item.column.isEmpty())
            throw AppError(QStringLiteral("The report \"%1\" binds the page item to the column "
                                          "\"%2\"; only label items take columns.")
                               .arg(m_report.name, item.column));
}

int LabelRenderer::pageCount() const
{
    const int perPage = m_report.labelsPerPage();
    const int rows = m_rows ? m_rows->rowCount() : 0;
    if (perPage == 0 || rows == 0)
        return 1;
    return (rows + perPage - 1) / perPage;
}

void LabelRenderer::paintItem(QPainter &painter, const ReportItem &item, const QString &value) const
{
    painter.save();
    enterItem(painter, item);
    switch (item.kind) {
    case ItemKind::Line: {
        QPen pen(ink, item.lineWidth);
        pen.setCapStyle(Qt::FlatCap);
        if (item.dashed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, 0), QPointF(item.width, item.height));
        break;
    }
    case ItemKind::Barcode: {
        if (value.isEmpty())
            break;
        // Bytes as stored in the table, so the symbol holds exactly the label's text.
        const Code128 symbol(CodePage::encode(value));
        if (symbol.modules() <= 0)
            break;
        const double module = std::min(item.moduleWidth, item.width / symbol.modules());
        const double span = module * symbol.modules();
        double left = 0;
        if (item.alignment == Alignment::Center)
            left = (item.width - span) / 2;
        else if (item.alignment == Alignment::Right)
            left = item.width - span;
        painter.translate(left, 0);
        painter.scale(module, item.height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawRects(symbol.bars().constData(), int(symbol.bars().size()));
        break;
    }
    case ItemKind::Text:
    case ItemKind::StaticText: {
        const QString text = item.kind == ItemKind::Text ? item.text + value : item.text;
        if (text.isEmpty())
            break;
        // Fonts are sized by the device's resolution: draw in device units.
        const double k = painter.device()->logicalDpiX() / 25.4;
        const double ky = painter.device()->logicalDpiY() / 25.4;
        painter.scale(1 / k, 1 / ky);
        const TextFont &cached = textFont(item, *painter.device());
        const QFontMetricsF &metrics = cached.metrics;
        painter.setFont(cached.font);
        painter.setPen(ink);
        const QRectF box(0, 0, item.width * k, item.height * ky);
        const QString shown = metrics.horizontalAdvance(text) > box.width()
                                  ? metrics.elidedText(text, Qt::ElideRight, box.width())
                                  : text;
        painter.drawText(box, int(textFlags(item.alignment)) | Qt::TextSingleLine, shown);
        break;
    }
    }
    painter.restore();
}

const LabelRenderer::TextFont &LabelRenderer::textFont(const ReportItem &item,
                                                       const QPaintDevice &device) const
{
    const auto found = m_fonts.constFind(&item);
    if (found != m_fonts.constEnd() && found->dpiX == device.logicalDpiX()
        && found->dpiY == device.logicalDpiY())
        return *found;
    QFont font(item.fontFamily);
    font.setPointSizeF(item.fontSize);
    font.setBold(item.bold);
    return *m_fonts.insert(&item, TextFont{font, QFontMetricsF(font, &device),
                                           device.logicalDpiX(), device.logicalDpiY()});
}

void LabelRenderer::paintPage(QPainter &painter, int page) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(m_report.page.marginLeft, m_report.page.marginTop);
    for (const ReportItem &item : m_report.pageItems)
        paintItem(painter, item, QString());

    const int perPage = m_report.labelsPerPage();
    const int rows = m_rows ? m_rows->rowCount() : 0;
    const int first = page * perPage;
    const int last = std::min(rows, first + perPage);
    for (int row = first; row < last; ++row) {
        painter.save();
        painter.translate(m_report.places[row - first]);
        for (const Binding &b : m_bindings)
            paintItem(painter, *b.item, b.column >= 0 ? m_rows->text(row, b.column) : QString());
        painter.restore();
    }
    painter.restore();
}

int LabelRenderer::paint(QPagedPaintDevice &device, int firstPage, int lastPage,
                         const PageCallback &onPage) const
{
    const int first = std::max(1, firstPage);
    const int last = std::min(pageCount(), lastPage);
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(QStringLiteral("Cannot start drawing the report's pages."));
    int drawn = 0;
    for (int page = first; page <= last; ++page) {
        if (onPage && !onPage(page))
            break;
        if (page > first)
            device.newPage();
        painter.save();
        scaleToMillimetres(painter);
        paintPage(painter, page - 1);
        painter.restore();
        ++drawn;
    }
    painter.end();
    return drawn;
}

int LabelRenderer::writePdf(const QString &path, int firstPage, int lastPage,
                            const PageCallback &onPage) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError::cannotCreate(path, file.errorString());
    bool abandoned = false;
    const auto watch = [&](int page) {
        if (onPage && !onPage(page)) {
            abandoned = true;
            return false;
        }
        return true;
    };
    int drawn = 0;
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("mirant"));
        writer.setResolution(600);
        const PageSetup &page = m_report.page;
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.width, page.height),
                                                   QPageSize::Millimeter),
                                         page.landscape ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait,
                                         QMarginsF()));
        drawn = paint(writer, firstPage, lastPage, watch);
    }
    if (abandoned) {
        file.cancelWriting();
        return 0;
    }
    if (!file.commit())
        throw AppError::cannotCreate(path, file.errorString());
    return drawn;
}
