/*
 * Checks a BrAPI base URL before any token can be sent to it and builds each call's URL from it.
 * The constructor throws for an empty or invalid URL, an unsupported scheme, embedded credentials,
 * or plain http to a host that is not this computer.
 */
#include "BrapiServer.h"

#include "AppError.h"

#include <QHostAddress>

namespace {

bool loopback(const QString &host)
{
    // Only the name localhost and loopback IP literals count; any other host name is treated as
    // remote, even one that resolves to this computer.
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

BrapiServer::BrapiServer(const QString &baseUrl, const QString &token) : m_token(token)
{
    QString text = baseUrl.trimmed();
    while (text.endsWith(u'/'))
        text.chop(1);
    m_base = QUrl(text, QUrl::StrictMode);
    const QString scheme = m_base.scheme().toLower();
    if (text.isEmpty() || !m_base.isValid() || m_base.host().isEmpty() || (scheme != u"https" && scheme != u"http")) {
        throw AppError(QStringLiteral("\"%1\" is no address of a BrAPI server. Give the server's base URL, for "
                                      "example https://host/brapi/v2").arg(text));
    }
    if (!m_base.userInfo().isEmpty())
        throw AppError(QStringLiteral("The server's address holds a user name or password. Give the base URL without "
                                      "them and the token apart"));
    if (scheme == u"http" && !loopback(m_base.host())) {
        throw AppError(QStringLiteral("The address %1 uses plain http://, which would send the token unencrypted. Use "
                                      "https:// (plain http:// is only for a server on this computer)")
                           .arg(m_base.toString()));
    }
}

QString BrapiServer::name() const
{
    // QUrl reports -1 when the URL names no port.
    return m_base.port() < 0 ? m_base.host() : QStringLiteral("%1:%2").arg(m_base.host()).arg(m_base.port());
}

QUrl BrapiServer::url(const QString &path, const QUrlQuery &query) const
{
    QUrl url = m_base;
    // The call's path is appended to the base path rather than replacing it.
    url.setPath(m_base.path() + path);
    url.setQuery(query);
    return url;
}
