#include "TrialPlots.h"

#include "CodePage.h"
#include "RegisterTable.h"

TrialPlots::TrialPlots(const QString &fileName, TrialLayout layout, const ColumnMapping &mapping)
    : m_fileName(fileName), m_mapping(mapping), m_layout(std::move(layout))
{
    const MappedLayout mapped(m_layout, mapping, fileName);
    m_codes.reserve(mapped.rowCount());
    for (int row = 0; row < mapped.rowCount(); ++row)
        m_codes << mapped.code(row);
    // Codes that differ only in case are one code to a scanner typing capitals.
    const auto repeated = repeatedCodes(m_layout, [&](int row) { return scanned(m_codes[row]); });
    if (!repeated.empty())
        throw repeatedCodesError(fileName, repeated);
    m_rows.reserve(m_codes.size());
    for (int row = 0; row < m_codes.size(); ++row)
        m_rows.insert(scanned(m_codes[row]), row);
    if (mapped.hasColumn(LayoutRole::Unit))
        m_unitColumn = m_layout.columnIndex(unitColumn());
}

int TrialPlots::find(const QString &code) const
{
    return m_rows.value(scanned(CodePage::fit(code)), -1);
}

QString TrialPlots::unitName(int plot) const
{
    const QString name = m_layout.cell(plot, m_unitColumn).trimmed();
    return name.isEmpty() ? m_codes[plot] : name;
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
