/*
 * Formats a message for the error box and shows it through Dialogs::current(); an AppError shows
 * its message(), any other exception its what() read as UTF-8.
 */
#include "ErrorBox.h"

#include "AppError.h"
#include "Dialogs.h"

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void showErrorBox(const QString &message)
{
    Dialogs::current().error(errorBoxText(message));
}

void showErrorBox(const std::exception &e)
{
    const auto *appError = dynamic_cast<const AppError *>(&e);
    showErrorBox(appError ? appError->message() : QString::fromUtf8(e.what()));
}
