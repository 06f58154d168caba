#include "PaperSizes.h"

#include "Units.h"

#include <QPageSize>

#include <array>

namespace {

struct Paper
{
    const char *name;
    QPageSize::PageSizeId id;
};

// The papers label sheets come on, by the template format's names; templates of
// others are left out of the catalogue.
constexpr std::array papers{
    Paper{"A3", QPageSize::A3},
    Paper{"A4", QPageSize::A4},
    Paper{"A5", QPageSize::A5},
    Paper{"A6", QPageSize::A6},
    Paper{"B4", QPageSize::B4},
    Paper{"B5", QPageSize::B5},
    Paper{"SRA3", QPageSize::Custom},
    Paper{"US-Letter", QPageSize::Letter},
    Paper{"US-Legal", QPageSize::Legal},
    Paper{"US-Executive", QPageSize::ExecutiveStandard},
};

// An oversize sheet trimmed to A3, which QPageSize does not know.
constexpr QSizeF sra3(320, 450);

QSizeF millimetres(QPageSize::PageSizeId id)
{
    if (id == QPageSize::Custom)
        return sra3;
    // As defined: QPageSize's own millimetres of an inch size are rounded.
    const QPageSize page(id);
    return page.definitionUnits() == QPageSize::Inch ? page.definitionSize() * Units::mmPerInch : page.definitionSize();
}

} // namespace

namespace PaperSizes {

std::optional<QSizeF> size(const QString &name)
{
    for (const Paper &p : papers)
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return millimetres(p.id);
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
