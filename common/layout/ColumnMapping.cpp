/*
 * Names the layout roles and builds column mappings in three ways: guessing from known column
 * names, parsing ROLE=COLUMN text, or layering one mapping over another. text turns a mapping back
 * into that form. MappedLayout resolves each role to a column index in one TrialLayout and refuses
 * a missing column, numbers too large to hold whole, or a missing code column. checkLayoutCodes
 * then runs every row's code through CodeCheck. A role holds an optional column, so "not given"
 * (nullopt) and "given none" (empty string) stay apart, and m_walkGiven keeps the same two states
 * for the walk.
 */
#include "ColumnMapping.h"

#include "LayoutError.h"
#include "WeighableCode.h"

#include <QFileInfo>
#include <numeric>

namespace {

struct RoleNames
{
    const char16_t *name;
    const char16_t *title;
    // Column names as breeding databases and field-book apps write them, the likeliest first.
    std::vector<const char16_t *> known;
};

const std::array<RoleNames, layoutRoleCount> &roles()
{
    // Entry i belongs to LayoutRole(i), so the entries must follow the enum's order; roleName,
    // roleNamed and guessed index it that way.
    static const std::array<RoleNames, layoutRoleCount> table = {{
        {u"location", u"Location", {u"location_name", u"location", u"locationName", u"local", u"site"}},
        {u"trial", u"Trial", {u"trial_name", u"trial", u"study_name", u"studyName", u"ensaio", u"experiment"}},
        {u"plot", u"Plot", {u"plot_number", u"plot", u"plotNumber", u"plot_no", u"parcela", u"plot_name"}},
        {u"treatment", u"Treatment", {u"treatment", u"treatment_name", u"tratamento"}},
        {u"replication", u"Replication", {u"rep_number", u"rep", u"replication", u"replicate", u"repeticao"}},
        {u"year", u"Year", {u"year", u"ano"}},
        {u"code", u"Code (barcode)",
         {u"plot_name", u"observationunit_name", u"observationUnitName", u"plotName", u"plot_id"}},
    }};
    return table;
}

// Whole-name match without case; the first matching column wins, and -1 means none.
int columnNamed(const QStringList &columns, QStringView name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (name.compare(columns[i], Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString columnList(const QStringList &columns)
{
    return columns.join(QStringLiteral(", "));
}

} // namespace

QString ColumnMapping::roleName(LayoutRole role)
{
    return QString::fromUtf16(roles()[index(role)].name);
}

// Compared with case, so "Plot" is no role; only the lower-case names match.
std::optional<LayoutRole> ColumnMapping::roleNamed(QStringView name)
{
    for (int i = 0; i < layoutRoleCount; ++i) {
        if (name == QStringView(roles()[std::size_t(i)].name))
            return LayoutRole(i);
    }
    return std::nullopt;
}

QString ColumnMapping::roleTitle(LayoutRole role)
{
    return QString::fromUtf16(roles()[index(role)].title);
}

// For each role, the first of its known names present wins, not the first column in the file. With
// columns "plot" and "plot_number", the plot role takes plot_number. plot_name is known for both
// plot and code, so one column can take both roles.
ColumnMapping ColumnMapping::guessed(const QStringList &columns)
{
    ColumnMapping mapping;
    for (int i = 0; i < layoutRoleCount; ++i) {
        QString found;
        for (const char16_t *known : roles()[std::size_t(i)].known) {
            if (const int at = columnNamed(columns, known); at >= 0) {
                found = columns[at];
                break;
            }
        }
        // A role with nothing found is given none (empty), not left ungiven, so over lets this
        // mapping clear a base's column.
        mapping.setColumn(LayoutRole(i), found);
    }
    return mapping;
}

// "plot=plot_number,walk=serpentine,corner=bottom-left" gives the plot role its column and a Rows
// walk, serpentine, from the bottom-left. A repeated role keeps its last value.
ColumnMapping ColumnMapping::parsed(QStringView text)
{
    ColumnMapping mapping;
    // The walk is gathered locally and set only at the end, so corner may come before or after
    // walk.
    FieldWalk walk;
    bool walkGiven = false;
    for (QStringView pair : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0)
            throw AppError(QStringLiteral("\"%1\" gives no column: write ROLE=COLUMN").arg(pair));
        const QStringView name = pair.first(equals).trimmed();
        const QStringView value = pair.sliced(equals + 1).trimmed();
        if (name == u"walk") {
            // "walk=" with no value marks the walk given as none. A later non-empty walk still
            // wins, because walkGiven then turns true and the gathered walk is set last.
            if (value.isEmpty())
                mapping.setWalk(std::nullopt);
            else
                FieldWalk::setBy(walk, value);
            walkGiven = walkGiven || !value.isEmpty();
            continue;
        }
        // A corner without a non-empty walk is still checked, but it is dropped, since the walk is
        // never set.
        if (name == u"corner") {
            walk.corner = FieldWalk::cornerNamed(value);
            continue;
        }
        const auto role = roleNamed(name);
        if (!role) {
            QStringList names;
            for (int i = 0; i < layoutRoleCount; ++i)
                names << roleName(LayoutRole(i));
            throw AppError(QStringLiteral("\"%1\" is no column role; the roles are %2, and walk and corner")
                               .arg(name, names.join(QStringLiteral(", "))));
        }
        // An empty value, as in "treatment=", gives the role none on purpose.
        mapping.setColumn(*role, value.toString());
    }
    if (walkGiven)
        mapping.setWalk(walk);
    return mapping;
}

// Roles given none print as "role=" and an explicit no-walk prints as "walk=", so parsed reads
// back the same mapping.
QString ColumnMapping::text() const
{
    QStringList pairs;
    for (int i = 0; i < layoutRoleCount; ++i) {
        if (isGiven(LayoutRole(i)))
            pairs << roleName(LayoutRole(i)) + u'=' + column(LayoutRole(i));
    }
    if (m_walk) {
        pairs << QStringLiteral("walk=") + FieldWalk::byText(*m_walk);
        // Only a Rows walk prints its corner; order ignores the corner for plot_order.
        if (m_walk->by == FieldWalk::By::Rows)
            pairs << QStringLiteral("corner=") + FieldWalk::cornerText(m_walk->corner);
    } else if (m_walkGiven) {
        pairs << QStringLiteral("walk=");
    }
    return pairs.join(u',');
}

// Every given role, even one given none, replaces base's. The walk replaces base's only when this
// mapping's walk was given, even as none.
ColumnMapping ColumnMapping::over(const ColumnMapping &base) const
{
    ColumnMapping result = base;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i])
            result.m_columns[i] = m_columns[i];
    }
    if (m_walkGiven)
        result.setWalk(m_walk);
    return result;
}

