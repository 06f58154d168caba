#pragma once

#include "PageDescription.h"

#include <QString>

class QIODevice;

// The PDF writer: page descriptions straight to PDF, Code 128 bars as rectangles,
// QR and Data Matrix modules as image masks, texts in the shipped faces (embedded,
// advances measured once), one graphics state per page. Pages are laid out and
// compressed on every core and written in order.
class PdfWriter
{
public:
    // zlib's level for page contents: the best time for the size on label pages
    // (pages with QR or Data Matrix codes take at most level 3).
    static constexpr int defaultCompressionLevel = 6;

    explicit PdfWriter(const PageSource &pages, int compressionLevel = defaultCompressionLevel);

    // Each page that many times in a row, for a printer that prints the file as it
    // is; the copies share the page's contents.
    void setCopies(int copies);

    // Pages first..last (1-based, clamped); the file is replaced only when complete
    // (AppError::cannotCreate on failure). onPage runs on the calling thread as each
    // page is written; false abandons the file. Returns pages written, 0 when abandoned.
    int write(const QString &path, int firstPage, int lastPage,
              const PageCallback &onPage = {}) const;

private:
    // Pages first..first+count-1 into the new file; false when onPage abandoned it.
    bool writeFile(QIODevice &file, const QString &path, int first, int count, const PageCallback &onPage) const;

    const PageSource &m_pages;
    int m_level;
    int m_copies = 1;
};
