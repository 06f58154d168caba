#include "FileReplaceAttempt.h"

#include "AppError.h"

namespace FileReplace {

// A rename replaces a file that another program holds open.
bool putInPlace(const QString &path, const Writer &write)
{
    const Attempt tried = attempt(path, write);
    if (tried.outcome == Outcome::Refused)
        throw AppError::cannotCreate(path, tried.refusal);
    return tried.outcome == Outcome::Replaced;
}

} // namespace FileReplace
