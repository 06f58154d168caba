#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

// The paper names the template format uses for whole sheets, in millimetres.
namespace PaperSizes {

std::optional<QSizeF> size(const QString &name);

} // namespace PaperSizes
