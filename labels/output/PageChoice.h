#pragma once

#include <QList>
#include <QPageRanges>

class QPrinter;

// The pages a print dialog chose and their order: its page list (which may skip
// pages, "2,5"), the page set that the dialog offers on CUPS systems (odd or even
// pages) and Reverse.
struct PageChoice
{
    enum class Set { All, Odd, Even };

    QPageRanges ranges; // empty: every page
    Set set = Set::All;
    bool reverse = false;

    bool everyPageInOrder() const { return ranges.isEmpty() && set == Set::All && !reverse; }
    // The pages (1-based) of a report of pageCount pages, in printing order.
    QList<int> pages(int pageCount) const;

    // As a print dialog left it on printer. rangeOffered: the dialog offered its own
    // page range (QPrintDialog::PrintPageRange).
    static PageChoice of(QPrinter &printer, bool rangeOffered);
};
