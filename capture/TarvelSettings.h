#pragma once

#include "WeightCheck.h"

#include <QSettings>
#include <QString>

#include <memory>

class StationSession;

// tarvel's one settings file, beside the port's settings (the README names it).
std::unique_ptr<QSettings> tarvelSettings();

// The trial layout weighed against; empty for none. Its source is where a file
// written from elsewhere came from (TrialPlots::source), empty for the user's own.
QString rememberedLayoutFile();
QString rememberedLayoutSource();
void rememberLayoutFile(const QString &path, const QString &source = {});

// The trait the weights are of, as the database knows it; empty until set.
void rememberTrait(const QString &trait);
// The trait and the person weighing as the last run left them.
void loadStation(StationSession &station);

// The person weighing, as the database knows the person; empty until set.
QString rememberedPerson();
void rememberPerson(const QString &person);

// The weight checks remembered for the trait, in the unit its name gives.
WeightCheck::Settings rememberedChecks(const QString &trait);
void rememberChecks(const QString &trait, const WeightCheck::Settings &settings);
