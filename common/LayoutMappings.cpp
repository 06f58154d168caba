/*
 * Stores and recalls one column mapping for each set of column names, in a per-user INI settings
 * file. Each call opens the store afresh. The column list is hashed into a key under the mappings
 * group, and the mapping is kept as its text. proposed combines any remembered mapping with the
 * guess made from the names.
 */
#include "LayoutMappings.h"

#include "AppError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSettings>

#include <memory>

namespace {

std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fieldtrials"),
                                       QStringLiteral("layouts"));
}

// A layout's columns as one key: names can hold anything an INI key cannot.
QString keyOf(const QStringList &columns)
{
    // The separator keeps ["ab","c"] and ["a","bc"] apart, and the SHA-1 hex digest gives a key of
    // fixed length whatever the names hold.
    const QByteArray names = columns.join(QChar(0x1F)).toUtf8();
    return QStringLiteral("mappings/")
           + QString::fromLatin1(QCryptographicHash::hash(names, QCryptographicHash::Sha1).toHex());
}

} // namespace

std::optional<ColumnMapping> LayoutMappings::remembered(const QStringList &columns)
{
    const QString text = store()->value(keyOf(columns)).toString();
    // A missing key reads as an empty string, so a layout never seen gives nullopt.
    if (text.isEmpty())
        return std::nullopt;
    try {
        return ColumnMapping::parsed(text);
    } catch (const AppError &) {
        return std::nullopt; // written by a later version, or by hand: the usual names instead
    }
}

void LayoutMappings::remember(const QStringList &columns, const ColumnMapping &mapping)
{
    const auto settings = store();
    settings->setValue(keyOf(columns), mapping.text());
    // sync writes at once, so status can report a failed write here and the caller learns of it.
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        throw AppError(QStringLiteral("The column mapping could not be remembered in \"%1\".")
                           .arg(QDir::toNativeSeparators(settings->fileName())));
    }
}

ColumnMapping LayoutMappings::proposed(const QStringList &columns)
{
    const ColumnMapping guessed = ColumnMapping::guessed(columns);
    const auto mapping = remembered(columns);
    return mapping ? mapping->over(guessed) : guessed;
}
