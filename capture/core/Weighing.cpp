/*
 * Turns the balance's bytes and the operator's Enter into decisions. receive feeds bytes to the
 * BalanceReader and keeps the latest reading with its time and raw line. It also tracks whether
 * the pan changed or showed empty since the last register, and answers an outstanding request once
 * a stable reading comes. enter runs the code's own checks, then either sends a request or calls
 * decide, which applies weightRefusal and the same-bag and suspect-weight checks. recorded spends
 * the reading and arms the interlock, and forgetReading drops the reading whenever the port or the
 * format changes.
 */
#include "Weighing.h"

#include "CodePage.h"
#include "MassUnit.h"
#include "Registers.h"
#include "TrialPlots.h"

#include <utility>

namespace {

// Builds a Decision of the given kind and text; the row stays -1 for every decision that is not a
// duplicate.
Weighing::Decision decision(Weighing::Decision::Kind kind, const QString &text, int row = -1)
{
    Weighing::Decision d;
    d.kind = kind;
    d.text = text;
    d.row = row;
    return d;
}

} // namespace

Weighing::Weighing(const Registers &registers, Clock now)
    : m_registers(registers)
    , m_now(std::move(now))
{
}

bool Weighing::choose(const BalanceChoice &choice)
{
    // Only a change of format resets the reader and the reading. Other settings, such as
    // askOnEnter, take effect without forgetting anything, and false tells the caller that nothing
    // was dropped.
    const bool newFormat = choice.format != m_choice.format;
    m_choice = choice;
    if (!newFormat)
        return false;
    m_reader.setFormat(choice.format);
    m_heard = false;
    forgetReading();
    return true;
}

void Weighing::portOpened(const LineSettings &line)
{
    m_port = Port::Open;
    m_line = line;
    m_heard = false;
    // The format is found again: the balance on the line may be another one now.
    m_reader.reset();
    forgetReading();
}

void Weighing::portClosed()
{
    // Forgetting here means a reading from before the close can never be recorded, even after the
    // port reopens.
    m_port = Port::Closed;
    forgetReading();
}

void Weighing::forgetReading()
{
    // Resets everything tied to the current reading, including the pace, so a stream's staleness
    // is learnt afresh. m_recorded, m_changed and m_emptied are left as they are, so a bag still
    // on the pan still holds the interlock.
    m_reading = BalanceReading::none(noWeightText());
    m_readingRaw.clear();
    m_noise.clear();
    m_readingAsked = false;
    m_pace.forget();
    m_used = false;
}

Weighing::Arrival Weighing::receive(QByteArrayView bytes, qint64 quietBeforeMs)
{
    const qint64 now = m_now();
    m_heard = m_heard || !bytes.isEmpty();
    // The threshold is quietMs or two characters' time, whichever is longer, so on a slow line the
    // gap between two characters is not taken for the start of a reading.
    const bool afterQuiet = quietBeforeMs >= qMax(quietMs, qint64(2 * m_line.characterMs()));
    // This is taken before feeding, so formatFound is true only for the burst in which Automatic
    // first recognises the format.
    const bool searching = m_choice.format == BalanceFormat::Automatic && !m_reader.found();
    const BalanceReader::Received received = m_reader.feed(bytes, afterQuiet);

    Arrival arrival;
    arrival.formatFound = searching && m_reader.found();
    // Bytes that gave no reading count as noise, while a burst that gives a reading clears the
    // noise instead.
    if (!received.latest && !bytes.isEmpty())
        heardNoise(bytes, now, arrival);
    if (received.latest) {
        m_noise.clear();
        for (const BalanceReader::Line &line : received.lines) {
            if (!line.reading)
                continue;
            // A line that differs in state or weight text from the last register marks the pan as
            // changed, so sameBag stops asking. A line in the empty band releases the interlock.
            if (m_recorded && (line.reading->state != m_recorded->state || line.reading->weightText != m_recorded->weightText))
                m_changed = true;
            if (inEmptyBand(*line.reading))
                m_emptied = true;
            // An answer comes at the operator's pace, not the balance's.
            if (m_askedFor.isEmpty())
                m_pace.heard(now, line.reading->shown);
        }
        m_reading = *received.latest;
        m_readingAt = now;
        // The raw bytes kept for the evidence are those of the last line that held a reading,
        // searched from the end; with no such line they are empty.
        const auto line = std::find_if(received.lines.crbegin(), received.lines.crend(),
                                       [](const BalanceReader::Line &l) { return l.reading.has_value(); });
        m_readingRaw = line != received.lines.crend() ? line->raw : QByteArray();
        m_used = false;
        arrival.reading = m_reading;
        // Only a stable reading answers a request. An unstable one updates the display while the
        // plot keeps waiting, until giveUpAsking drops it after answerWaitMs.
        m_readingAsked = !m_askedFor.isEmpty() && m_reading.state == BalanceReading::State::Stable;
        if (m_readingAsked) {
            // std::exchange hands the plot to the arrival and clears m_askedFor in one step, so a
            // later reading cannot answer it a second time.
            arrival.answeredFor = std::exchange(m_askedFor, QString());
            arrival.answer = decide(arrival.answeredFor, m_reading);
        }
    }
    // Every burst is logged, with or without a reading; this is where receive can throw AppError.
    keepReceived(bytes, received.lines);
    return arrival;
}

