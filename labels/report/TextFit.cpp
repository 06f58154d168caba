#include "TextFit.h"

#include "LabelFont.h"

#include <algorithm>

namespace {

constexpr double mmPerPoint = 25.4 / 72;

bool breaksAfter(QChar c)
{
    return c == u'-' || c == u';' || c == u' ' || c == u'/' || c == u'.';
}

// Where two lines come out most even, after a separator where there is one.
int bestBreak(const QString &text, const LabelFont &font)
{
    int best = -1;
    double bestWidest = 0;
    for (const bool separatorsOnly : {true, false}) {
        for (int at = 1; at < text.size(); ++at) {
            if (separatorsOnly && !breaksAfter(text[at - 1]))
                continue;
            const double widest = std::max(font.width(QStringView(text).left(at).trimmed(), 1),
                                           font.width(QStringView(text).mid(at), 1));
            if (best < 0 || widest < bestWidest) {
                best = at;
                bestWidest = widest;
            }
        }
        if (best > 0)
            break;
    }
    return best;
}

} // namespace

FittedText fitText(const QString &text, const LabelFont &font, double size, double width,
                   double height)
{
    const double wanted = font.width(text, size) * mmPerPoint;
    if (wanted <= width || text.size() < 2)
        return {size, {text}};
    const double shrunk = size * width / wanted;
    if (shrunk >= minimumLegibleSize)
        return {shrunk, {text}};

    const int at = bestBreak(text, font);
    QStringList lines{text.left(at).trimmed(), text.mid(at)};
    const double widest = std::max(font.width(lines[0], 1), font.width(lines[1], 1)) * mmPerPoint;
    const double lineHeight = (font.ascent() + font.descent()) / 1000 * mmPerPoint;
    // As large as the box allows, never above the item's size nor below the minimum.
    const double fits = std::min(width / widest, height / (2 * lineHeight));
    const double twoLines = std::clamp(fits, minimumLegibleSize, std::max(size, minimumLegibleSize));
    if (font.width(lines[1], twoLines) * mmPerPoint > width
        || font.width(lines[0], twoLines) * mmPerPoint > width) {
        // Longer than the field sizes allow: the second line ends in "…".
        const QString all = text;
        lines[0] = QString();
        int i = 0;
        while (i < all.size() && font.width(QString(lines[0] + all[i]), twoLines) * mmPerPoint <= width)
            lines[0] += all[i++];
        QString rest = all.mid(i);
        while (!rest.isEmpty()
               && font.width(QString(rest + u'…'), twoLines) * mmPerPoint > width)
            rest.chop(1);
        lines[1] = rest + u'…';
    }
    return {twoLines, lines};
}
