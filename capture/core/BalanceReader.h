#pragma once

#include "BalanceFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// Bytes from the balance in, readings out. The classic rule cuts each burst the
// port gathered; every other format frames on the line end (CR, LF or CR LF), so a
// line split over bursts or several lines in one burst give whole readings.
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

    Received feed(QByteArrayView burst);
    // A new session on the line: half a line of the last one is no part of the next.
    void reset();

    // The bytes as a technician reads them: control characters named (<CR>, <LF>, <STX>, <x1B>).
    static QString visible(QByteArrayView raw);
    // One line for the raw view: what came, and what it was read as.
    static QString describe(const Line &line);

    // Characters 2 to 8 of a burst; of its last complete line when it holds a line
    // end, so a streaming balance never gives a fragment.
    static QString classicSlice(QByteArrayView burst);

private:
    std::optional<BalanceReading> parseLine(const QByteArray &line);

    BalanceFormat m_format;
    std::optional<BalanceFormat> m_found;
    QByteArray m_partial;
    bool m_afterCr = false;
};
