#pragma once

#include "ReportModel.h"

#include <QList>
#include <QSizeF>

#include <functional>
#include <limits>

class Code128;
class LabelFont;
class QPagedPaintDevice;
class QPainter;
class RowSource;
struct PageDescription;

// The pages of one report over a row source. Page p holds rows
// [p * labelsPerPage, (p + 1) * labelsPerPage) in arrival order, so any page can be
// laid out on its own (the preview draws only what it shows, the PDF writer lays
// pages out in parallel) and a whole run reads every row once.
class LabelRenderer
{
public:
    // Checks the report against the rows: every bound column must exist.
    // rows may be null when the report binds no connection.
    LabelRenderer(const Report &report, const RowSource *rows);
    // Its items are referred to by address.
    LabelRenderer(const LabelRenderer &) = delete;
    LabelRenderer &operator=(const LabelRenderer &) = delete;

    const Report &report() const { return m_report; }
    // At least 1: a report with no rows still has its (empty) page.
    int pageCount() const;
    QSizeF pageSize() const { return m_report.page.size(); } // mm
    // The faces the report's texts use, each once.
    const QList<const LabelFont *> &fonts() const { return m_fonts; }

    // Lays page `page` (0-based) out into `out`, encoding barcodes with `barcodes`.
    // After settleRows(), safe on several threads at once, each with its own `out`
    // and `barcodes`, while the rows do not change.
    void describePage(int page, PageDescription &out, Code128 &barcodes) const;
    void settleRows() const;

    // Draws page `page` (0-based) with the painter's unit = 1 mm from the page's corner.
    void paintPage(QPainter &painter, int page) const;

    // Called before each page (1-based); returning false abandons the run.
    using PageCallback = std::function<bool(int page)>;

    // Draws pages first..last (1-based, clamped) onto the device, a new page between
    // them. Returns the number of pages drawn; stops early if onPage says so.
    int paint(QPagedPaintDevice &device, int firstPage, int lastPage,
              const PageCallback &onPage = {}) const;

    // Writes pages first..last to a PDF file, replacing it only when complete
    // (AppError::cannotCreate on failure). Returns pages written (0 when abandoned).
    int writePdf(const QString &path, int firstPage = 1,
                 int lastPage = std::numeric_limits<int>::max(),
                 const PageCallback &onPage = {}) const;

private:
    struct Binding
    {
        const ReportItem *item;
        int column;             // -1 for items without a column
        const LabelFont *font;  // text items
    };
    void describeItem(const Binding &binding, const QString &value, QPointF corner,
                      PageDescription &out, Code128 &barcodes) const;
    Binding bind(const ReportItem &item, int column);

    Report m_report;
    const RowSource *m_rows;
    QList<Binding> m_pageBindings;
    QList<Binding> m_labelBindings;
    QList<const LabelFont *> m_fonts;
};

// Sets the painter so that one unit is one millimetre on the device.
void scaleToMillimetres(QPainter &painter);
