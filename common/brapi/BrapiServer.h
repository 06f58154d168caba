#pragma once

#include <QString>
#include <QUrl>
#include <QUrlQuery>

// A BrAPI server as a station reaches it: the base URL exactly as given (calls
// append /studies, /observationunits ...) and the bearer token. The token goes
// into the Authorization header and nowhere else: never into a message or a log.
class BrapiServer
{
public:
    static constexpr int defaultTimeoutMs = 30000;

    // Throws AppError for a URL that is no http(s) address, or plain http:// to
    // another computer, which would send the token unencrypted.
    BrapiServer(const QString &baseUrl, const QString &token);

    const QUrl &base() const { return m_base; }
    const QString &token() const { return m_token; }
    // How the messages name it: the host, with its port when it has one.
    QString name() const;
    QUrl url(const QString &path, const QUrlQuery &query = {}) const;

    // How long a request may wait without a byte moving.
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    QUrl m_base;
    QString m_token;
    int m_timeoutMs = defaultTimeoutMs;
};
