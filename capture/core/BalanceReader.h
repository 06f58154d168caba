#pragma once

#include "BalanceFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// Bytes from the balance in, readings out. Every format frames on the line end
// (CR, LF or CR LF), so a line split over bursts or several lines in one burst give
// whole readings, and only a line whose start was seen counts: the tail of a line
// under way when the port opened is no reading. The classic rule (characters 2 to 8)
// also frames STX ... ETX, and cuts each burst as it comes from a balance that has
// sent no line end.
class BalanceReader
{
public:
    // What one line (or one classic burst) gave, for the raw view.
    struct Line
    {
        QByteArray raw;
        std::optional<BalanceReading> reading;
    };
    struct Received
    {
        QList<Line> lines;
        // The last reading of the burst: the one now in force.
        std::optional<BalanceReading> latest;
    };

    // Past this without a line end the bytes are no reading of any format.
    static constexpr qsizetype longestLine = 256;

    explicit BalanceReader(BalanceFormat format = BalanceFormat::Classic);

    BalanceFormat format() const { return m_format; }
    // Forgets half a line and, for Automatic, what it found.
    void setFormat(BalanceFormat format);
    // The format whose rules apply now: for Automatic the one found, if any yet.
    BalanceFormat effectiveFormat() const;
    // Automatic has recognised a format.
    bool found() const { return m_format == BalanceFormat::Automatic && m_found.has_value(); }

    // afterQuiet: the line was quiet long enough before the burst that its first byte starts a line.
    Received feed(QByteArrayView burst, bool afterQuiet = false);
    // The port opened again: the first bytes may be the tail of a line already under
    // way, and Automatic looks for the format again.
    void reset();

    // The bytes as a technician reads them: control characters named (<CR>, <LF>, <STX>, <x1B>).
    static QString visible(QByteArrayView raw);
    // One line for the raw view: what came, and what it was read as.
    static QString describe(const Line &line);

    // Characters 2 to 8 of a line (or of a burst without line end); bytes outside
    // printable ASCII, or a slice that holds no weight, are a wrong speed, parity or format.
    static BalanceReading classicSlice(QByteArrayView line);

private:
    void startLine();
    std::optional<BalanceReading> parseLine(const QByteArray &line);

    BalanceFormat m_format;
    std::optional<BalanceFormat> m_found;
    // Automatic settles on a format that reads two whole lines in a row.
    QByteArray m_previousLine;
    QByteArray m_partial;
    // The partial line began at a line start, not in the middle of one.
    bool m_partialWhole = true;
    bool m_afterCr = false;
    bool m_lineEndSeen = false;
    // Some balances leave the unit blank while the weight moves: the last one sent stands.
    QString m_unit;
};
