#include "TextFit.h"

#include "LabelFont.h"
#include "Units.h"

#include <algorithm>
#include <vector>

namespace {

using Units::mmPerPoint;

bool breaksAfter(QChar c)
{
    return c == u'-' || c == u';' || c == u' ' || c == u'/' || c == u'.';
}

// Widths of the text's beginnings at size 1: at[i] is the width of its first i
// characters, so any piece is measured in one step.
class Advances
{
public:
    Advances(const QString &text, const LabelFont &font)
        : m_at(size_t(text.size()) + 1, 0)
    {
        for (qsizetype i = 0; i < text.size(); ++i)
            m_at[size_t(i) + 1] = m_at[size_t(i)] + font.width(QStringView(text).mid(i, 1), 1);
    }
    double width(qsizetype from, qsizetype to) const { return m_at[size_t(to)] - m_at[size_t(from)]; }

private:
    std::vector<double> m_at;
};

// The first line ends before the spaces at a break.
qsizetype lineEnd(const QString &text, qsizetype at)
{
    while (at > 0 && text[at - 1] == u' ')
        --at;
    return at;
}

// Where two lines come out most even, after a separator where there is one.
qsizetype bestBreak(const QString &text, const Advances &advances)
{
    qsizetype best = -1;
    double bestWidest = 0;
    for (const bool separatorsOnly : {true, false}) {
        for (qsizetype at = 1; at < text.size(); ++at) {
            if (separatorsOnly && !breaksAfter(text[at - 1]))
                continue;
            const double widest = std::max(advances.width(0, lineEnd(text, at)),
                                           advances.width(at, text.size()));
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
    const Advances advances(text, font);
    const double wanted = advances.width(0, text.size()) * size * mmPerPoint;
    if (wanted <= width)
        return {size, {text}};
    const double shrunk = size * width / wanted;
    if (shrunk >= minimumLegibleSize || text.size() < 2)
        return {std::max(shrunk, std::min(size, minimumLegibleSize)), {text}};

    const qsizetype at = bestBreak(text, advances);
    const double widest = std::max(advances.width(0, lineEnd(text, at)),
                                   advances.width(at, text.size())) * mmPerPoint;
    const double lineHeight = font.lineHeight(mmPerPoint);
    // As large as the box allows, never above the item's size nor below the minimum.
    const double fits = std::min(width / widest, height / (2 * lineHeight));
    const double twoLines = std::clamp(fits, minimumLegibleSize, std::max(size, minimumLegibleSize));
    if (widest * twoLines <= width)
        return {twoLines, {text.left(lineEnd(text, at)), text.mid(at)}};

    // Longer than two lines at the minimum hold: the second line ends in "…".
    const double room = width / (twoLines * mmPerPoint);
    qsizetype first = 0;
    while (first < text.size() && advances.width(0, first + 1) <= room)
        ++first;
    const double ellipsis = font.width(u"…", 1);
    qsizetype last = first;
    while (last < text.size() && advances.width(first, last + 1) + ellipsis <= room)
        ++last;
    return {twoLines, {text.left(first), text.mid(first, last - first) + u'…'}};
}
