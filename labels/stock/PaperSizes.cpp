#include "PaperSizes.h"

#include <array>

namespace {

struct Paper
{
    const char *name;
    double width, height;
};

constexpr double inch = 25.4;

// The papers label sheets come on; templates of others are left out of the catalogue.
constexpr std::array papers{
    Paper{"A3", 297, 420},
    Paper{"A4", 210, 297},
    Paper{"A5", 148, 210},
    Paper{"A6", 105, 148},
    Paper{"B4", 250, 353},
    Paper{"B5", 176, 250},
    Paper{"SRA3", 320, 450},
    Paper{"US-Letter", 8.5 * inch, 11 * inch},
    Paper{"US-Legal", 8.5 * inch, 14 * inch},
    Paper{"US-Executive", 7.25 * inch, 10.5 * inch},
};

} // namespace

namespace PaperSizes {

std::optional<QSizeF> size(const QString &name)
{
    for (const Paper &p : papers)
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return QSizeF(p.width, p.height);
    return std::nullopt;
}

QStringList names()
{
    QStringList list;
    for (const Paper &p : papers)
        list << QLatin1String(p.name);
    return list;
}

} // namespace PaperSizes
