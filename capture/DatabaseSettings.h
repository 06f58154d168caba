#pragma once

#include <QString>

// The breeding database a station sends to, as tarvel's settings file keeps it
// under [database]: the server's BrAPI base URL, the token, the studyDbId and
// the observationVariableDbId of the weight.
struct DatabaseSettings
{
    QString url;
    QString token;
    QString study;
    QString variable;
};

// As the settings file has it; the environment's BRAPI_TOKEN, when set, stands for the token.
DatabaseSettings rememberedDatabase();
// Keeps them, the file readable by the user alone (it holds the token).
void rememberDatabase(const DatabaseSettings &settings);
