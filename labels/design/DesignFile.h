#pragma once

#include "LabelDesign.h"

#include <QByteArray>
#include <QString>

// Label designs on disk (DESIGN_FORMAT.md): a UTF-8 JSON document naming the
// stock and holding the items.

QByteArray writeDesign(const LabelDesign &design);
// A damaged file raises AppError "The label design "<path>" is damaged: <what>."
LabelDesign parseDesign(const QByteArray &bytes, const QString &path);

// Files: replaced only when written whole; AppError::cannotCreate / cannotOpen.
void saveDesignFile(const LabelDesign &design, const QString &path);
LabelDesign loadDesignFile(const QString &path);