ColumnMapping ColumnMapping::within(const QStringList &columns) const
{
    ColumnMapping kept = *this;
    // A column not among these becomes not given, so over can fill it from another mapping. A role
    // given none stays as it is.
    for (auto &column : kept.m_columns) {
        if (column && !column->isEmpty() && columnNamed(columns, *column) < 0)
            column.reset();
    }
    return kept;
}

ColumnMapping ColumnMapping::withoutWalk() const
{
    ColumnMapping kept = *this;
    kept.m_walk.reset();
    kept.m_walkGiven = false;
    return kept;
}

// m_layout is a reference, so the layout must outlive this object.
MappedLayout::MappedLayout(const TrialLayout &layout, const ColumnMapping &mapping, const QString &fileName)
    : m_layout(layout)
{
    for (int i = 0; i < layoutRoleCount; ++i) {
        const auto role = LayoutRole(i);
        const QString column = mapping.column(role);
        m_indexes[std::size_t(i)] = column.isEmpty() ? -1 : layout.columnIndex(column);
        if (!column.isEmpty() && m_indexes[std::size_t(i)] < 0) {
            // Only a role given a non-empty column can fail here; a role given none gets index -1.
            throw LayoutError::of(fileName, QStringLiteral("has no column \"%1\" (given for the %2); its columns are: %3")
                                                .arg(column, ColumnMapping::roleName(role), columnList(layout.columns())));
        }
    }
    for (int i = 0; i < layoutRoleCount; ++i) {
        // Only the first 20 rows are named, and "row" becomes "rows" when more than one is at
        // fault. The first role whose column has such rows throws.
        const QList<int> rows = m_indexes[std::size_t(i)] < 0 ? QList<int>() : layout.inexactRows(m_indexes[std::size_t(i)]);
        if (rows.isEmpty())
            continue;
        QStringList named;
        for (const int row : rows.first(std::min<qsizetype>(rows.size(), 20)))
            named << QString::number(row);
        throw LayoutError::of(fileName, QStringLiteral("holds whole numbers beyond 9007199254740992 (2^53) in its column "
                                                       "\"%1\" (given for the %2) on row%3 %4: a workbook keeps such "
                                                       "numbers only approximately, so no label or plot can hold them "
                                                       "whole; store them as text")
                                            .arg(layout.columns()[m_indexes[std::size_t(i)]],
                                                 ColumnMapping::roleName(LayoutRole(i)),
                                                 rows.size() == 1 ? QString() : QStringLiteral("s"),
                                                 named.join(QStringLiteral(", "))));
    }
    // Checked after the other two passes, so a misnamed code column reports that column's name
    // rather than this error.
    if (!hasColumn(LayoutRole::Code)) {
        throw LayoutError::of(fileName, QStringLiteral("has no column given for the plot's code (its unique name, such "
                                                       "as plot_name); its columns are: %1")
                                            .arg(columnList(layout.columns())));
    }
    m_walk = mapping.walk();
}

std::vector<int> MappedLayout::walkOrder(const QString &fileName) const
{
    if (m_walk)
        return m_walk->order(m_layout, fileName);
    // Without a walk the rows keep the file's order, 0 to rowCount-1.
    std::vector<int> rows(static_cast<std::size_t>(rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

// Refused and shared codes are gathered first and thrown together, joined by "; and ". Invisible
// codes only produce a warning, which names the file without its path.
QString checkLayoutCodes(const MappedLayout &mapped, const QString &fileName)
{
    CodeCheck check;
    for (int row = 0; row < mapped.rowCount(); ++row) {
        // Rows are named by their source row in the file, as the user sees it, not by their index
        // in the layout.
        const int source = mapped.layout().sourceRow(row);
        // Every row is a plot of its own: a repeated code is two plots sharing it.
        check.add(mapped.code(row), QString::number(source), source);
    }
    QStringList problems;
    if (check.hasRefused())
        problems << QStringLiteral("codes the weighing program refuses: ") + check.refusedText(QStringLiteral("rows"));
    if (check.sharesCodes())
        problems << QStringLiteral("codes that several plots share, or that differ only in case: ")
                        + check.sharedText(QStringLiteral("rows"));
    if (!problems.isEmpty()) {
        throw LayoutError::of(fileName, QStringLiteral("gives %1 in its column \"%2\"; nothing was loaded")
                                            .arg(problems.join(QStringLiteral("; and ")),
                                                 mapped.layout().columns()[mapped.columnOf(LayoutRole::Code)]));
    }
    if (const QString invisible = check.invisibleText(QStringLiteral("rows")); !invisible.isEmpty())
        return QStringLiteral("%1 gives codes the weighing program would not record as printed: %2.")
            .arg(QFileInfo(fileName).fileName(), invisible);
    return {};
}
