#pragma once

#include "AppError.h"
#include "TrialLayout.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// What a layout's columns can stand for: the label's six fields, and the unit
// name a database knows each plot by (plot_name, or a field book's identifier).
enum class LayoutRole { Location, Trial, Plot, Treatment, Replication, Year, Unit };
inline constexpr int layoutRoleCount = 7;
inline constexpr std::array<LayoutRole, 6> labelRoles = {LayoutRole::Location, LayoutRole::Trial,
                                                         LayoutRole::Plot, LayoutRole::Treatment,
                                                         LayoutRole::Replication, LayoutRole::Year};

// Which column of a layout each role takes. A role is given a column, given
// none on purpose (empty), or not given at all (left to another mapping).
class ColumnMapping
{
public:
    // As --columns spells them: "location", "trial", "plot", "treatment", "replication", "year", "unit".
    static QString roleName(LayoutRole role);
    static std::optional<LayoutRole> roleNamed(QStringView name);
    // As the mapping dialog shows them.
    static QString roleTitle(LayoutRole role);

    // The columns known from breeding databases and field-book apps, found by name.
    static ColumnMapping guessed(const QStringList &columns);
    // "location=location_name,plot=plot_number,treatment="; throws AppError for
    // an unknown role or a pair without "=".
    static ColumnMapping parsed(QStringView text);
    // The same form, every given role in role order.
    QString text() const;

    bool isGiven(LayoutRole role) const { return m_columns[index(role)].has_value(); }
    // Empty for a role given none or not given.
    QString column(LayoutRole role) const { return m_columns[index(role)].value_or(QString()); }
    void setColumn(LayoutRole role, const QString &column) { m_columns[index(role)] = column; }
    // The roles this mapping gives, the others taken from base.
    ColumnMapping over(const ColumnMapping &base) const;

private:
    static std::size_t index(LayoutRole role) { return std::size_t(role); }
    std::array<std::optional<QString>, layoutRoleCount> m_columns;
};

// A mapping applied to one layout: each role's column found, the plot's required.
class MappedLayout
{
public:
    // Throws AppError naming the file's columns when no column is given for the
    // plot or a given column is not in the layout.
    MappedLayout(const TrialLayout &layout, const ColumnMapping &mapping, const QString &fileName);

    const TrialLayout &layout() const { return m_layout; }
    int rowCount() const { return m_layout.rowCount(); }
    bool hasColumn(LayoutRole role) const { return m_indexes[std::size_t(role)] >= 0; }
    // Empty for an unmapped role.
    QString value(int row, LayoutRole role) const { return m_layout.cell(row, m_indexes[std::size_t(role)]); }
    // The same in the code page (see TrialLayout::codePageCell).
    QByteArrayView codePageValue(int row, LayoutRole role, QByteArray &scratch) const
    {
        return m_layout.codePageCell(row, m_indexes[std::size_t(role)], scratch);
    }
    // The plot's code as its label's barcode holds it.
    QString code(int row) const;

private:
    const TrialLayout &m_layout;
    std::array<int, layoutRoleCount> m_indexes;
};

// A plot code found on several rows of a layout, with the rows' numbers.
using RepeatedCode = std::pair<QString, std::vector<int>>;
inline QString codeText(const QString &code) { return code; }
QString codeText(QByteArrayView code); // from the code page

// "The trial layout ... holds these plot codes more than once: CODE (rows 2, 9), ...".
AppError repeatedCodesError(const QString &fileName, const std::vector<RepeatedCode> &repeated);

// The codes that more than one row of the layout gives, in order of first
// appearance, each with the numbers of its rows; codeOf(row) gives a row's code
// as the program compares codes (QString or code-page bytes).
template<typename CodeOf>
std::vector<RepeatedCode> repeatedCodes(const TrialLayout &layout, CodeOf codeOf)
{
    using Code = std::decay_t<decltype(codeOf(0))>;
    QHash<Code, int> firstRow;
    firstRow.reserve(layout.rowCount());
    QHash<Code, std::size_t> repeatedAt;
    std::vector<RepeatedCode> repeated;
    for (int row = 0; row < layout.rowCount(); ++row) {
        Code code = codeOf(row);
        // One lookup a row: 0 is a code not seen before, else its first row + 1.
        int &first = firstRow[code];
        if (first == 0) {
            first = row + 1;
            continue;
        }
        auto at = repeatedAt.find(code);
        if (at == repeatedAt.end()) {
            at = repeatedAt.insert(code, repeated.size());
            repeated.push_back({codeText(code), {layout.sourceRow(first - 1)}});
        }
        repeated[*at].second.push_back(layout.sourceRow(row));
    }
    return repeated;
}
