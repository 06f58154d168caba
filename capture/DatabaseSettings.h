#pragma once

#include <QString>

// The breeding database a station sends to, as tarvel's settings file keeps it
// under [database]: the server's BrAPI base URL, the token, the studyDbId and
// the observationVariableDbId of the weight, and the unit that variable takes
// (kept when it is chosen, so Enter refuses a balance unit it cannot take
// without asking the server).
struct DatabaseSettings
{
    QString url;
    QString token;
    QString study;
    QString variable;
    QString unit;
};

// As the settings file has it; the environment's BRAPI_TOKEN, when set, stands for the token.
DatabaseSettings rememberedDatabase();
// Keeps all but the token, which is the user's to give (in the file, or in
// BRAPI_TOKEN, which is never written to it); the file readable by the user alone.
void rememberDatabase(const DatabaseSettings &settings);
// What a send says when there is no database to send to.
QString databaseNotSetUp();
