/*
 * Reads typed values out of a JSON object for one named file. A present key of the wrong type
 * throws an AppError naming the file's kind and path. Each typed reader goes through field, which
 * lets a missing key through so the caller can give its fallback.
 */
#include "JsonFields.h"

#include "AppError.h"

#include <utility>

JsonFields::JsonFields(QString kind, QString path)
    : m_kind(std::move(kind))
    , m_path(std::move(path))
{
}

void JsonFields::damaged(const QString &why) const
{
    throw AppError(QStringLiteral("The %1 \"%2\" is damaged: %3.").arg(m_kind, m_path, why));
}

QJsonValue JsonFields::field(const QJsonObject &o, const char *key, bool (QJsonValue::*isType)() const,
                             const char *typeName) const
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Only a key that is present and of the wrong type fails. For example, {"width": "10"} read
    // with number gives "\"width\" is not a number". A missing object or list converts to an empty
    // one.
    if (!v.isUndefined() && !(v.*isType)())
        damaged(QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(typeName)));
    return v;
}

double JsonFields::number(const QJsonObject &o, const char *key, double fallback) const
{
    const QJsonValue v = field(o, key, &QJsonValue::isDouble, "a number");
    return v.isUndefined() ? fallback : v.toDouble();
}

QString JsonFields::string(const QJsonObject &o, const char *key, const QString &fallback) const
{
    const QJsonValue v = field(o, key, &QJsonValue::isString, "a text");
    return v.isUndefined() ? fallback : v.toString();
}

QJsonObject JsonFields::object(const QJsonObject &o, const char *key) const
{
    return field(o, key, &QJsonValue::isObject, "an object").toObject();
}

QJsonArray JsonFields::array(const QJsonObject &o, const char *key) const
{
    return field(o, key, &QJsonValue::isArray, "a list").toArray();
}
