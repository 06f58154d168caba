#pragma once

#include "ColumnMapping.h"
#include "TrialLayout.h"

#include <QHash>
#include <QList>
#include <QString>

class RegisterTable;

// The plots of a trial layout that the weighing is checked against, each known
// by its code as its label prints it (location-trial-plot).
class TrialPlots
{
public:
    // Maps the columns of a layout read from fileName; throws AppError for a
    // mapping that points at nothing or two plots with the same code.
    TrialPlots(const QString &fileName, TrialLayout layout, const ColumnMapping &mapping);

    const QString &fileName() const { return m_fileName; }
    const ColumnMapping &mapping() const { return m_mapping; }
    const TrialLayout &layout() const { return m_layout; }
    int plotCount() const { return m_layout.rowCount(); }

    // The layout's row of a code as the plot-code field gives it (capitals, code
    // page), or -1 when the layout has no such plot.
    int find(const QString &code) const;
    QString code(int plot) const { return m_codes[plot]; }
    // The name the database knows the plot by: the unit column's value, else its code.
    QString unitName(int plot) const;
    // The unit column's name, empty when none is mapped.
    QString unitColumn() const { return m_mapping.column(LayoutRole::Unit); }

    // Whether each plot has a register in the table, by layout row.
    QList<bool> weighed(const RegisterTable &table) const;

private:
    // What a scan of the plot's label types into the field.
    static QString scanned(const QString &code) { return code.toUpper(); }

    QString m_fileName;
    ColumnMapping m_mapping;
    TrialLayout m_layout;
    QStringList m_codes;
    QHash<QString, int> m_rows;
    int m_unitColumn = -1;
};
