// Balance readings from outside bytes, checked against what does not depend on
// how the readers are written:
// - any bytes, in any format: framing on the line end gives the same lines and
//   reading whether the bytes come in one burst or two; a weight text is one item
//   (no white space); a classic reading is at most 7 characters taken from the burst;
// - a reading laid out as its maker documents it (BalanceLine, written apart from
//   the readers) reads back with its value, sign, decimals, unit and stability, and
//   Automatic names its family.
#include "BalanceLine.h"
#include "BalanceReader.h"
#include "CodePage.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "weight text: %s\n", what);
    std::abort();
}

void check(bool ok, const char *what)
{
    if (!ok)
        fail(what);
}

bool sameReading(const std::optional<BalanceReading> &a, const std::optional<BalanceReading> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->state == b->state && a->shown == b->shown && a->weightText == b->weightText);
}

void anyBytes(BalanceFormat format, QByteArrayView bytes, qsizetype cut)
{
    BalanceReader whole(format);
    const BalanceReader::Received once = whole.feed(bytes);
    for (const BalanceReader::Line &line : once.lines) {
        if (line.reading && line.reading->hasWeight() && format != BalanceFormat::Classic) {
            for (QChar c : line.reading->weightText)
                check(c.unicode() > 32, "a weight text holds white space");
        }
    }
    if (format == BalanceFormat::Classic) {
        // Only a whole line (or a burst from a balance without line ends) is a reading.
        if (!once.latest || once.latest->state != BalanceReading::State::Stable)
            return;
        const QString slice = once.latest->shown;
        check(slice.size() <= 7, "the classic slice is longer than 7 characters");
        check(QByteArrayView(bytes).indexOf(CodePage::encode(slice)) >= 0, "the classic slice is not from the burst");
        return;
    }
    BalanceReader split(format);
    BalanceReader::Received twice = split.feed(bytes.first(cut));
    const BalanceReader::Received rest = split.feed(bytes.sliced(cut));
    twice.lines += rest.lines;
    check(twice.lines.size() == once.lines.size(), "a cut burst gave another number of lines");
    for (qsizetype i = 0; i < once.lines.size(); ++i) {
        check(twice.lines[i].raw == once.lines[i].raw, "a cut burst gave other lines");
        check(sameReading(twice.lines[i].reading, once.lines[i].reading), "a cut burst read a line otherwise");
    }
    check(sameReading(rest.latest ? rest.latest : twice.latest, once.latest), "a cut burst left another reading");
}

void documentedLine(const uint8_t *data, size_t size)
{
    if (size < 8)
        return;
    const auto format = BalanceFormat(1 + data[0] % 8); // every family but the classic rule
    static const char *const units[] = {"g", "kg", "lb", "oz", "ct", "PC"};
    BalanceLine::Sample s;
    s.decimals = data[1] % 4;
    s.unit = QString::fromLatin1(units[data[2] % 6]);
    s.kind = BalanceLine::Sample::Kind(data[3] % 3);
    const uint32_t raw = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16;
    double scale = 1;
    for (int i = 0; i < s.decimals; ++i)
        scale *= 10;
    s.value = double(raw % 9999999) / scale;
    if (data[7] & 1)
        s.value = -s.value;
    // What every family's weight field holds.
    if (QByteArray::number(std::abs(s.value), 'f', s.decimals).size() > 8)
        return;

    const QByteArray line = BalanceLine::render(format, s);
    if (line.isEmpty())
        return;
    for (const BalanceFormat as : {format, BalanceFormat::Automatic}) {
        // Automatic settles on a format that reads two lines in a row.
        BalanceReader reader(as);
        const auto got = reader.feed(line + line).latest;
        check(got.has_value(), "a documented line was not read");
        check(reader.effectiveFormat() == format, "Automatic named another family");
        using State = BalanceReading::State;
        using Kind = BalanceLine::Sample::Kind;
        if (s.kind == Kind::Overload) {
            check(got->state == State::Overload, "an overload was not read as one");
            continue;
        }
        const bool stable = s.kind == Kind::Stable || !BalanceFormats::info(format).reportsStability
            || format == BalanceFormat::Adam;
        check(got->state == (stable ? State::Stable : State::Unstable), "stability read wrongly");
        check(got->weightText == BalanceLine::expectedWeightText(format, s), "the weight text differs from the one sent");
        check(got->value == s.value || std::abs(got->value - s.value) < 0.5 / scale, "the value differs from the one sent");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3 || size > 4096)
        return 0;
    if (data[0] & 0x80) {
        documentedLine(data + 1, size - 1);
        return 0;
    }
    const auto format = BalanceFormat(data[0] % (qsizetype(BalanceFormat::Automatic) + 1));
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 2, qsizetype(size) - 2);
    anyBytes(format, bytes, data[1] % (bytes.size() + 1));
    return 0;
}
