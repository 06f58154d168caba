/*
 * Turns the server's study and variable lists into choices, dropping entries without an id and,
 * for variables, any whose unit gets no symbol from MassUnit.
 */
#include "DatabaseChoices.h"

#include "MassUnit.h"

QList<StudyChoice> StudyChoice::of(const QJsonArray &studies)
{
    QList<StudyChoice> choices;
    for (const QJsonValue v : studies) {
        const QJsonObject study = v.toObject();
        StudyChoice choice{study.value(QStringLiteral("studyDbId")).toString(),
                           study.value(QStringLiteral("studyName")).toString()};
        // A missing studyDbId reads as empty, and such an entry is skipped; a missing name is kept
        // as empty.
        if (!choice.dbId.isEmpty())
            choices << choice;
    }
    return choices;
}

QString StudyChoice::label() const
{
    return name.isEmpty() ? dbId : QStringLiteral("%1 (%2)").arg(name, dbId);
}

QString VariableChoice::unitOf(const QJsonObject &variable)
{
    const QJsonObject scale = variable.value(QStringLiteral("scale")).toObject();
    const QString units = scale.value(QStringLiteral("units")).toString();
    // An empty units string, whether absent or not a string, falls back to scaleName; when both
    // are missing the unit is empty.
    return units.isEmpty() ? scale.value(QStringLiteral("scaleName")).toString() : units;
}

QList<VariableChoice> VariableChoice::ofMass(const QJsonArray &variables)
{
    QList<VariableChoice> choices;
    for (const QJsonValue v : variables) {
        const QJsonObject variable = v.toObject();
        VariableChoice choice{variable.value(QStringLiteral("observationVariableDbId")).toString(),
                              variable.value(QStringLiteral("observationVariableName")).toString(), unitOf(variable)};
        if (!choice.dbId.isEmpty() && !MassUnit::symbol(choice.unit).isEmpty())
            choices << choice;
    }
    return choices;
}

QString VariableChoice::label() const
{
    // An unnamed variable is labelled by its id, e.g. "123 (kg)".
    return QStringLiteral("%1 (%2)").arg(name.isEmpty() ? dbId : name, unit);
}
