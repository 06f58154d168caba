#pragma once

#include "BagOnPan.h"
#include "BalancePace.h"
#include "BalanceReader.h"
#include "RawByteLog.h"
#include "ReadingEvidence.h"
#include "WeightCheck.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Registers;
class TrialPlots;

// One weighing session: the balance's bytes and the operator's Enter in; out, what
// Enter does: record the reading, refuse and say why, ask the operator or ask the
// balance. A reading is recorded once, and only while it is current: until it is
// recorded, the port closes or the format changes; from a balance that streams at a
// steady pace, only while its lines keep coming. Every plot needs its own bag: on a
// balance that repeats its reading, the next register waits until the pan has shown
// empty since the last one (a zero-return interlock); on one that sends each reading
// once, another reading is another bag and an equal one asks.
class Weighing
{
public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    // A line whose first byte follows this much quiet (or two characters' time on a
    // slower line) starts a reading, even with no line end seen before it (a print key
    // pressed after the port opened).
    static constexpr qint64 quietMs = 100;
    // A balance asked for a stable reading answers once it settles; past this it is not coming.
    static constexpr qint64 answerWaitMs = 3000;

    struct Decision
    {
        enum class Kind { Record, Refuse, Ask, Confirm };
        Kind kind = Kind::Refuse;
        // Record: the weight text; Refuse: why; Confirm: the question, No preselected.
        QString text;
        // Confirm: the weight text that Yes records, and what the journal notes then.
        QString weight;
        QString note;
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

    // The line's settings name themselves in the messages and time its characters.
    void portOpened(const LineSettings &line);
    // Closed by the operator or lost: no register takes the last reading.
    void portClosed();
    // A burst the port gathered, and how long the line was quiet before its first
    // byte. Throws AppError when the raw bytes cannot be kept in their file.
    Arrival receive(QByteArrayView bytes, qint64 quietBeforeMs);

    // The trial layout loaded, or none: its codes are never taken for a repeated read.
    void setLayout(const TrialPlots *plots) { m_plots = plots; }
    // The trait's range and how far from the trial's median a weight may lie unasked.
    void setChecks(const WeightCheck::Settings &settings) { m_check.setSettings(settings); }

    // The unit the breeding database's weight variable takes; empty for none. A
    // reading in a unit that cannot be converted to it is refused at Enter.
    void setDatabaseUnit(const QString &unit) { m_databaseUnit = unit; }

    // Enter with the code in the field.
    Decision enter(const QString &code);
    // The reading went into the register of the code: the next plot needs a new one.
    void recorded(const QString &code);
    // At start: the last register's bag, as the journal tells it, counts as still on the pan.
    void resume(const std::optional<BagOnPan> &bag);
    // Past the answer wait: the plot asked for, given up; empty while none is overdue.
    QString giveUpAsking();
    // When the balance's answer is overdue; none while nothing is asked.
    std::optional<qint64> answerDueAt() const;

    // What the weight display shows, and whether Enter may record it.
    const BalanceReading &reading() const { return m_reading; }
    bool current() const;
    // The reading's line, stability, request and age now, for the journal.
    ReadingEvidence evidence() const;
    // How the display tells the reading apart at a glance: one already recorded (or
    // from a balance gone quiet) is spent, a moving weight moving, a weight out of
    // range or unreadable a fault.
    enum class Look { Plain, Spent, Moving, Fault };
    Look look() const;
    // The words beside the display's colour: "recorded", "old", "waiting for the
    // balance", "asking the balance ..."; empty for a reading Enter may take.
    QString readingWords() const;
    // How long until the reading goes stale if nothing more comes; -1 when it cannot.
    qint64 msUntilStale() const;

    // The code is one shorter code (8 characters or more) read several times over:
    // that shorter code; empty otherwise.
    static QString repeatedRead(const QString &code);

    // The last lines received, for the raw view, and the file that keeps every byte.
    const QStringList &lastLines() const { return m_lastLines; }
    const QString &saveLinesTo() const { return m_rawLog.path(); }
    void setSaveLinesTo(const QString &path) { m_rawLog.setPath(path); }

private:
    enum class Port { NeverOpened, Open, Closed };

    // Why the reading may not be recorded now; empty when it may.
    QString weightRefusal(const BalanceReading &reading) const;
    QString noReadingRefusal() const;
    // Record it, refuse it, or ask whether an equal weight is a new bag or a suspect weight is right.
    Decision decide(const QString &code, const BalanceReading &reading) const;
    // The weight texts of the registers of the layout's plots.
    QStringList trialWeights() const;
    // The reading equals the last register's and the balance showed nothing else since.
    bool sameBag(const BalanceReading &reading) const;
    // A register was made and the pan has not shown empty since.
    bool bagStillOn() const { return m_recorded && !m_emptied; }
    // The reading is the last register's bag on a streaming balance (noise is no bag).
    bool interlocked(const BalanceReading &reading) const
    {
        return m_pace.streaming() && bagStillOn() && reading.state != BalanceReading::State::Unreadable;
    }
    // At or under the empty-pan limit plus the zero band, or below zero.
    bool inEmptyBand(const BalanceReading &reading) const;
    bool stale() const;
    void forgetReading();
    // Bytes that gave no reading: once a stream's reading has gone old under them,
    // the display shows them as what they are, noise at another speed or parity.
    void heardNoise(QByteArrayView bytes, qint64 now, Arrival &arrival);
    void keepReceived(QByteArrayView bytes, const QList<BalanceReader::Line> &lines);

    const Registers &m_registers;
    Clock m_now;
    BalanceReader m_reader;
    BalanceChoice m_choice;
    Port m_port = Port::NeverOpened;

    const TrialPlots *m_plots = nullptr;
    WeightCheck m_check;
    QString m_databaseUnit;
    LineSettings m_line{2400, 8, 'N', 1, false};
    // Bytes came since the port opened.
    bool m_heard = false;

    BalanceReading m_reading = BalanceReading::none(noWeightText());
    qint64 m_readingAt = 0;
    QByteArray m_readingRaw;
    // The last bytes since the last reading that read as none.
    QByteArray m_noise;
    bool m_readingAsked = false;
    BalancePace m_pace;
    bool m_used = false;
    QString m_lastPlot;
    // What the last register took, whether the balance showed anything else since,
    // and whether the pan showed empty since.
    std::optional<BalanceReading> m_recorded;
    bool m_changed = true;
    bool m_emptied = true;

    // The plot waiting for the balance's answer, and since when.
    QString m_askedFor;
    qint64 m_askedAt = 0;

    QStringList m_lastLines;
    RawByteLog m_rawLog;
};
