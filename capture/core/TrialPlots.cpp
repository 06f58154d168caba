#include "TrialPlots.h"

#include "CodePage.h"
#include "RegisterTable.h"
#include "WeighableCode.h"

TrialPlots::TrialPlots(const QString &fileName, TrialLayout layout, const ColumnMapping &mapping)
    : m_fileName(fileName), m_mapping(mapping), m_layout(std::move(layout))
{
    const MappedLayout mapped(m_layout, mapping, fileName);
    checkLayoutCodes(mapped, fileName);
    m_walk = mapped.walkOrder(fileName);
    m_codes.reserve(mapped.rowCount());
    m_rows.reserve(mapped.rowCount());
    for (int row = 0; row < mapped.rowCount(); ++row) {
        m_codes << mapped.code(row);
        m_rows.insert(WeighableCode::scanned(m_codes.back()), row);
    }
}

int TrialPlots::find(const QString &code) const
{
    return m_rows.value(WeighableCode::scanned(CodePage::fit(code)), -1);
}

QList<bool> TrialPlots::weighed(const RegisterTable &table) const
{
    QList<bool> result(plotCount(), false);
    for (int row = 0; row < table.rowCount(); ++row) {
        if (const int plot = find(table.row(row).fullPlot); plot >= 0)
            result[plot] = true;
    }
    return result;
}
