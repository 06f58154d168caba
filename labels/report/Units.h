#pragma once

#include <array>
#include <cmath>

// Lengths on a label: the layout works in millimetres, type and PDF in points,
// screens and printers in pixels or dots per inch.
namespace Units {

inline constexpr double mmPerInch = 25.4;
inline constexpr double pointsPerInch = 72;
inline constexpr double mmPerPoint = mmPerInch / pointsPerInch;
inline constexpr double pointsPerMm = pointsPerInch / mmPerInch;

// Pixels per millimetre on a device of `dpi`.
constexpr double perMm(double dpi)
{
    return dpi / mmPerInch;
}

// What label printers' heads are made in, in dots per inch.
inline constexpr std::array<int, 3> printerResolutions = {203, 300, 600};

// A label printer's head counts whole dots per millimetre: 203 dpi is 8, 300 is
// 12 and 600 is 24.
inline int printerDotsPerMm(int dpi)
{
    return int(std::lround(dpi / mmPerInch));
}

} // namespace Units