void Weighing::heardNoise(QByteArrayView bytes, qint64 now, Arrival &arrival)
{
    constexpr qsizetype shown = 8;
    // Keeps only the last 8 bytes of noise: 5 stored bytes plus a 6-byte burst leave the last 8 of
    // those 11.
    m_noise = (m_noise + bytes.toByteArray()).right(shown);
    // Noise replaces the display only once the reading has gone stale or is already unreadable, so
    // a stray byte does not hide a fresh stream's weight.
    if (!stale() && m_reading.state != BalanceReading::State::Unreadable)
        return;
    m_reading = BalanceReading::unreadable(BalanceReader::visible(m_noise));
    m_readingAt = now;
    m_readingRaw = m_noise;
    m_used = false;
    arrival.reading = m_reading;
}

Weighing::Decision Weighing::enter(const QString &code)
{
    // While a request is outstanding no other Enter is taken, so an answer cannot be recorded for
    // the wrong plot.
    if (!m_askedFor.isEmpty())
        return decision(Decision::Kind::Refuse,
                        QStringLiteral("The balance has not answered yet for plot %1, so nothing else was recorded.").arg(m_askedFor));
    // The code's own checks come first, so a refused code is told as such whatever the balance says.
    if (const Registers::Insertion refused = m_registers.check(code); refused.refusal != Registers::Refusal::None)
        return decision(Decision::Kind::Refuse, m_registers.why(refused, code), refused.row);
    // A code that is one shorter code read several times over is refused, unless the loaded layout
    // has a plot spelled exactly so.
    if (const QString once = repeatedRead(code); !once.isEmpty() && !(m_plots && m_plots->find(code) >= 0))
        return decision(Decision::Kind::Refuse,
                        QStringLiteral("The label was read more than once: %1 is %2 repeated, so nothing was recorded. "
                                       "Scan the plot again.")
                            .arg(CodePage::fit(code), once));
    const QByteArray request = BalanceFormats::info(format()).stableRequest;
    // Asking needs the option, a format with a stable-reading request, and an open port; without
    // all three the current reading is decided at once.
    if (m_choice.askOnEnter && !request.isEmpty() && m_port == Port::Open) {
        m_askedFor = CodePage::fit(code);
        m_askedAt = m_now();
        Decision ask = decision(Decision::Kind::Ask, {});
        ask.request = request;
        return ask;
    }
    return decide(code, m_reading);
}

