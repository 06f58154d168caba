/*
 * Lays out the trial's plots for the field map from the layout's places, the register table and
 * the journal. The constructor builds one Plot per layout plot, sizes the grid and connects the
 * table's change signals to refresh. refresh rebuilds each plot's weighed, weight, server and
 * suspect state, the journal times, the next plot to weigh and the colour scale, then emits
 * changed. registers, ratePerHour and estimatedFinish read what refresh left behind.
 */
#include "FieldMapModel.h"

#include "Registers.h"
#include "SentObservations.h"
#include "TrialPlots.h"
#include "WeightValue.h"

#include <algorithm>

namespace {

// The register's standing journal entry, if the journal has one.
const JournalEntry *entryOf(const QHash<QString, QList<const JournalEntry *>> &standing, const RegisterTable::Row &row)
{
    const auto at = standing.find(row.line);
    // The latest standing entry for the line: the most recent insert or found that no later delete
    // or notKept has removed.
    return at == standing.end() || at->isEmpty() ? nullptr : at->constLast();
}

} // namespace

FieldMapModel::FieldMapModel(const TrialPlots &plots, const Registers &registers, const QString &stationId,
                             QObject *parent)
    : QObject(parent), m_trial(plots), m_registers(registers), m_stationId(stationId)
{
    const std::vector<FieldWalk::Place> places = FieldWalk::places(plots.layout());
    m_plots.reserve(plots.plotCount());
    for (int plot = 0; plot < plots.plotCount(); ++plot) {
        Plot p;
        p.code = plots.code(plot);
        // places is indexed by plot, so when it is not empty it is expected to hold one place per
        // plot.
        if (!places.empty())
            p.place = places[std::size_t(plot)];
        // Row 0 means the plot has no place; such plots do not widen the grid.
        if (p.place.row > 0) {
            m_rows = std::max(m_rows, p.place.row);
            m_columns = std::max(m_columns, p.place.column);
        } else {
            m_unplaced << plot;
        }
        m_plots << p;
    }
    const RegisterTable *table = &registers.table;
    connect(table, &QAbstractItemModel::rowsInserted, this, &FieldMapModel::refresh);
    connect(table, &QAbstractItemModel::rowsRemoved, this, &FieldMapModel::refresh);
    connect(table, &QAbstractItemModel::modelReset, this, &FieldMapModel::refresh);
    connect(table, &QAbstractItemModel::dataChanged, this, &FieldMapModel::refresh);
    refresh();
}

