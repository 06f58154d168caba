#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// tarvel's one settings file, beside the port's settings (the README names it).
std::unique_ptr<QSettings> tarvelSettings();

// The person weighing, as the database knows the person; empty until set.
QString rememberedPerson();
void rememberPerson(const QString &person);
