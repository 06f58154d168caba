#pragma once

#include "PageDescription.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

class QIODevice;

// What a label printer is told with each job, kept per printer like its offset.
// A setting left unset is not sent: the printer keeps its own.
struct ZplPrinterSettings
{
    // How the printer finds where a label starts (^MN).
    enum class Media { Gap, BlackMark, Continuous };

    static constexpr int lightest = 0, darkest = 30;
    static constexpr int slowest = 1, fastest = 14; // inches a second

    std::optional<int> darkness; // ~SD: lightest..darkest
    std::optional<int> speed;    // ^PR: print speed, slowest..fastest
    std::optional<Media> media;
};

// The ZPL writer, for thermal roll printers: every label of the page descriptions
// becomes one ZPL II label (^XA ... ^XZ) of the label's size, in the printer's
// dots. A roll has no sheet, so what a page holds outside its labels (cut marks)
// is left out. Texts are set in the printer's scalable font, aligned in their
// items' boxes. Code 128 symbols are made by the printer at a whole number of
// dots per module, or drawn as a graphic of the same symbol when their data is
// not plain ASCII, which ^BC does not take.
class ZplWriter
{
public:
    // dpi: 203, 300 or 600 (8, 12 or 24 dots a millimetre); copies: of each label;
    // offset: mm right and down, a printer's own drift made good, rounded once to
    // whole dots. Fields are moved rather than the label home (^LH), which takes no
    // negative offset; what would fall left of or above the label starts at its edge.
    ZplWriter(const PageSource &pages, int dpi, int copies = 1, QPointF offset = {});

    // One of Units::printerResolutions.
    static bool isResolution(int dpi);

    // Sent with the first label of each write; AppError for a value out of range.
    void setPrinterSettings(const ZplPrinterSettings &settings);
    // One label of the job, the first, in a frame along the label's edges: to see
    // the stock, the offset and the settings before a roll is spent.
    void setTestLabel(bool testLabel);

    // The labels of pages first..last (1-based, clamped), in order, into any open
    // device: a file, or a raw job to a printer; pages after the first are laid
    // out on worker threads, as the PDF writer's are. onPage runs before each
    // page; false abandons the run. Returns pages written, 0 when abandoned. A
    // device that takes fewer bytes than it is given raises AppError::cannotCreate.
    int write(QIODevice &device, int firstPage, int lastPage,
              const PageCallback &onPage = {}) const;
    // Into a file, replaced only when complete (AppError::cannotCreate on failure).
    int write(const QString &path, int firstPage, int lastPage,
              const PageCallback &onPage = {}) const;

    // One label of a page.
    QByteArray label(const PageDescription &page, const PageLabel &label) const;

    // The label as the printer makes it, at its dots: the same whole-dot symbols
    // in the same places as the ZPL holds, texts and lines in the label's face.
    QImage preview(const PageDescription &page, const PageLabel &label) const;
    // Every label of page `page` (1-based), in order.
    QList<QImage> preview(int page) const;

private:
    void appendDarkness(QByteArray &out) const;
    void appendLabel(QByteArray &out, const PageDescription &page, const PageLabel &label, bool first) const;
    // Its labels, or the test label; `first`: the job's first page.
    void appendPage(QByteArray &out, const PageDescription &page, bool first) const;

    const PageSource &m_pages;
    int m_dotsPerMm;
    int m_copies;
    QPoint m_shift; // the offset in whole dots
    ZplPrinterSettings m_settings;
    bool m_testLabel = false;
};