Weighing::Decision Weighing::decide(const QString &code, const BalanceReading &reading) const
{
    if (const QString refusal = weightRefusal(reading); !refusal.isEmpty())
        return decision(Decision::Kind::Refuse, refusal);
    Decision ask = decision(Decision::Kind::Confirm, {});
    ask.weight = reading.weightText;
    // sameBag is checked before the weight check, so an equal weight asks about a new bag even
    // when it is also unusual.
    if (sameBag(reading)) {
        ask.text = QStringLiteral("The balance shows %1, the same as plot %2, and has shown nothing else since. "
                                  "Is this a new bag?")
                       .arg(reading.shown, m_lastPlot);
        ask.note = Journal::confirmedNote + QStringLiteral(": a new bag of the same weight");
        return ask;
    }
    // When the weight check has no question, the weight is recorded at once; otherwise the
    // operator confirms it and the journal gets the suspect note.
    ask.text = m_check.question(CodePage::fit(code), reading.weightText, trialWeights());
    if (ask.text.isEmpty())
        return decision(Decision::Kind::Record, reading.weightText);
    ask.note = Journal::suspectNote;
    return ask;
}

QStringList Weighing::trialWeights() const
{
    QStringList weights;
    if (!m_plots)
        return weights;
    const RegisterTable &table = m_registers.table;
    // Takes the yield of each registered row whose full plot name is exactly a layout plot; with
    // no layout the list stays empty.
    for (int row = 0; row < table.rowCount(); ++row)
        if (m_plots->find(table.row(row).fullPlot) >= 0)
            weights << table.yield(row);
    return weights;
}

bool Weighing::sameBag(const BalanceReading &reading) const
{
    // A None reading never matches, so a display with no weight is never taken for the same bag.
    return m_recorded && !m_changed && reading.state != BalanceReading::State::None && reading.state == m_recorded->state
        && reading.weightText == m_recorded->weightText;
}

void Weighing::recorded(const QString &code)
{
    // Spends the reading and keeps it as the bag now on the pan; clearing m_changed and m_emptied
    // arms both sameBag and the interlock.
    m_used = true;
    m_lastPlot = CodePage::fit(code);
    m_recorded = m_reading;
    m_changed = false;
    m_emptied = false;
}

void Weighing::resume(const std::optional<BagOnPan> &bag)
{
    // With no bag, the state is as if the pan had been emptied and changed, so the first reading
    // is neither interlocked nor asked about. With a bag, the journal's bag is armed as if it had
    // just been recorded.
    m_recorded.reset();
    m_changed = true;
    m_emptied = true;
    if (!bag)
        return;
    m_lastPlot = bag->plot;
    m_recorded = bag->reading;
    m_changed = false;
    m_emptied = false;
}

bool Weighing::inEmptyBand(const BalanceReading &reading) const
{
    // Underload counts as empty whatever its value, and a reading without a weight never does.
    if (reading.state == BalanceReading::State::Underload)
        return true;
    if (!reading.hasWeight())
        return false;
    // For example, emptyPan 0.05, zeroBand 2 and a lastDigit of 0.01 give a band of 0.07; a
    // negative zeroBand counts as 0.
    const double band = m_choice.emptyPan + qMax(0, m_choice.zeroBand) * reading.lastDigit();
    // The band's edge is a whole number of steps: a double's last bit must not move it.
    return reading.value <= band + 1e-9 * qMax(1.0, qAbs(band));
}

QString Weighing::giveUpAsking()
{
    // Nothing is given up before answerWaitMs has passed since the request; giving up clears
    // m_askedFor, so Enter works again.
    if (m_askedFor.isEmpty() || m_now() - m_askedAt < answerWaitMs)
        return {};
    return QStringLiteral("The balance did not answer within %1 seconds, so nothing was recorded for plot %2.")
        .arg(answerWaitMs / 1000)
        .arg(std::exchange(m_askedFor, QString()));
}

std::optional<qint64> Weighing::answerDueAt() const
{
    if (m_askedFor.isEmpty())
        return std::nullopt;
    return m_askedAt + answerWaitMs;
}

