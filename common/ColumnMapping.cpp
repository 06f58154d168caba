/*
 * Turns a trial layout's column names into a choice of column for each role and checks that choice
 * against a layout. A static table pairs each role with its command-line name, its dialog title
 * and the column names it is guessed from. guessed, parsed and the dialog build ColumnMapping
 * values, and over stacks them. MappedLayout then resolves the columns to indexes once and reads
 * cells through them. repeatedCodesError formats what repeatedCodes finds.
 */
#include "ColumnMapping.h"

#include "CodePage.h"
#include "LayoutError.h"
#include "PlotCode.h"

namespace {

// One row of the role table: the name used in ROLE=COLUMN text, the dialog's label and the column
// names tried when guessing.
struct RoleNames
{
    const char16_t *name;
    const char16_t *title;
    // Column names as breeding databases and field-book apps write them, the likeliest first.
    std::vector<const char16_t *> known;
};

// The table's rows follow the order of LayoutRole, because index(role) is the enum's value. It is
// built once, on the first call.
const std::array<RoleNames, layoutRoleCount> &roles()
{
    static const std::array<RoleNames, layoutRoleCount> table = {{
        {u"location", u"Location", {u"location_name", u"location", u"locationName", u"local", u"site"}},
        {u"trial", u"Trial", {u"trial_name", u"trial", u"study_name", u"studyName", u"ensaio", u"experiment"}},
        {u"plot", u"Plot", {u"plot_number", u"plot", u"plotNumber", u"plot_no", u"parcela", u"plot_name"}},
        {u"treatment", u"Treatment", {u"treatment", u"treatment_name", u"tratamento"}},
        {u"replication", u"Replication", {u"rep_number", u"rep", u"replication", u"replicate", u"repeticao"}},
        {u"year", u"Year", {u"year", u"ano"}},
        {u"unit", u"Plot name in uploads",
         {u"plot_name", u"observationunit_name", u"observationUnitName", u"plotName", u"plot_id"}},
    }};
    return table;
}

// Returns the first column matching name case-insensitively, or -1, so "Plot_Number" matches
// "plot_number".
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

// Every role ends up given: either the file's own spelling of the first known name found, or empty
// when none matches. A file whose only plot column is plot_name maps both plot and unit to it.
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
        mapping.setColumn(LayoutRole(i), found);
    }
    return mapping;
}

ColumnMapping ColumnMapping::parsed(QStringView text)
{
    ColumnMapping mapping;
    // Empty pairs are skipped, so "plot=p,,year=y" and a trailing comma are accepted. A role named
    // twice keeps its last column.
    for (QStringView pair : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0)
            throw AppError(QStringLiteral("\"%1\" gives no column: write ROLE=COLUMN").arg(pair));
        // Role names match exactly after trimming: "Plot" is refused.
        const QStringView name = pair.first(equals).trimmed();
        const auto role = roleNamed(name);
        if (!role) {
            QStringList names;
            for (int i = 0; i < layoutRoleCount; ++i)
                names << roleName(LayoutRole(i));
            throw AppError(QStringLiteral("\"%1\" is no column role; the roles are %2")
                               .arg(name, names.join(QStringLiteral(", "))));
        }
        // The column may be empty: "treatment=" gives the treatment no column on purpose, which
        // differs from leaving it out.
        mapping.setColumn(*role, pair.sliced(equals + 1).trimmed().toString());
    }
    return mapping;
}

QString ColumnMapping::text() const
{
    QStringList pairs;
    for (int i = 0; i < layoutRoleCount; ++i) {
        // Roles not given are left out, while roles given none appear as "role=", so parsed reads
        // the text back to the same mapping.
        if (isGiven(LayoutRole(i)))
            pairs << roleName(LayoutRole(i)) + u'=' + column(LayoutRole(i));
    }
    return pairs.join(u',');
}

ColumnMapping ColumnMapping::over(const ColumnMapping &base) const
{
    // A role given here, even as empty, replaces base's. A role not given keeps base's column or
    // absence.
    ColumnMapping result = base;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i])
            result.m_columns[i] = m_columns[i];
    }
    return result;
}

MappedLayout::MappedLayout(const TrialLayout &layout, const ColumnMapping &mapping, const QString &fileName)
    : m_layout(layout)
{
    for (int i = 0; i < layoutRoleCount; ++i) {
        const auto role = LayoutRole(i);
        const QString column = mapping.column(role);
        // An empty column means the role is unmapped and becomes -1. The layout's lookup is
        // expected to give a negative index for a name it lacks.
        m_indexes[std::size_t(i)] = column.isEmpty() ? -1 : layout.columnIndex(column);
        if (!column.isEmpty() && m_indexes[std::size_t(i)] < 0) {
            throw LayoutError::of(fileName, QStringLiteral("has no column \"%1\" (given for the %2); its columns are: %3")
                                                .arg(column, ColumnMapping::roleName(role), columnList(layout.columns())));
        }
    }
    // Only the plot is required. Other roles may stay at -1, and their values read as empty.
    if (!hasColumn(LayoutRole::Plot)) {
        throw LayoutError::of(fileName, QStringLiteral("has no column given for the plot; its columns are: %1")
                                            .arg(columnList(layout.columns())));
    }
}

QString MappedLayout::code(int row) const
{
    // Each view can point into its own scratch buffer, so the three buffers must be distinct and
    // live until PlotCode::of has read them.
    QByteArray location, trial, plot;
    return CodePage::decode(PlotCode::of(codePageValue(row, LayoutRole::Location, location),
                                         codePageValue(row, LayoutRole::Trial, trial),
                                         codePageValue(row, LayoutRole::Plot, plot)));
}

QString codeText(QByteArrayView code)
{
    return CodePage::decode(code);
}

AppError repeatedCodesError(const QString &fileName, const std::vector<RepeatedCode> &repeated)
{
    // At most 20 codes are listed. With 23 repeated codes the message shows 20 and ends with "and
    // 3 more".
    constexpr std::size_t shown = 20;
    QStringList items;
    for (std::size_t i = 0; i < std::min(repeated.size(), shown); ++i) {
        QStringList rows;
        for (const int row : repeated[i].second)
            rows << QString::number(row);
        items << QStringLiteral("%1 (rows %2)").arg(repeated[i].first, rows.join(QStringLiteral(", ")));
    }
    if (repeated.size() > shown)
        items << QStringLiteral("and %1 more").arg(repeated.size() - shown);
    return LayoutError::of(fileName, QStringLiteral("holds these plot codes more than once: %1; nothing was loaded")
                                         .arg(items.join(QStringLiteral(", "))));
}
