/*
 * Turns a barcode's laid-out module into the module a medium prints, then grades it and words it
 * for a job. On paper, module() passes the layout's millimetres through. On a head it works in
 * whole dots: linearDots fits Code 128 into its box beside its quiet-zone room, and matrixDots
 * floors QR and Data Matrix modules. judge() grades the resulting PrintedModule, and describe(),
 * limit(), unprintable() and doubtful() put it into words.
 */
#include "Printability.h"

#include "Units.h"

#include <algorithm>
#include <cmath>

namespace {

QString millimetres(double mm)
{
    return QString::number(mm, 'f', 3) + QStringLiteral(" mm");
}

} // namespace

int PrintMedium::dotsPerMm() const
{
    return Units::printerDotsPerMm(dpi);
}

Printability::Printability(PrintMedium medium)
    : m_medium(medium)
{
}

int Printability::linearDots(double layoutModule, double symbolModules, double boxWidth, QuietRoom room,
                             int dotsPerMm)
{
    const double box = boxWidth * dotsPerMm;
    // Fewer dots in the box than modules means no whole-dot module fits: a 40 mm box at 8 dots/mm
    // is 320 dots, too few for 400 modules, so 0.
    if (symbolModules <= 0 || box / symbolModules < 1)
        return 0;
    // The widest fit is floored and kept at least 1; the 1e-9 lifts a result a hair under a whole
    // number back onto it. The layout module, rounded to dots, is then held between 1 and that
    // fit: 0.25 mm at 8 dots/mm rounds to 2, but becomes 1 when only 1 fits.
    const int fits = std::max(1, int(std::floor(QuietZone::widestModule(symbolModules, box, roomInDots(room, dotsPerMm))
                                                + 1e-9)));
    return std::clamp(int(std::lround(layoutModule * dotsPerMm)), 1, fits);
}

QuietRoom Printability::roomInDots(QuietRoom room, int dotsPerMm)
{
    return {room.before * dotsPerMm - 1, room.after * dotsPerMm - 1};
}

// Floors rather than rounds, so 0.3 mm at 12 dots/mm (3.6) gives 3 dots, or 0.25 mm.
int Printability::matrixDots(Symbology symbology, double layoutModule, int dotsPerMm)
{
    // ^BQ magnifies 1 to 10 times.
    return std::clamp(int(std::floor(layoutModule * dotsPerMm + 1e-6)), 1, symbology == Symbology::Qr ? 10 : 1000);
}

PrintedModule Printability::module(const PageBarcode &barcode) const
{
    return module(barcode.symbology, barcode.module, barcode.modules, barcode.boxWidth, barcode.room);
}

PrintedModule Printability::module(Symbology symbology, double layoutModule, double symbolModules,
                                   double boxWidth, QuietRoom room) const
{
    if (!m_medium.isThermal())
        return {layoutModule, 0};
    const int perMm = m_medium.dotsPerMm();
    // QR and Data Matrix ignore the box and room; only Code 128 is fitted to its width.
    if (symbology != Symbology::Code128) {
        const int dots = matrixDots(symbology, layoutModule, perMm);
        return {double(dots) / perMm, dots};
    }
    const int dots = linearDots(layoutModule, symbolModules, boxWidth, room, perMm);
    // Not one dot fits: what would, in millimetres.
    return {dots > 0 ? double(dots) / perMm : boxWidth / symbolModules, dots};
}

Printability::Verdict Printability::judge(PrintedModule module) const
{
    constexpr double rounding = 1e-9;
    // Unprintable is tested first, so a module failing both tests is never merely Doubtful; the
    // 1e-9 lets a module exactly on a threshold pass it. 0.125 mm (1 dot at 8 dots/mm) is
    // Unprintable, 0.25 mm at 2 dots is Sound.
    if (module.mm < unprintableBelow - rounding || (m_medium.isThermal() && module.dots < 1))
        return Verdict::Unprintable;
    if (module.mm < doubtfulBelow - rounding || (m_medium.isThermal() && module.dots < fewestDots))
        return Verdict::Doubtful;
    return Verdict::Sound;
}

QString Printability::describe(PrintedModule module) const
{
    if (!m_medium.isThermal())
        return QStringLiteral("%1 = %2 dots at %3 dpi")
            .arg(millimetres(module.mm))
            .arg(module.mm * Units::perMm(paperDpi), 0, 'f', 1)
            .arg(paperDpi);
    if (module.dots < 1)
        return QStringLiteral("%1, under 1 dot at %2 dpi").arg(millimetres(module.mm)).arg(m_medium.dpi);
    return QStringLiteral("%1 = %2 dot%3 at %4 dpi")
        .arg(millimetres(module.mm))
        .arg(module.dots)
        .arg(module.dots == 1 ? "" : "s")
        .arg(m_medium.dpi);
}

QString Printability::limit(PrintedModule module) const
{
    // Names the threshold the module falls under: a head's dot count when the millimetres pass but
    // the dots do not, else 0.13 mm below that and 0.19 mm otherwise.
    if (m_medium.isThermal() && module.dots < fewestDots && module.mm >= doubtfulBelow)
        return QStringLiteral("%1 dots").arg(fewestDots);
    return QStringLiteral("%1 mm").arg(module.mm < unprintableBelow ? unprintableBelow : doubtfulBelow);
}

QString Printability::unprintable(const QString &labels, PrintedModule finest, const BarcodeRemedies &remedies) const
{
    const QString printer = m_medium.isThermal() ? QStringLiteral("a %1 dpi label printer").arg(m_medium.dpi)
                                                 : QStringLiteral("a printer on paper");
    // The last remedy is joined with " or ", the rest with commas: all three read "a wider stock,
    // a shorter code (...) or a 2-D code (...)".
    QStringList ways{QStringLiteral("a wider stock")};
    if (remedies.plotCode)
        ways << QStringLiteral("a shorter code (the location, trial and plot make it)");
    if (remedies.linear)
        ways << QStringLiteral("a 2-D code (QR or Data Matrix)");
    QString use = ways.constLast();
    if (ways.size() > 1)
        use = ways.mid(0, ways.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + use;
    QString finer;
    // A known resolution is named; an unjudged one (-1) suggests a higher resolution only below
    // 600 dpi; 0, none printing them, adds nothing.
    if (m_medium.isThermal() && remedies.resolution > 0)
        finer = QStringLiteral(", or a label printer of %1 dpi").arg(remedies.resolution);
    else if (m_medium.isThermal() && remedies.resolution < 0 && m_medium.dpi < 600)
        finer = QStringLiteral(", or a label printer of a higher resolution");
    return QStringLiteral("%1: modules of %2, under %3, which %4 does not reproduce. Use %5%6")
        .arg(labels, describe(finest), limit(finest), printer, use, finer);
}

QString Printability::doubtful(const QString &labels, PrintedModule finest) const
{
    return QStringLiteral("%1: modules of %2, under %3: scanners may not read them once printed. A wider stock, "
                          "a shorter code or a 2-D code (QR or Data Matrix) makes them safe")
        .arg(labels, describe(finest), limit(finest));
}
