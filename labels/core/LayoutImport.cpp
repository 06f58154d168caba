/*
 * Builds a label table from a trial layout. Each mapped row, in the mapping's walk order, becomes
 * a plot record in a table made aside, and only after every row is made do its records replace the
 * target's. A converted field that holds a "?" while its source text has characters the code page
 * lacks keeps its input text, and its source row goes into one warning beside the code checks. A
 * year shaped like a date is cut to its first four characters.
 */
#include "LayoutImport.h"

#include "CodePage.h"
#include "CsvImport.h"

#include <algorithm>
#include <array>

namespace {

// A year column a sheet keeps as dates ("2016-10-01") gives the label its year.
QByteArrayView yearOf(QByteArrayView value)
{
    // True when value[from, to) is all ASCII digits; the caller tests the size first, so every
    // index is in range.
    const auto digits = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (value[i] < '0' || value[i] > '9')
                return false;
        }
        return true;
    };
    // Only "dddd-dd-dd" at the start is cut: "2016-10-01" gives "2016", while "2016" or
    // "2016/10/01" come back whole.
    if (value.size() >= 10 && digits(0, 4) && value[4] == '-' && digits(5, 7) && value[7] == '-' && digits(8, 10))
        return value.first(4);
    return value;
}

} // namespace

QStringList importLayout(LabelTable &table, const TrialLayout &layout, const ColumnMapping &mapping, const QString &fileName)
{
    const MappedLayout mapped(layout, mapping, fileName);
    QStringList warnings{checkLayoutCodes(mapped, fileName)};
    std::vector<int> lacking;
    // Labels are made aside first, so a refused layout leaves the table untouched.
    LabelTable made(table.name());
    made.reserve(mapped.rowCount());
    std::array<QByteArray, labelRoles.size()> scratch;
    std::array<QByteArrayView, labelRoles.size()> fields;
    QByteArray codeScratch;
    for (const int row : mapped.walkOrder(fileName)) {
        std::array<bool, labelRoles.size()> lacks{};
        for (std::size_t i = 0; i < labelRoles.size(); ++i) {
            // Each field has its own scratch buffer, so all six views stay valid together until
            // appendPlot stores them.
            fields[i] = mapped.codePageValue(row, labelRoles[i], scratch[i]);
            // Converted from UTF-8: a "?" may stand for a character the code page lacks.
            lacks[i] = fields[i].data() == scratch[i].constData() && fields[i].contains('?')
                       && !CodePage::lacking(mapped.value(row, labelRoles[i])).isEmpty();
        }
        // A row is listed once, however many of its fields lack characters.
        if (std::find(lacks.begin(), lacks.end(), true) != lacks.end())
            lacking.push_back(layout.sourceRow(row));
        // Index 5 is Ano, in the same order that keepInputText's LabelField(i) relies on.
        fields[5] = yearOf(fields[5]);
        made.appendPlot(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                        mapped.codePageValue(row, LayoutRole::Code, codeScratch), layout.sourceRow(row), row);
        // After appendPlot, because keepInputText applies to the last record added.
        for (std::size_t i = 0; i < labelRoles.size(); ++i)
            if (lacks[i])
                made.keepInputText(LabelField(i), mapped.value(row, labelRoles[i]));
    }
    made.setLayout(std::make_shared<const TrialLayout>(layout));
    table.takeRecords(made);
    // Set after takeRecords, which empties the table, and emptying ends numeric ordering.
    table.setNumbersInOrder(true);
    // Rows are gathered in walk order; sorted so the warning lists them ascending.
    std::sort(lacking.begin(), lacking.end());
    warnings << lackingTextWarning(lacking, QStringLiteral("row"));
    // Drops any empty line the checks returned.
    warnings.removeAll(QString());
    return warnings;
}
