#pragma once

#include "BalanceReader.h"
#include "ReadingEvidence.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Registers;

// One weighing session: the balance's bytes and the operator's Enter in; out, what
// Enter does: record the reading, refuse and say why, or ask the balance. A reading
// is recorded once, and only while it is current: until it is recorded, the port
// closes or the format changes; from a balance that streams, only while lines keep coming.
class Weighing
{
public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    // A line whose first byte follows this much quiet starts a reading, even with
    // no line end seen before it (a print key pressed after the port opened).
    static constexpr qint64 quietMs = 100;
    // Readings closer than this are a stream; its reading is stale this long after the last line.
    static constexpr qint64 streamGapMs = 2000;
    // A balance asked for a stable reading answers once it settles; past this it is not coming.
    static constexpr qint64 answerWaitMs = 3000;

    struct Decision
    {
        enum class Kind { Record, Refuse, Ask };
        Kind kind = Kind::Refuse;
        // Record: the weight text; Refuse: why.
        QString text;
        // Ask: the bytes to send.
        QByteArray request;
        // A duplicate's registered row, -1 otherwise.
        int row = -1;
    };

    struct Arrival
    {
        // The reading the display shows now, when a new one came.
        std::optional<BalanceReading> reading;
        // Automatic recognised the balance's format in these bytes.
        bool formatFound = false;
        // The balance answered a request: what to do for the plot asked for.
        std::optional<Decision> answer;
        QString answeredFor;
    };

    Weighing(const Registers &registers, Clock now);

    // What the weight display shows until a reading arrives.
    static QString noWeightText() { return QStringLiteral("|........|"); }

    const BalanceChoice &choice() const { return m_choice; }
    // A new format forgets the reading, which says nothing in it: true then.
    bool choose(const BalanceChoice &choice);
    // The format whose rules apply now: for Automatic the one found, if any yet.
    BalanceFormat format() const { return m_reader.effectiveFormat(); }

    void portOpened();
    // Closed by the operator or lost: no register takes the last reading.
    void portClosed();
    // Bytes the port gathered over the last gatheredMs. Throws AppError when the
    // raw bytes cannot be kept in their file.
    Arrival receive(QByteArrayView bytes, qint64 gatheredMs);

    // Enter with the code in the field.
    Decision enter(const QString &code);
    // The reading went into the register of the code: the next plot needs a new one.
    void recorded(const QString &code);
    // Past the answer wait: the plot asked for, given up; empty while none is overdue.
    QString giveUpAsking();

    // What the weight display shows, and whether Enter may record it.
    const BalanceReading &reading() const { return m_reading; }
    bool current() const;
    // The reading's line, stability, request and age now, for the journal.
    ReadingEvidence evidence() const;

    // The last lines received, for the raw view, and the file that keeps every byte.
    const QStringList &lastLines() const { return m_lastLines; }
    const QString &saveLinesTo() const { return m_saveLinesTo; }
    void setSaveLinesTo(const QString &path) { m_saveLinesTo = path; }

private:
    enum class Port { NeverOpened, Open, Closed };

    // Why the reading may not be recorded now; empty when it may.
    QString weightRefusal(const BalanceReading &reading) const;
    bool stale() const;
    void forgetReading();
    void keepReceived(QByteArrayView bytes, const QList<BalanceReader::Line> &lines);

    const Registers &m_registers;
    Clock m_now;
    BalanceReader m_reader;
    BalanceChoice m_choice;
    Port m_port = Port::NeverOpened;

    BalanceReading m_reading = BalanceReading::none(noWeightText());
    qint64 m_readingAt = 0;
    QByteArray m_readingRaw;
    bool m_readingAsked = false;
    bool m_streaming = false;
    bool m_used = false;
    QString m_lastPlot;
    // When the last burst came, or the port opened: the quiet before the next one.
    std::optional<qint64> m_lastBurstAt;

    // The plot waiting for the balance's answer, and since when.
    QString m_askedFor;
    qint64 m_askedAt = 0;

    QStringList m_lastLines;
    QString m_saveLinesTo;
};