ReadingEvidence Weighing::evidence() const
{
    const BalanceFormatInfo &info = BalanceFormats::info(format());
    ReadingEvidence evidence{info.name, m_readingRaw, {}, m_readingAsked, {}, {}};
    // Stability is set only when the format reports it and the reading has a weight; otherwise it
    // keeps its initial value.
    if (info.reportsStability && m_reading.hasWeight())
        evidence.stable = m_reading.state == BalanceReading::State::Stable;
    // For example, a reading that arrived at 10000 ms and is journaled at 12500 ms gives 2.5
    // seconds waited.
    if (m_reading.state != BalanceReading::State::None)
        evidence.secondsWaited = double(m_now() - m_readingAt) / 1000;
    return evidence;
}

bool Weighing::stale() const
{
    // Only a streaming balance's reading goes stale; one that sends each reading once keeps it
    // until it is used.
    return m_pace.streaming() && m_now() - m_readingAt >= m_pace.staleAfterMs();
}

qint64 Weighing::msUntilStale() const
{
    // Returns -1 for a balance that does not stream, for no reading, or for one already stale;
    // otherwise the time left, never below 0.
    if (!m_pace.streaming() || m_reading.state == BalanceReading::State::None || stale())
        return -1;
    return qMax<qint64>(0, m_readingAt + m_pace.staleAfterMs() - m_now());
}

bool Weighing::current() const
{
    // Current means there is a reading that has not been recorded, is not stale and is not held by
    // the interlock.
    return m_reading.state != BalanceReading::State::None && !m_used && !stale() && !interlocked(m_reading);
}

Weighing::Look Weighing::look() const
{
    using State = BalanceReading::State;
    // Spent is checked first, so a recorded or stale reading shows as spent even when it is also
    // moving or a fault.
    if (m_reading.state != State::None && !current())
        return Look::Spent;
    if (m_reading.state == State::Unstable)
        return Look::Moving;
    if (m_reading.state == State::Overload || m_reading.state == State::Underload || m_reading.state == State::Unreadable)
        return Look::Fault;
    return Look::Plain;
}

QString Weighing::readingWords() const
{
    // An outstanding request takes precedence over everything; after it come no reading,
    // staleness, and then a spent or interlocked reading.
    if (!m_askedFor.isEmpty())
        return QStringLiteral("asking the balance ...");
    if (m_reading.state == BalanceReading::State::None)
        return m_port == Port::Open ? QStringLiteral("waiting for the balance") : QString();
    if (stale())
        return QStringLiteral("old");
    if (m_used || interlocked(m_reading))
        return QStringLiteral("recorded");
    return {};
}

QString Weighing::repeatedRead(const QString &code)
{
    constexpr qsizetype shortest = 8;
    // Tries each prefix from 8 characters up to half the code, and returns one that divides the
    // length and rebuilds the code when repeated. For example, a 16-character code made of one
    // 8-character code twice returns those 8, while a 7-character code repeated is never found.
    for (qsizetype size = shortest; size <= code.size() / 2; ++size) {
        const QString once = code.left(size);
        if (code.size() % size == 0 && code == once.repeated(code.size() / size))
            return once;
    }
    return {};
}

QString Weighing::noReadingRefusal() const
{
    // The three messages narrow down by what is known: the port is not open, it is open but
    // nothing has come since it opened, or bytes came but none read as a weight.
    if (m_port != Port::Open)
        return QStringLiteral("There is no weight from the balance, so nothing was recorded. "
                              "Open the port and check the balance format in the settings.");
    if (!m_heard)
        return QStringLiteral("Nothing has come from the balance yet, so nothing was recorded. "
                              "Press the balance's print key, or switch its output on.");
    return QStringLiteral("What the balance sends does not read as a weight in the format \"%1\", so nothing was recorded. "
                          "Check the port's speed (%2 baud) and parity (%3) and the balance format in the settings.")
        .arg(BalanceFormats::info(format()).name)
        .arg(m_line.baudRate)
        .arg(m_line.parityName());
}

