#include "DelimitedText.h"

#include <optional>
#include <utility>

namespace SixFieldText {

namespace {

bool endsField(QByteArrayView line, qsizetype i)
{
    return i >= line.size() || line[i] == ';' || static_cast<unsigned char>(line[i]) < 32;
}

// A field a spreadsheet quoted, from its opening quote at start: the value and the
// 0-based index of the character that ends it, or nothing when the quote is not
// closed right before a separator or the line's end.
std::optional<std::pair<QByteArray, qsizetype>> quotedField(QByteArrayView line, qsizetype start)
{
    QByteArray value;
    for (qsizetype i = start + 1; i < line.size(); ++i) {
        if (line[i] != '"') {
            value += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
            value += '"';
            ++i;
        } else {
            if (!endsField(line, i + 1))
                return std::nullopt;
            return std::pair{value, i + 1};
        }
    }
    return std::nullopt;
}

} // namespace

QByteArray field(QByteArrayView line, qsizetype &position)
{
    ++position;
    const qsizetype start = position - 1; // 0-based
    if (start >= line.size())
        return {};
    if (line[start] == '"') {
        if (auto quoted = quotedField(line, start)) {
            position = quoted->second + 1;
            return std::move(quoted->first);
        }
    }
    qsizetype end = start;
    while (end < line.size() && static_cast<unsigned char>(line[end]) >= 32 && line[end] != ';')
        ++end;
    position = end + 1;
    return line.sliced(start, end - start).toByteArray();
}

} // namespace SixFieldText

char LayoutFields::delimiterOf(QByteArrayView text)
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
    std::size_t best = 2;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return candidates[best];
}

