#include "LayoutImport.h"

void importLayout(LabelTable &table, const TrialLayout &layout, const ColumnMapping &mapping, const QString &fileName)
{
    const MappedLayout mapped(layout, mapping, fileName);
    // Labels are made aside first, so a refused layout leaves the table untouched.
    LabelTable made(table.name());
    made.reserve(mapped.rowCount());
    for (int row = 0; row < mapped.rowCount(); ++row) {
        made.appendTexts(mapped.value(row, LayoutRole::Location), mapped.value(row, LayoutRole::Trial),
                         mapped.value(row, LayoutRole::Plot), mapped.value(row, LayoutRole::Treatment),
                         mapped.value(row, LayoutRole::Replication), mapped.value(row, LayoutRole::Year));
    }
    const auto repeated = repeatedCodes(layout, [&](int row) { return made.record(row).BarCode; });
    if (!repeated.empty())
        throw repeatedCodesError(fileName, repeated);
    table.emptyTable();
    table.reserve(made.recordCount());
    for (int row = 0; row < made.recordCount(); ++row)
        table.append(made.record(row));
}
