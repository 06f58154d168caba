#pragma once

#include "AppError.h"
#include "FieldWalk.h"
#include "TrialLayout.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

// What a layout's columns can stand for: the label's six fields, and the code:
// the plot's unique name (plot_name, or a field book's unique identifier), which
// the label's barcode carries whole and the weighing program matches scans against.
enum class LayoutRole { Location, Trial, Plot, Treatment, Replication, Year, Code };
inline constexpr int layoutRoleCount = 7;
inline constexpr std::array<LayoutRole, 6> labelRoles = {LayoutRole::Location, LayoutRole::Trial,
                                                         LayoutRole::Plot, LayoutRole::Treatment,
                                                         LayoutRole::Replication, LayoutRole::Year};

// Which column of a layout each role takes. A role is given a column, given
// none on purpose (empty), or not given at all (left to another mapping). The
// walk through the field, when given, travels with it: both are the trial's.
class ColumnMapping
{
public:
    // As --columns spells them: "location", "trial", "plot", "treatment", "replication", "year", "code".
    static QString roleName(LayoutRole role);
    static std::optional<LayoutRole> roleNamed(QStringView name);
    // As the mapping dialog shows them.
    static QString roleTitle(LayoutRole role);

    // The columns known from breeding databases and field-book apps, found by name.
    static ColumnMapping guessed(const QStringList &columns);
    // "location=location_name,plot=plot_number,treatment=", and the walk as
    // "walk=serpentine,corner=bottom-left"; throws AppError for an unknown role,
    // walk or corner, or a pair without "=".
    static ColumnMapping parsed(QStringView text);
    // The same form, every given role in role order.
    QString text() const;

    bool isGiven(LayoutRole role) const { return m_columns[index(role)].has_value(); }
    // Empty for a role given none or not given.
    QString column(LayoutRole role) const { return m_columns[index(role)].value_or(QString()); }
    void setColumn(LayoutRole role, const QString &column) { m_columns[index(role)] = column; }
    // None: the layout's own order (plots as numbers where they are numbers).
    const std::optional<FieldWalk> &walk() const { return m_walk; }
    void setWalk(std::optional<FieldWalk> walk) { m_walk = walk; m_walkGiven = true; }
    // The roles and walk this mapping gives, the others taken from base.
    ColumnMapping over(const ColumnMapping &base) const;
    // Without the roles given columns not among these (names compared without case).
    ColumnMapping within(const QStringList &columns) const;
    // Without the walk: left to another mapping.
    ColumnMapping withoutWalk() const;

    bool operator==(const ColumnMapping &) const = default;

private:
    static std::size_t index(LayoutRole role) { return std::size_t(role); }
    std::array<std::optional<QString>, layoutRoleCount> m_columns;
    std::optional<FieldWalk> m_walk;
    bool m_walkGiven = false;
};

// A mapping applied to one layout: each role's column found, the code's required.
class MappedLayout
{
public:
    // Throws AppError naming the file's columns when no column is given for the
    // code or a given column is not in the layout.
    MappedLayout(const TrialLayout &layout, const ColumnMapping &mapping, const QString &fileName);

    const TrialLayout &layout() const { return m_layout; }
    int rowCount() const { return m_layout.rowCount(); }
    bool hasColumn(LayoutRole role) const { return m_indexes[std::size_t(role)] >= 0; }
    int columnOf(LayoutRole role) const { return m_indexes[std::size_t(role)]; }
    // Empty for an unmapped role.
    QString value(int row, LayoutRole role) const { return m_layout.cell(row, m_indexes[std::size_t(role)]); }
    // The same in the code page (see TrialLayout::codePageCell).
    QByteArrayView codePageValue(int row, LayoutRole role, QByteArray &scratch) const
    {
        return m_layout.codePageCell(row, m_indexes[std::size_t(role)], scratch);
    }
    // The plot's code as its label's barcode holds it: the code column's value, whole.
    QString code(int row) const { return value(row, LayoutRole::Code); }
    // The rows in the mapping's walk, or in the file's order without one.
    std::vector<int> walkOrder(const QString &fileName) const;

private:
    const TrialLayout &m_layout;
    std::array<int, layoutRoleCount> m_indexes;
    std::optional<FieldWalk> m_walk;
};

// Refuses a layout, naming the rows, when a code is one the weighing program
// would refuse or two plots share one (as a scanner types it, in capitals).
// Returns a warning, empty when none, for codes it would not record as printed.
QString checkLayoutCodes(const MappedLayout &mapped, const QString &fileName);
