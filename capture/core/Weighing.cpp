#include "Weighing.h"

#include "AppError.h"
#include "CodePage.h"
#include "Registers.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>

namespace {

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
    const bool newFormat = choice.format != m_choice.format;
    m_choice = choice;
    if (!newFormat)
        return false;
    m_reader.setFormat(choice.format);
    forgetReading();
    return true;
}

void Weighing::portOpened()
{
    m_port = Port::Open;
    // The format is found again: the balance on the line may be another one now.
    m_reader.reset();
    m_lastBurstAt = m_now();
    forgetReading();
}

void Weighing::portClosed()
{
    m_port = Port::Closed;
    forgetReading();
}

void Weighing::forgetReading()
{
    m_reading = BalanceReading::none(noWeightText());
    m_readingRaw.clear();
    m_readingAsked = false;
    m_streaming = false;
    m_used = false;
}

Weighing::Arrival Weighing::receive(QByteArrayView bytes, qint64 gatheredMs)
{
    const qint64 now = m_now();
    const bool afterQuiet = !m_lastBurstAt || now - gatheredMs - *m_lastBurstAt >= quietMs;
    m_lastBurstAt = now;
    const bool searching = m_choice.format == BalanceFormat::Automatic && !m_reader.found();
    const BalanceReader::Received received = m_reader.feed(bytes, afterQuiet);

    Arrival arrival;
    arrival.formatFound = searching && m_reader.found();
    if (received.latest) {
        const auto readings = std::count_if(received.lines.cbegin(), received.lines.cend(),
                                            [](const BalanceReader::Line &l) { return l.reading.has_value(); });
        m_streaming = readings > 1 || (m_reading.state != BalanceReading::State::None && now - m_readingAt < streamGapMs);
        m_reading = *received.latest;
        m_readingAt = now;
        const auto line = std::find_if(received.lines.crbegin(), received.lines.crend(),
                                       [](const BalanceReader::Line &l) { return l.reading.has_value(); });
        m_readingRaw = line != received.lines.crend() ? line->raw : QByteArray();
        m_used = false;
        arrival.reading = m_reading;
        m_readingAsked = !m_askedFor.isEmpty() && m_reading.state == BalanceReading::State::Stable;
        if (m_readingAsked) {
            arrival.answeredFor = std::exchange(m_askedFor, QString());
            const QString refusal = weightRefusal(m_reading);
            arrival.answer = refusal.isEmpty() ? decision(Decision::Kind::Record, m_reading.weightText)
                                               : decision(Decision::Kind::Refuse, refusal);
        }
    }
    keepReceived(bytes, received.lines);
    return arrival;
}

Weighing::Decision Weighing::enter(const QString &code)
{
    if (!m_askedFor.isEmpty())
        return decision(Decision::Kind::Refuse,
                        QStringLiteral("The balance has not answered yet for plot %1, so nothing else was recorded.").arg(m_askedFor));
    // The code's own checks come first, so a refused code is told as such whatever the balance says.
    if (const Registers::Insertion refused = m_registers.check(code); refused.refusal != Registers::Refusal::None)
        return decision(Decision::Kind::Refuse, m_registers.why(refused, code), refused.row);
    const QByteArray request = BalanceFormats::info(format()).stableRequest;
    if (m_choice.askOnEnter && !request.isEmpty() && m_port == Port::Open) {
        m_askedFor = CodePage::fit(code);
        m_askedAt = m_now();
        Decision ask = decision(Decision::Kind::Ask, {});
        ask.request = request;
        return ask;
    }
    if (const QString refusal = weightRefusal(m_reading); !refusal.isEmpty())
        return decision(Decision::Kind::Refuse, refusal);
    return decision(Decision::Kind::Record, m_reading.weightText);
}

void Weighing::recorded(const QString &code)
{
    m_used = true;
    m_lastPlot = CodePage::fit(code);
}

