/*
 * Reads BrAPI observation units into the rows of a trial layout. plotsOf() keeps the units whose
 * observation level is plot, layoutOf() turns each plot into one row of fixed columns, and
 * layoutCsv() writes that layout as CSV text. A field that is missing or of another type becomes
 * an empty cell rather than an error.
 */
#include "BrapiPlots.h"

namespace {

// Numbers become text with up to 17 significant digits, so 12 reads as "12" just as the string
// would. Any value that is neither a number nor a string gives an empty string.
QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
}

// The position's coordinate whose type is the one asked for (GRID_ROW, GRID_COL).
QString coordinate(const QJsonObject &position, const QString &type)
{
    // The X axis is checked before Y; when neither axis has the asked type, the cell stays empty.
    if (text(position, "positionCoordinateXType") == type)
        return text(position, "positionCoordinateX");
    if (text(position, "positionCoordinateYType") == type)
        return text(position, "positionCoordinateY");
    return {};
}

// The code of the unit's level of that name among its relationships (rep, block).
QString levelCode(const QJsonObject &position, const QStringList &names)
{
    // Level names are lowercased before the lookup, so callers pass lower-case names. The first
    // matching relationship wins.
    for (const QJsonValue v : position.value(QStringLiteral("observationLevelRelationships")).toArray()) {
        const QJsonObject level = v.toObject();
        if (names.contains(text(level, "levelName").toLower()))
            return text(level, "levelCode");
    }
    return {};
}

} // namespace

namespace BrapiPlots {

bool isPlot(const QJsonObject &unit)
{
    const QJsonObject level =
        unit.value(QStringLiteral("observationUnitPosition")).toObject().value(QStringLiteral("observationLevel")).toObject();
    // The comparison ignores case, so "Plot" and "PLOT" count as plot level.
    return text(level, "levelName").compare(QStringLiteral("plot"), Qt::CaseInsensitive) == 0;
}

QList<QJsonObject> plotsOf(const QJsonArray &units)
{
    QList<QJsonObject> plots;
    for (const QJsonValue v : units) {
        const QJsonObject unit = v.toObject();
        if (isPlot(unit))
            plots.append(unit);
    }
    return plots;
}

TrialLayout layoutOf(const QList<QJsonObject> &plots)
{
    TrialLayout layout;
    layout.setColumns({QStringLiteral("plot_name"), QStringLiteral("accession_name"), QStringLiteral("plot_number"),
                       QStringLiteral("block_number"), QStringLiteral("is_a_control"), QStringLiteral("rep_number"),
                       QStringLiteral("row_number"), QStringLiteral("col_number"), QStringLiteral("seedlot_name"),
                       QStringLiteral("trial_name"), QStringLiteral("location_name")});
    // Room is reserved for one row per plot and one cell per column in each row.
    layout.reserve(plots.size(), plots.size() * layout.columns().size());
    // sourceRow is incremented before use, so the first plot is row 2, where it would sit under a
    // header line in a file.
    int sourceRow = 1;
    for (const QJsonObject &unit : plots) {
        const QJsonObject position = unit.value(QStringLiteral("observationUnitPosition")).toObject();
        const QJsonObject level = position.value(QStringLiteral("observationLevel")).toObject();
        // is_a_control is "1" only when entryType is CHECK, in any case, and empty otherwise.
        const QString control = text(position, "entryType").compare(QStringLiteral("CHECK"), Qt::CaseInsensitive) == 0
                                    ? QStringLiteral("1") : QString();
        layout.beginRow(++sourceRow);
        // The cells are listed in the same order as the columns set above, so changing one list
        // means changing the other.
        for (const QString &cell : {text(unit, "observationUnitName"), text(unit, "germplasmName"), text(level, "levelCode"),
                                    levelCode(position, {QStringLiteral("block")}), control,
                                    levelCode(position, {QStringLiteral("rep"), QStringLiteral("replicate")}),
                                    coordinate(position, QStringLiteral("GRID_ROW")),
                                    coordinate(position, QStringLiteral("GRID_COL")), text(unit, "seedLotName"),
                                    text(unit, "studyName"), text(unit, "locationName")})
            layout.addCell(cell.toUtf8());
        layout.endRow();
    }
    return layout;
}

} // namespace BrapiPlots

namespace BrapiPlots {

QByteArray layoutCsv(const QList<QJsonObject> &plots)
{
    const TrialLayout layout = layoutOf(plots);
    const auto field = [](QString text) {
        // A field is quoted only when it holds a comma, a quote or a line break; otherwise it is
        // written as it stands.
        if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
            return text;
        // Inner quotes are doubled, so a"b is written as "a""b".
        text.replace(u'"', QStringLiteral("\"\""));
        return u'"' + text + u'"';
    };
    QString csv;
    QStringList fields;
    for (const QString &column : layout.columns())
        fields << field(column);
    csv += fields.join(u',') + QStringLiteral("\r\n");
    for (int r = 0; r < layout.rowCount(); ++r) {
        fields.clear();
        for (int c = 0; c < layout.columns().size(); ++c)
            fields << field(layout.cell(r, c));
        csv += fields.join(u',') + QStringLiteral("\r\n");
    }
    return csv.toUtf8();
}

} // namespace BrapiPlots
