/*
 * Connects the application's commitDataRequest so that a session end runs the window's close
 * query; when that refuses, the session end is cancelled and logoffRefused is emitted.
 */
#include "SessionEndQuery.h"

#include <QGuiApplication>
#include <QSessionManager>

SessionEndQuery::SessionEndQuery(QObject *window, std::function<bool()> closeQuery)
    : QObject(window)
    , m_closeQuery(std::move(closeQuery))
{
    setObjectName(QStringLiteral("SessionEndQuery"));
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, &SessionEndQuery::answer);
#endif
}

void SessionEndQuery::answer(QSessionManager &manager)
{
#ifndef QT_NO_SESSIONMANAGER
    if (m_closeQuery())
        return;
    manager.cancel();
    emit logoffRefused();
#else
    Q_UNUSED(manager);
#endif
}
