#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// The paper names the template format uses for whole sheets, in millimetres.
namespace PaperSizes {

std::optional<QSizeF> size(const QString &name);
// Their names, as a user picks one.
QStringList names();

} // namespace PaperSizes
