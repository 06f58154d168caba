/*
 * Forms a plot's barcode text from three fields: of cuts each to its table size before whole joins
 * them with "-", and cuts tells when that cutting changes the code.
 */
#include "PlotCode.h"

#include <algorithm>

namespace PlotCode {

QByteArray of(QByteArrayView location, QByteArrayView trial, QByteArrayView plot)
{
    // A field shorter than its size stays whole; a 25-byte location keeps its first 20.
    const auto cut = [](QByteArrayView value, int size) { return value.first(std::min<qsizetype>(value.size(), size)); };
    return whole(cut(location, locationSize), cut(trial, trialSize), cut(plot, plotSize));
}

bool cuts(QByteArrayView location, QByteArrayView trial, QByteArrayView plot)
{
    return location.size() > locationSize || trial.size() > trialSize || plot.size() > plotSize;
}

QByteArray whole(QByteArrayView location, QByteArrayView trial, QByteArrayView plot)
{
    QByteArray code;
    code.reserve(location.size() + trial.size() + plot.size() + 2);
    code.append(location).append('-').append(trial).append('-').append(plot);
    return code;
}

} // namespace PlotCode
