#pragma once

#include "TrialLayout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// A study's observation units as plots: those at plot level (a server may
// ignore the level asked for), and the trial layout they make.
namespace BrapiPlots {

bool isPlot(const QJsonObject &unit);
QList<QJsonObject> plotsOf(const QJsonArray &units);

// The plots as a layout file from the database gives them, one row each in the
// server's order, under the file's column names: plot_name, accession_name,
// plot_number, block_number, is_a_control, rep_number, row_number, col_number,
// seedlot_name, trial_name, location_name. Names exactly as the server spells them.
TrialLayout layoutOf(const QList<QJsonObject> &plots);
// The same as a layout file: CSV in UTF-8, CR LF, fields quoted where they must be.
QByteArray layoutCsv(const QList<QJsonObject> &plots);

} // namespace BrapiPlots
