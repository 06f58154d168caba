#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Typed fields of one of our JSON files. A field of another type makes the file
// damaged: the error names the file's kind ("reporting project", "label design"),
// its path and what is wrong.
class JsonFields
{
public:
    JsonFields(QString kind, QString path);

    [[noreturn]] void damaged(const QString &why) const;
    // A missing field gives the fallback (or an empty object or list).
    double number(const QJsonObject &o, const char *key, double fallback) const;
    QString string(const QJsonObject &o, const char *key, const QString &fallback = {}) const;
    QJsonObject object(const QJsonObject &o, const char *key) const;
    QJsonArray array(const QJsonObject &o, const char *key) const;

private:
    QJsonValue field(const QJsonObject &o, const char *key, bool (QJsonValue::*isType)() const,
                     const char *typeName) const;

    QString m_kind;
    QString m_path;
};
