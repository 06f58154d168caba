/*
 * Builds the two dialects the reader takes: sixField fixes its separators, while layout picks one
 * from the first non-blank line of the text.
 */
#include "DelimitedText.h"

namespace DelimitedText {

Dialect Dialect::sixField()
{
    Dialect dialect;
    // A stray control character is no separator: a line holding one is refused.
    dialect.separators[';'] = dialect.separators['\t'] = true;
    return dialect;
}

Dialect Dialect::layout(QByteArrayView text)
{
    const std::array<char, 3> candidates = {'\t', ';', ','};
    std::array<int, 3> counts{};
    bool quoted = false;
    bool blank = true;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r')) {
            if (!blank)
                break;
        } else if (!quoted) {
            blank = blank && (c == ' ' || c == '\t');
            for (std::size_t i = 0; i < candidates.size(); ++i)
                counts[i] += c == candidates[i];
        }
    }
    // Only a strictly higher count replaces the current best, so ties between TAB and ";" go to
    // TAB, ties with "," go to ",", and a header holding none of the three gets ",".
    std::size_t best = 2;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    Dialect dialect;
    dialect.separators[static_cast<unsigned char>(candidates[best])] = true;
    dialect.lineEnds = LineEnds::OutsideQuotes;
    dialect.quotes = Quotes::ToClosingQuote;
    return dialect;
}

} // namespace DelimitedText
