#pragma once

#include "BalanceReading.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>

// The balance output formats tarvel reads. Classic is the original rule
// (characters 2 to 8 of a burst); every other format frames on the line end.
enum class BalanceFormat { Classic, AnD, MtSics, Sartorius16, Sartorius22, Ohaus, Kern, Shimadzu, Adam, Automatic };

// Serial settings as a maker documents them, in plain numbers so the core needs no port.
struct LineSettings
{
    int baudRate;
    int dataBits;
    char parity; // 'N', 'E', 'O', 'M' (mark) or 'S' (space)
    int stopBits;
    bool hardwareFlow;

    // Milliseconds one character takes: start bit, data bits, parity bit, stop bits.
    double characterMs() const;
    // The quiet that ends a burst: three characters, never less than 150 ms, so a
    // slow line's reading is not cut between two of its characters.
    int burstQuietMs() const;
    // "none", "even", "odd", "mark", "space", as the setup dialog names the parity.
    QString parityName() const;
};

// A burst with no quiet in it ends after this long (a balance streaming back to back).
constexpr int longestBurstMs = 1000;

struct BalanceFormatInfo
{
    BalanceFormat format;
    const char *key; // kept in the settings and taken by scale-sim --format
    QString name;    // what the setup dialog lists
    bool reportsStability;
    QByteArray stableRequest; // asks for the next stable reading; empty when the format has none
    std::optional<LineSettings> factory;
};

// How the window reads the balance: the format and what it records.
struct BalanceChoice
{
    BalanceFormat format = BalanceFormat::Classic;
    // For the formats that report stability: Enter records nothing while the weight moves.
    bool stableOnly = true;
    // For the formats with a request: Enter asks for a stable reading and records the answer.
    bool askOnEnter = false;
    // A reading at or under this value is an empty pan, no weight for a plot.
    double emptyPan = 0;
    // The pan counts as emptied between bags at or under the limit plus this many
    // steps of the balance's last digit (0.10 kg at 0.01 kg): a zero that wanders.
    int zeroBand = 10;
};

namespace BalanceFormats {

// In the order the setup dialog lists them, the classic rule first.
const QList<BalanceFormatInfo> &all();
const BalanceFormatInfo &info(BalanceFormat format);
std::optional<BalanceFormat> byKey(QStringView key);

// One complete line of the format, without its line end; nothing when the line
// is not one of the format's readings. Never for Classic or Automatic.
std::optional<BalanceReading> parse(BalanceFormat format, QStringView line);
// The first format, in a fixed order, that reads every one of the lines.
std::optional<BalanceFormat> recognise(std::initializer_list<QStringView> lines);

} // namespace BalanceFormats
