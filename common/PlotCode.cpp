/*
 * Builds a plot code from location, trial and plot, joined by hyphens, after each part is cut to
 * its size limit.
 */
#include "PlotCode.h"

#include <algorithm>

namespace PlotCode {

QByteArray of(QByteArrayView location, QByteArrayView trial, QByteArrayView plot)
{
    const auto cut = [](QByteArrayView value, int size) { return value.first(std::min<qsizetype>(value.size(), size)); };
    location = cut(location, locationSize);
    trial = cut(trial, trialSize);
    plot = cut(plot, plotSize);
    QByteArray code;
    // This leaves room for the three parts and the two hyphens, so the appends do not grow the
    // buffer.
    code.reserve(location.size() + trial.size() + plot.size() + 2);
    code.append(location).append('-').append(trial).append('-').append(plot);
    return code;
}

} // namespace PlotCode
