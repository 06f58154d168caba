#include "LayoutImport.h"

#include <array>

void importLayout(LabelTable &table, const TrialLayout &layout, const ColumnMapping &mapping, const QString &fileName)
{
    const MappedLayout mapped(layout, mapping, fileName);
    checkLayoutCodes(mapped, fileName);
    // Labels are made aside first, so a refused layout leaves the table untouched.
    LabelTable made(table.name());
    made.reserve(mapped.rowCount());
    std::array<QByteArray, labelRoles.size()> scratch;
    std::array<QByteArrayView, labelRoles.size()> fields;
    QByteArray codeScratch;
    for (const int row : mapped.walkOrder(fileName)) {
        for (std::size_t i = 0; i < labelRoles.size(); ++i)
            fields[i] = mapped.codePageValue(row, labelRoles[i], scratch[i]);
        made.appendPlot(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                        mapped.codePageValue(row, LayoutRole::Code, codeScratch), layout.sourceRow(row));
    }
    table.takeRecords(made);
    table.setNumbersInOrder(true);
}
