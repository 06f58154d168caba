#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one kind of error the programs raise; the guard shows its message in the error box.
class AppError : public std::exception
{
public:
    explicit AppError(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // "Cannot open file "%s". %s" and "Cannot create file "%s". %s", with the full path
    // and the system's reason stripped of trailing spaces and full stops.
    static AppError cannotOpen(const QString &path, const QString &reason);
    static AppError cannotCreate(const QString &path, const QString &reason);
    // A system's reason as the messages quote it: no trailing spaces or full stops.
    static QString bareReason(QString reason);

private:
    QString m_message;
    QByteArray m_utf8;
};
