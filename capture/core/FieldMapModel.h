#pragma once

#include "FieldWalk.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class Registers;
class TrialPlots;

// The trial as it lies in the field, from the layout's places and the session's
// registers: what the field map draws. It arranges; it decides nothing.
class FieldMapModel : public QObject
{
    Q_OBJECT

public:
    // One register of a plot; time and person come from the journal, empty without it.
    struct PlotRegister
    {
        QString weightText;
        QDateTime time;
        QString person;
    };
    struct Plot
    {
        QString code;
        FieldWalk::Place place; // {0, 0}: no place in the field
        std::optional<double> weight; // the last register's number, none before it is weighed
        QString unit;
        bool weighed = false;
        bool suspect = false;
        bool beyondScale = false; // a weight outside the colour scale, drawn at its end
        bool onServer = false; // every register of the plot sent to the breeding database and answered
    };

    // Both must outlive the model; it follows the register table's changes. The
    // station's id names its registers on the breeding database (empty: none sent yet).
    FieldMapModel(const TrialPlots &plots, const Registers &registers, const QString &stationId = {},
                  QObject *parent = nullptr);

    const QList<Plot> &plots() const { return m_plots; }
    // The layout gives rows and columns: the map can be drawn.
    bool hasPlaces() const { return m_rows > 0; }
    int fieldRows() const { return m_rows; }
    int fieldColumns() const { return m_columns; }
    // Plots without a place, by layout row.
    const QList<int> &unplaced() const { return m_unplaced; }

    // By layout row; -1 when none.
    int lastWeighed() const { return m_last; }
    // The first plot still to weigh after the last weighed one in the walk, going
    // round to the walk's start; -1 when every plot is weighed.
    int next() const { return m_next; }
    QList<PlotRegister> registers(int plot) const;

    int weighedCount() const { return m_weighedCount; }
    int toWeighCount() const { return int(m_plots.size()) - m_weighedCount; }
    int suspectCount() const { return int(m_suspects.size()); }
    int onServerCount() const { return m_onServerCount; }
    // The colour scale's ends: the weighed plots' 2nd and 98th percentile (nearest
    // rank, so a small trial keeps its lowest and highest), so one stray bag cannot
    // wash every other plot into one colour; none before a plot has a number.
    std::optional<std::pair<double, double>> colourScale() const { return m_scale; }

    // Plots weighed per hour, from the first to the last journaled register of the
    // layout; none before two registers have times apart.
    std::optional<double> ratePerHour() const;
    // When the plots to weigh would be done at that rate.
    std::optional<QDateTime> estimatedFinish() const;

    // Plots found suspect besides those whose register the journal notes as a
    // confirmed suspect, which every refresh reads again.
    void setSuspects(const QSet<int> &plots);

    // Reads the registers and the journal again (the table's signals call it; a
    // send to the database changes the journal alone).
    void refresh();

signals:
    void changed();

private:
    void placeOnScale();

    const TrialPlots &m_trial;
    const Registers &m_registers;
    QString m_stationId;
    QList<Plot> m_plots;
    QList<int> m_unplaced;
    QSet<int> m_given;
    QSet<int> m_suspects; // the given ones and the journal's
    QList<QList<int>> m_tableRows; // each plot's register rows
    int m_rows = 0;
    int m_columns = 0;
    int m_last = -1;
    int m_next = -1;
    int m_weighedCount = 0;
    int m_onServerCount = 0;
    QDateTime m_firstTime;
    QDateTime m_lastTime;
    int m_timed = 0;
    std::optional<std::pair<double, double>> m_scale;
};
