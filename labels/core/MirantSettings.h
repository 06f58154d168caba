#pragma once

#include <QSettings>
#include <QString>

// mirant's settings file in the user's settings folder, the one mirant and
// mirant-batch share: what each printer keeps (offset, darkness, speed, media,
// resolution), each job window's design and the design files' folder.
class MirantSettings : public QSettings
{
public:
    MirantSettings();

    static QString path();
};
