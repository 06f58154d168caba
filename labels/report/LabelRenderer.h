#pragma once

#include "Barcode.h"
#include "PageDescription.h"
#include "Printability.h"
#include "ReportModel.h"

#include <QList>
#include <QSizeF>

#include <vector>

class LabelFont;
class RowSource;

// The layout: the pages of one report over rows in their final order, each laid
// out into its page description and nothing else; writers take it from there.
// Page p holds rows [p * labelsPerPage, (p + 1) * labelsPerPage), so any page can
// be laid out on its own (the preview lays out only what it shows, the PDF writer
// lays pages out in parallel) and a whole run reads every row once.
class LabelRenderer final : public PageSource
{
public:
    // Checks the report against the rows: every bound column must exist, and every
    // label's barcode must encode, so a job fails before anything is printed,
    // written or shown ("line 4: Cannot encode ..."), and no barcode may hold a
    // character its input had that the code page lacks (the lines named with
    // those characters and the codes). rows may be null when the
    // report binds no connection. The first page's places before `firstPlace`
    // (1-based) stay empty: a sheet partly used before.
    LabelRenderer(const Report &report, const RowSource *rows, int firstPlace = 1);
    // Its items are referred to by address.
    LabelRenderer(const LabelRenderer &) = delete;
    LabelRenderer &operator=(const LabelRenderer &) = delete;

    const Report &report() const { return m_report; }
    // Changes where the labels start, before any page is described.
    void setFirstPlace(int firstPlace);
    int firstPlace() const { return m_skipped + 1; }
    LabelCount labelCount() const;
    int pageCount() const override;
    // The labels page `page` (1-based) holds; 0 outside the pages.
    int labelsOn(int page) const;
    QSizeF pageSize() const override { return m_report.page.size(); }
    const QList<const LabelFont *> &fonts() const override { return m_fonts; }
    // Safe on several threads at once while the rows do not change.
    void describePage(int page, PageDescription &out) const override;
    // What a job says, once, of labels whose barcode holds characters outside
    // ASCII (Code 128 carries them in its extended mode, which some scanners
    // ignore); empty when there are none.
    QString nonAsciiWarning() const;

    struct FineBarcode
    {
        int row;
        int sourceLine;   // 0: the row has no line of a file
        Printability::Verdict verdict; // the worst of the row's barcodes
        PrintedModule module;          // the finest of those
        bool linear;                   // that finest is a Code 128
    };
    // The labels whose barcodes are not sound on the rule's medium, in row order.
    QList<FineBarcode> fineBarcodes(const Printability &rule) const;

private:
    struct Binding
    {
        const ReportItem *item;
        int column;             // -1 for items without a column
        const LabelFont *font;  // text items
        QuietRoom room = {};    // Code 128 items: beside the box, free for quiet zones
    };
    void describeItem(const Binding &binding, const QString &value, QPointF corner,
                      PageDescription &out) const;
    Binding bind(const ReportItem &item, int column);
    void checkBarcodes();

    Report m_report;
    const RowSource *m_rows;
    int m_skipped = 0; // places left empty on the first page
    QList<Binding> m_pageBindings;
    QList<Binding> m_labelBindings;
    QList<const LabelFont *> m_fonts;
    int m_nonAsciiBarcodes = 0;
    // Every row's symbols as checked, row by row, one per barcode item bound to a
    // column: judged on any medium without encoding the rows again.
    struct CheckedSymbol
    {
        double module = 0;  // mm as laid out; 0: nothing drawn
        double modules = 0; // the symbol's width in modules
    };
    QList<qsizetype> m_checkedBindings; // into m_labelBindings
    std::vector<CheckedSymbol> m_checkedSymbols;
};
