#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A plot's code as its label's barcode holds it: location, trial and plot in the
// code page, each cut to its size in the label table, joined by "-".
namespace PlotCode {

inline constexpr int locationSize = 20;
inline constexpr int trialSize = 20;
inline constexpr int plotSize = 10;

QByteArray of(QByteArrayView location, QByteArrayView trial, QByteArrayView plot);
// Whether a field is longer than its size, so of() gives another code than whole().
bool cuts(QByteArrayView location, QByteArrayView trial, QByteArrayView plot);
// The code as the fields give it, nothing cut.
QByteArray whole(QByteArrayView location, QByteArrayView trial, QByteArrayView plot);

} // namespace PlotCode