QString Weighing::weightRefusal(const BalanceReading &reading) const
{
    using State = BalanceReading::State;
    const BalanceFormat format = this->format();
    if (reading.state == State::None) {
        // The classic rule records the display's "no weight" while the port is open.
        if (format == BalanceFormat::Classic && m_port != Port::Closed)
            return {};
        return noReadingRefusal();
    }
    if (stale())
        return QStringLiteral("The balance stopped sending %1 seconds ago, so its last weight was not recorded. "
                              "Check the balance and its cable.")
            .arg((m_now() - m_readingAt) / 1000);
    // On a streaming balance a spent reading means the stream has not moved on since the register.
    // On a balance that sends each reading once, the later m_used check asks for another print
    // instead.
    if (m_pace.streaming() && m_used)
        return QStringLiteral("Nothing has come from the balance since plot %1 was recorded, so nothing was recorded: "
                              "waiting for the balance's next reading. Scan the plot again in a moment.")
            .arg(m_lastPlot);
    if (interlocked(reading))
        return QStringLiteral("The pan has not been emptied since plot %1: take the bag off, then put the next one on.")
            .arg(m_lastPlot);
    if (m_used)
        return QStringLiteral("No new weight has arrived since plot %1, so nothing was recorded. "
                              "Put the next bag on and press the balance's print key again.")
            .arg(m_lastPlot);
    // The switch only refuses. Unstable is refused only when the operator wants stable readings
    // and the format reports stability; otherwise it goes on to the checks below.
    switch (reading.state) {
    case State::Unreadable:
        return QStringLiteral("The balance's bytes do not read as a weight (%1), so nothing was recorded. "
                              "Check the port's speed (%2 baud) and parity (%3) and the balance format (\"%4\") in the settings.")
            .arg(reading.shown)
            .arg(m_line.baudRate)
            .arg(m_line.parityName(), BalanceFormats::info(format).name);
    case State::Overload:
        return QStringLiteral("The balance is overloaded, so nothing was recorded.");
    case State::Underload:
        return QStringLiteral("The balance is below zero (underload), so nothing was recorded. "
                              "Empty the pan and tare the balance.");
    case State::Unstable:
        if (m_choice.stableOnly && BalanceFormats::info(format).reportsStability)
            return QStringLiteral("The weight is not stable yet, so nothing was recorded. "
                                  "Wait until the balance settles and scan the plot again.");
        break;
    case State::None:
    case State::Stable:
        break;
    }
    // The Classic format skips this check and the missing-unit check below.
    if (format != BalanceFormat::Classic && reading.notMass())
        return QStringLiteral("The balance sends %1, a count or a share, not a weight, so nothing was recorded. "
                              "Set the balance to weigh in a mass unit.")
            .arg(reading.shown);
    if (!m_databaseUnit.isEmpty() && !MassUnit::convertible(reading.unit, m_databaseUnit))
        return QStringLiteral("The balance weighs in %1, which cannot be converted to %2, the unit of the database's "
                              "weight variable, so nothing was recorded. Set the balance to a unit of mass (kg, g, lb, "
                              "oz), or choose another variable with File > Get plots from the database...")
            .arg(reading.unit, m_databaseUnit);
    // For example, with emptyPan 0.05, a reading of 0.05 is refused as an empty pan and 0.06
    // passes this check.
    if (reading.value <= m_choice.emptyPan)
        return QStringLiteral("The balance shows %1: the pan is empty (at or under %2), so nothing was recorded. "
                              "Put the bag on the balance and scan the plot again.")
            .arg(reading.shown, QString::number(m_choice.emptyPan));
    if (format != BalanceFormat::Classic && reading.unit.isEmpty())
        return QStringLiteral("The balance sends no unit while the weight moves and has sent none yet, "
                              "so nothing was recorded. Wait until the balance settles and scan the plot again.");
    return {};
}

void Weighing::keepReceived(QByteArrayView bytes, const QList<BalanceReader::Line> &lines)
{
    // Keeps the 20 newest described lines for the raw view, so 23 lines drop the oldest 3.
    constexpr qsizetype kept = 20;
    for (const BalanceReader::Line &line : lines)
        m_lastLines.append(BalanceReader::describe(line));
    if (m_lastLines.size() > kept)
        m_lastLines.remove(0, m_lastLines.size() - kept);
    m_rawLog.append(bytes);
}