void FieldMapModel::refresh()
{
    const RegisterTable &table = m_registers.table;
    const auto standing = m_registers.journal.standing();
    const SentObservations sent(m_registers.journal);
    m_tableRows = QList<QList<int>>(m_plots.size());
    m_last = -1;
    m_weighedCount = 0;
    m_timed = 0;
    m_firstTime = m_lastTime = {};
    // Suspects start again from the given set; the journal's confirmed suspects are added below.
    m_suspects = m_given;
    for (Plot &p : m_plots) {
        p.weighed = false;
        p.weight.reset();
        p.unit.clear();
        p.onServer = false;
    }
    for (int row = 0; row < table.rowCount(); ++row) {
        const int plot = m_trial.find(table.row(row).fullPlot);
        if (plot < 0)
            continue;
        Plot &p = m_plots[plot];
        const JournalEntry *entry = entryOf(standing, table.row(row));
        const bool onServer =
            entry && !m_stationId.isEmpty() && sent.record(SentObservations::referenceOf(m_stationId, *entry)).onServer();
        // A plot stays on the server only while every one of its registers is: the first register
        // sets the flag, and each later one can only clear it.
        p.onServer = (p.weighed ? p.onServer : true) && onServer;
        // A plot with several registers is counted once.
        m_weighedCount += p.weighed ? 0 : 1;
        p.weighed = true;
        m_tableRows[plot] << row;
        // The last table row whose plot is in the trial wins, whatever the journal times say.
        m_last = plot;
        // The last register decides: if its yield does not parse, the plot has no weight even when
        // earlier registers had one.
        if (const auto value = WeightValue::parse(table.yield(row))) {
            p.weight = value->number.toDouble();
            p.unit = value->unit;
        } else {
            p.weight.reset();
        }
        if (entry) {
            if ((*entry)[JournalEntry::Detail] == Journal::suspectNote)
                m_suspects.insert(plot);
            const QDateTime time = entry->time();
            if (time.isValid()) {
                ++m_timed;
                if (!m_firstTime.isValid() || time < m_firstTime)
                    m_firstTime = time;
                if (!m_lastTime.isValid() || time > m_lastTime)
                    m_lastTime = time;
            }
        }
    }
    m_next = -1;
    const std::vector<int> &walk = m_trial.walk();
    const auto lastAt = std::find(walk.cbegin(), walk.cend(), m_last);
    // The search starts just after the last weighed plot. With walk [3,1,2,0] and last 1, it
    // checks 2, 0, 3 and then 1. If no plot is weighed yet, it starts at the walk's beginning.
    const std::size_t start = lastAt == walk.cend() ? 0 : std::size_t(lastAt - walk.cbegin()) + 1;
    for (std::size_t step = 0; step < walk.size(); ++step) {
        const int plot = walk[(start + step) % walk.size()];
        if (!m_plots[plot].weighed) {
            m_next = plot;
            break;
        }
    }
    for (int plot = 0; plot < m_plots.size(); ++plot)
        m_plots[plot].suspect = m_suspects.contains(plot);
    m_onServerCount = int(std::count_if(m_plots.cbegin(), m_plots.cend(), [](const Plot &p) { return p.onServer; }));
    placeOnScale();
    emit changed();
}

QList<FieldMapModel::PlotRegister> FieldMapModel::registers(int plot) const
{
    QList<PlotRegister> result;
    if (plot < 0 || plot >= m_tableRows.size())
        return result;
    const auto standing = m_registers.journal.standing();
    for (const int row : m_tableRows[plot]) {
        PlotRegister r{m_registers.table.yield(row), {}, {}};
        if (const JournalEntry *entry = entryOf(standing, m_registers.table.row(row))) {
            r.time = entry->time();
            r.person = (*entry)[JournalEntry::Person];
        }
        result << r;
    }
    return result;
}

void FieldMapModel::placeOnScale()
{
    std::vector<double> weights;
    for (const Plot &p : m_plots) {
        if (p.weight)
            weights.push_back(*p.weight);
    }
    m_scale.reset();
    if (!weights.empty()) {
        std::sort(weights.begin(), weights.end());
        // The value at rank ceil(n * percent / 100), counted from 1.
        const auto rank = [&](std::size_t percent) { return weights[(weights.size() * percent + 99) / 100 - 1]; };
        m_scale = std::pair(rank(2), rank(98));
    }
    for (Plot &p : m_plots)
        p.beyondScale = p.weight && (*p.weight < m_scale->first || *p.weight > m_scale->second);
}

std::optional<double> FieldMapModel::ratePerHour() const
{
    const qint64 ms = m_firstTime.msecsTo(m_lastTime);
    if (m_timed < 2 || ms <= 0)
        return std::nullopt;
    // n timed registers give n-1 intervals: 5 registers over 2 hours give 4/2 = 2 plots an hour.
    return (m_timed - 1) * 3'600'000.0 / double(ms);
}

std::optional<QDateTime> FieldMapModel::estimatedFinish() const
{
    const auto rate = ratePerHour();
    if (!rate)
        return std::nullopt;
    // The remaining plots divided by the rate give the hours left, counted from the last journaled
    // time.
    return m_lastTime.addMSecs(qint64(toWeighCount() * 3'600'000.0 / *rate));
}

void FieldMapModel::setSuspects(const QSet<int> &plots)
{
    m_given = plots;
    // Refreshing applies the new set together with the journal's suspects.
    refresh();
}
