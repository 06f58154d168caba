#pragma once

#include "Barcode.h"
#include "PageDescription.h"
#include "ReportModel.h"

#include <QString>

// What a barcode is printed on: paper through a driver, at the size the layout
// gives it, or a label printer's head, in whole dots at its resolution.
struct PrintMedium
{
    int dpi = 0; // a label printer's head; 0: paper

    static PrintMedium paper() { return {}; }
    static PrintMedium thermal(int dpi) { return {dpi}; }
    bool isThermal() const { return dpi > 0; }
    // A head counts whole dots a millimetre: 203 dpi is 8, 300 is 12, 600 is 24.
    int dotsPerMm() const;
};

// A barcode's module as a medium prints it.
struct PrintedModule
{
    double mm = 0;
    // A head's whole dots; 0 when not even one dot a module fits the box. Paper: 0.
    int dots = 0;
};

// What could make barcodes too fine printable, as far as the one who asks knows
// them; by default every remedy, a higher resolution unjudged.
struct BarcodeRemedies
{
    bool plotCode = true; // the location, trial and plot make the code: a shorter one can be had
    bool linear = true;   // a Code 128 among them: a 2-D code would do
    int resolution = -1;  // a label printer's dpi that prints them; 0: none does; -1: not judged
};

// The one rule for barcodes too fine to print, the same in the design window, the
// job check, the job windows and mirant-batch: a module under 0.13 mm is not
// reproduced (the job stops), under 0.19 mm or under two dots of a head it prints
// unevenly and scanners may misread it (the job warns, once).
class Printability
{
public:
    enum class Verdict { Sound, Doubtful, Unprintable };

    static constexpr double unprintableBelow = 0.13; // mm
    static constexpr double doubtfulBelow = 0.19;    // mm
    static constexpr int fewestDots = 2;             // a head's dots a module
    // Paper modules are named in the dots of a usual office printer.
    static constexpr int paperDpi = 600;

    explicit Printability(PrintMedium medium);

    PrintMedium medium() const { return m_medium; }

    // The module a laid-out symbol prints with here: on paper as laid out; on a
    // head the widest whole-dot module that fits its box (QR and Data Matrix: no
    // wider than laid out, as they keep their box's height too).
    PrintedModule module(const PageBarcode &barcode) const;
    // The same from the symbol's parts: its laid-out module, its width in
    // modules, and for Code 128 its box and the room beside it for quiet zones.
    PrintedModule module(Symbology symbology, double layoutModule, double symbolModules, double boxWidth,
                         QuietRoom room) const;

    Verdict judge(PrintedModule module) const;
    Verdict judge(const PageBarcode &barcode) const { return judge(module(barcode)); }

    // "0.125 mm = 1 dot at 203 dpi"; paper "0.110 mm = 2.6 dots at 600 dpi".
    QString describe(PrintedModule module) const;
    // What a job says of `labels` ("the barcodes of 3 labels (lines 4, 7 and 9)",
    // "the symbol") whose finest module is `finest`: the stop names the remedies that apply.
    QString unprintable(const QString &labels, PrintedModule finest, const BarcodeRemedies &remedies = {}) const;
    QString doubtful(const QString &labels, PrintedModule finest) const;

    // A Code 128 symbol's whole dots a module on a head of `dotsPerMm`: the widest
    // that fits the box with its quiet zones, no wider than the layout's rounded;
    // 0 when not even one dot fits.
    static int linearDots(double layoutModule, double symbolModules, double boxWidth, QuietRoom room, int dotsPerMm);
    // The room beside a Code 128 box in a head's dots: it loses a dot each side to
    // the rounding of the label's edge and the field's origin.
    static QuietRoom roomInDots(QuietRoom room, int dotsPerMm);
    // A QR Code's or Data Matrix's dots a module: no wider than laid out, at least 1.
    static int matrixDots(Symbology symbology, double layoutModule, int dotsPerMm);

private:
    QString limit(PrintedModule module) const;

    PrintMedium m_medium;
};
