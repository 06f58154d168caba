#include "LayoutImport.h"

#include <array>

void importLayout(LabelTable &table, const TrialLayout &layout, const ColumnMapping &mapping, const QString &fileName)
{
    const MappedLayout mapped(layout, mapping, fileName);
    // Labels are made aside first, so a refused layout leaves the table untouched.
    LabelTable made(table.name());
    made.reserve(mapped.rowCount());
    std::array<QByteArray, labelRoles.size()> scratch;
    std::array<QByteArrayView, labelRoles.size()> fields;
    for (int row = 0; row < mapped.rowCount(); ++row) {
        for (std::size_t i = 0; i < labelRoles.size(); ++i)
            fields[i] = mapped.codePageValue(row, labelRoles[i], scratch[i]);
        made.appendFields(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    }
    const auto repeated = repeatedCodes(layout, [&](int row) { return QByteArrayView(made.record(row).BarCode); });
    if (!repeated.empty())
        throw repeatedCodesError(fileName, repeated);
    table.takeRecords(made);
}
