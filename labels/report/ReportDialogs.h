#pragma once

#include "ReportModel.h"
#include "ReportSystem.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <limits>
#include <optional>

class LabelRenderer;

// What the output dialog returns.
struct OutputOptions
{
    ReportSettings::Destination destination = ReportSettings::Destination::Preview;
    QString fileName;           // File: the file to write
    enum class FileFormat { Pdf, Zpl } fileFormat = FileFormat::Pdf;
    int dpi = 203;              // ZPL: the label printer's resolution
    QString printerName;        // Printer: empty = the default printer
    // Printer: ZPL for a label printer, as a raw job its driver does not touch,
    // instead of pages drawn through the driver.
    bool labelPrinter = false;
    // Printer: mm right and down that make good this printer's drift.
    QPointF printerOffset;
    // The first sheet's places before this label's (1-based) are used already.
    int firstPlace = 1;
    int copies = 1;
    bool collate = false;
    enum class Duplex { None, LongSide, ShortSide } duplex = Duplex::None;
    // Pages first..last, 1-based; the default is every page, however many.
    int firstPage = 1, lastPage = std::numeric_limits<int>::max();
    // Printer: the pages to print in their order, as a print dialog chose them
    // ("2,5", odd pages, reversed); empty = first..last.
    QList<int> pages;
};

// Every window a report run shows goes through here, so tests answer in its place
// (like Dialogs for messages). Tests install ScriptedReportDialogs
// (tests/support/ScriptedReportDialogs.h, target report_scripted): it answers the output dialog
// from a queue (choose a PDF file and its path, preview, or cancel), records the
// status lines, and closes the preview at once after recording it.
class ReportDialogs
{
public:
    virtual ~ReportDialogs() = default;

    // The output dialog captioned settings.TitleSetup, preset from the settings,
    // for a job of `labels`; nullopt when cancelled.
    virtual std::optional<OutputOptions> outputOptions(const ReportSettings &settings,
                                                       const LabelCount &labels) = 0;

    // The status window captioned settings.TitleStatus: shown by statusBegin, one
    // line per page, gone after statusEnd. statusLine returns false once the user
    // pressed Cancel.
    virtual void statusBegin(const ReportSettings &settings) = 0;
    virtual bool statusLine(const QString &line) = 0;
    virtual void statusEnd() = 0;

    // The modal preview captioned settings.TitlePreview; returns when it is closed.
    virtual void preview(const LabelRenderer &pages, const ReportSettings &settings) = 0;

    // Says where a file of pages went once it is written (an information message).
    virtual void fileWritten(const QString &message);

    static ReportDialogs &current();
    // nullptr goes back to the real windows.
    static void install(ReportDialogs *dialogs);
};
