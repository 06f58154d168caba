#include "LineListReplace.h"

#include "AppError.h"

namespace LineList {

// A rename replaces a file that another program holds open.
void replaceFile(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<QString> refused = replaceRefused(path, bytes))
        throw AppError::cannotCreate(path, *refused);
}

} // namespace LineList
