#include "WeightExport.h"

#include "AppError.h"
#include "RegisterMemory.h"
#include "RegisterTable.h"
#include "TrialPlots.h"

#include <QRegularExpression>

namespace {

// A field quoted when it holds a separator, a quote or a line break.
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

class CsvText
{
public:
    void row(const QStringList &fields)
    {
        QStringList quoted;
        for (const QString &f : fields)
            quoted << csvField(f);
        m_text += quoted.join(u',') + QStringLiteral("\r\n");
    }
    // A byte-order mark tells a spreadsheet the file is UTF-8; an upload wants none.
    QByteArray bytes(bool marked) const { return (marked ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + m_text.toUtf8(); }

private:
    QString m_text;
};

} // namespace

std::optional<WeightValue> WeightValue::parse(QStringView text)
{
    static const QRegularExpression weight(QStringLiteral(R"(^\s*([+-]?)\s*(\d*)(?:[.,](\d+))?\s*([A-Za-z]*)\s*$)"));
    const QRegularExpressionMatch m = weight.match(text.toString());
    if (!m.hasMatch() || (m.capturedView(2).isEmpty() && m.capturedView(3).isEmpty()))
        return std::nullopt;
    QString whole = m.captured(2);
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString number = whole;
    if (m.capturedLength(3) > 0)
        number += u'.' + m.captured(3);
    const bool zero = !number.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (m.capturedView(1) == u"-" && !zero)
        number.prepend(u'-');
    return WeightValue{number, m.captured(4)};
}

namespace WeightExport {

Result weights(const RegisterTable &table, const TrialPlots *plots, Format format, const QString &trait)
{
    struct Row
    {
        QString code, name;
        WeightValue weight;
    };
    QList<Row> rows;
    Result result;
    QStringList units;
    for (int r = 0; r < table.rowCount(); ++r) {
        const RegisterEntry entry = RegisterMemory::entryOf(table.row(r).line);
        const auto weight = WeightValue::parse(entry.yield);
        if (!weight) {
            result.leftOut << QStringLiteral("%1 (%2)").arg(entry.plot, entry.yield);
            continue;
        }
        const int plot = plots ? plots->find(entry.plot) : -1;
        rows.append({entry.plot, plot >= 0 ? plots->unitName(plot) : entry.plot, *weight});
        // A weight without a unit (the classic balance sends none) mixes with any.
        if (!weight->unit.isEmpty() && !units.contains(weight->unit))
            units << weight->unit;
    }
    if (format != Format::Spreadsheet && units.size() > 1) {
        throw AppError(QStringLiteral("The registers hold weights in several units (%1); one trait takes one "
                                      "unit, so export them for a spreadsheet, which keeps each register's unit")
                           .arg(units.join(QStringLiteral(", "))));
    }

    const QString unitColumn = plots && !plots->unitColumn().isEmpty() ? plots->unitColumn() : QString();
    CsvText csv;
    switch (format) {
    case Format::Spreadsheet:
        csv.row(unitColumn.isEmpty() ? QStringList{"plot_code", "weight", "unit"}
                                     : QStringList{"plot_code", unitColumn, "weight", "unit"});
        for (const Row &row : std::as_const(rows)) {
            csv.row(unitColumn.isEmpty() ? QStringList{row.code, row.weight.number, row.weight.unit}
                                         : QStringList{row.code, row.name, row.weight.number, row.weight.unit});
        }
        break;
    case Format::FieldBook:
        csv.row({unitColumn.isEmpty() ? QStringLiteral("plot_name") : unitColumn, "trait", "value"});
        for (const Row &row : std::as_const(rows))
            csv.row({row.name, trait, row.weight.number});
        break;
    case Format::Breedbase:
        csv.row({"observationunit_name", trait});
        for (const Row &row : std::as_const(rows))
            csv.row({row.name, row.weight.number});
        break;
    }
    result.bytes = csv.bytes(format == Format::Spreadsheet);
    return result;
}

QByteArray plotsToWeigh(const TrialPlots &plots, const RegisterTable &table)
{
    const TrialLayout &layout = plots.layout();
    CsvText csv;
    csv.row(QStringList{QStringLiteral("plot_code")} + layout.columns());
    const QList<bool> weighed = plots.weighed(table);
    for (int plot = 0; plot < plots.plotCount(); ++plot) {
        if (weighed[plot])
            continue;
        QStringList fields{plots.code(plot)};
        for (int c = 0; c < layout.columns().size(); ++c)
            fields << layout.cell(plot, c);
        csv.row(fields);
    }
    return csv.bytes(true);
}

} // namespace WeightExport
