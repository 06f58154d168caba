#pragma once

#include "ZplWriter.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <limits>

// Where a run's pages go and how: the output dialog's answer, or mirant-batch's
// arguments.
struct Delivery
{
    enum class Kind {
        Preview,      // on screen
        Printer,      // pages drawn through the printer's driver
        PdfFile,
        ZplFile,      // each label a ZPL label, for a thermal printer
        LabelPrinter, // ZPL in a raw job to a label printer's queue, its driver untouched
        ThermalPreview, // a label printer's labels on screen as it makes them, nothing sent
    };
    Kind kind = Kind::Preview;

    QString fileName;           // files: the file to write
    int dpi = 203;              // ZPL: the label printer's resolution
    QString printerName;        // printers: empty = the default printer
    QString title;              // printers: the job's name in the queue
    // Printers: mm right and down that make good this printer's drift; files are never moved.
    QPointF printerOffset;
    // Label printers: darkness, speed and media, as kept for this printer.
    ZplPrinterSettings printerSettings;
    // Printers: which of the choices above the run keeps for the printer, so the
    // next job to it starts there (a label printer's resolution with them). The
    // output dialog's are all kept; mirant-batch keeps only what it was given,
    // and its offset stands for one run.
    struct Kept
    {
        bool offset = true;
        bool settings = true;
        bool resolution = true;
    } kept;
    // Label printers: only the first label, framed, to try the stock and settings.
    bool testLabel = false;
    // The first sheet's places before this label's (1-based) are used already.
    int firstPlace = 1;
    int copies = 1;
    bool collate = false;
    enum class Duplex { None, LongSide, ShortSide } duplex = Duplex::None;
    // Pages first..last, 1-based; the default is every page, however many.
    int firstPage = 1, lastPage = std::numeric_limits<int>::max();
    // Printers: the pages to print in their order, as a print dialog chose them
    // ("2,5", odd pages, reversed); empty = first..last.
    QList<int> pages;

    bool isFile() const { return kind == Kind::PdfFile || kind == Kind::ZplFile; }
    bool isZpl() const { return kind == Kind::ZplFile || kind == Kind::LabelPrinter || kind == Kind::ThermalPreview; }
    bool isPreview() const { return kind == Kind::Preview || kind == Kind::ThermalPreview; }
    bool toPrinter() const { return kind == Kind::Printer || kind == Kind::LabelPrinter; }
};