QString Weighing::giveUpAsking()
{
    if (m_askedFor.isEmpty() || m_now() - m_askedAt < answerWaitMs)
        return {};
    return QStringLiteral("The balance did not answer within %1 seconds, so nothing was recorded for plot %2.")
        .arg(answerWaitMs / 1000)
        .arg(std::exchange(m_askedFor, QString()));
}

ReadingEvidence Weighing::evidence() const
{
    const BalanceFormatInfo &info = BalanceFormats::info(format());
    ReadingEvidence evidence{info.name, m_readingRaw, {}, m_readingAsked, {}};
    if (info.reportsStability && m_reading.hasWeight())
        evidence.stable = m_reading.state == BalanceReading::State::Stable;
    if (m_reading.state != BalanceReading::State::None)
        evidence.secondsWaited = double(m_now() - m_readingAt) / 1000;
    return evidence;
}

bool Weighing::stale() const
{
    return m_streaming && m_now() - m_readingAt >= streamGapMs;
}

bool Weighing::current() const
{
    return m_reading.state != BalanceReading::State::None && !m_used && !stale();
}

QString Weighing::weightRefusal(const BalanceReading &reading) const
{
    using State = BalanceReading::State;
    const BalanceFormat format = this->format();
    if (reading.state == State::None) {
        // The classic rule records the display's "no weight" while the port is open.
        if (format == BalanceFormat::Classic && m_port != Port::Closed)
            return {};
        return QStringLiteral("There is no weight from the balance, so nothing was recorded. "
                              "Open the port and check the balance format in the settings.");
    }
    if (m_used)
        return QStringLiteral("No new weight has arrived since plot %1, so nothing was recorded. "
                              "Put the bag on the balance, or press the balance's print key.")
            .arg(m_lastPlot);
    if (stale())
        return QStringLiteral("The balance stopped sending %1 seconds ago, so its last weight was not recorded. "
                              "Check the balance and its cable.")
            .arg((m_now() - m_readingAt) / 1000);
    switch (reading.state) {
    case State::Unreadable:
        return QStringLiteral("The balance's bytes do not read as a weight (%1), so nothing was recorded. "
                              "Check the port's speed and parity and the balance format in the settings.")
            .arg(reading.shown);
    case State::Overload:
        return QStringLiteral("The balance is overloaded, so nothing was recorded.");
    case State::Underload:
        return QStringLiteral("The balance is below zero (underload), so nothing was recorded. "
                              "Empty the pan and tare the balance.");
    case State::Unstable:
        if (m_choice.stableOnly && BalanceFormats::info(format).reportsStability)
            return QStringLiteral("The weight is not stable yet, so nothing was recorded. "
                                  "Wait until the balance settles and press Enter again.");
        break;
    case State::None:
    case State::Stable:
        break;
    }
    if (format == BalanceFormat::Classic)
        return {};
    if (reading.notMass())
        return QStringLiteral("The balance sends %1, a count or a share, not a weight, so nothing was recorded. "
                              "Set the balance to weigh in a mass unit.")
            .arg(reading.shown);
    if (reading.unit.isEmpty())
        return QStringLiteral("The balance sends no unit while the weight moves and has sent none yet, "
                              "so nothing was recorded. Wait until the balance settles and press Enter again.");
    return {};
}

void Weighing::keepReceived(QByteArrayView bytes, const QList<BalanceReader::Line> &lines)
{
    constexpr qsizetype kept = 20;
    for (const BalanceReader::Line &line : lines)
        m_lastLines.append(BalanceReader::describe(line));
    if (m_lastLines.size() > kept)
        m_lastLines.remove(0, m_lastLines.size() - kept);
    if (m_saveLinesTo.isEmpty())
        return;
    QFile file(m_saveLinesTo);
    if (!file.open(QIODevice::Append) || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        // Said once: the next burst would only say it again.
        const QString path = std::exchange(m_saveLinesTo, QString());
        throw AppError(QStringLiteral("Cannot save what the balance sends to \"%1\". %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
}
