#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// What a station chooses on the breeding database: the study its plots come
// from, and the variable its weights go to.
struct StudyChoice
{
    QString dbId, name;

    // From GET /studies' data, in the server's order.
    static QList<StudyChoice> of(const QJsonArray &studies);
    // "NAME (ID)", or the id alone for a study without a name.
    QString label() const;
};

struct VariableChoice
{
    QString dbId, name, unit;

    // A variable's unit: its scale's units, or its scaleName where units is absent.
    static QString unitOf(const QJsonObject &variable);
    // From GET /variables' data: those whose unit is a unit of mass, in the server's order.
    static QList<VariableChoice> ofMass(const QJsonArray &variables);
    // "NAME (UNIT)".
    QString label() const;
};
