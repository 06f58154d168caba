#pragma once

#include "ColumnMapping.h"
#include "TrialLayout.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

class RegisterTable;

// The plots of a trial layout that the weighing is checked against, each known
// by its code, the layout's unique plot name that its label's barcode carries.
class TrialPlots
{
public:
    // Maps the columns of a layout read from fileName; throws AppError for a
    // mapping that points at nothing, a code the weighing refuses or two plots
    // sharing a code, by the same rule as the labels.
    TrialPlots(const QString &fileName, TrialLayout layout, const ColumnMapping &mapping);

    const QString &fileName() const { return m_fileName; }
    // Where the layout came from when the file was written from elsewhere (a study
    // of the breeding database); empty for a layout file of the user's.
    const QString &source() const { return m_source; }
    void setSource(const QString &source) { m_source = source; }
    // How the user is told the layout: its source, else its file's name.
    QString name() const;
    // Of the file as it was read, in hexadecimal; empty when it cannot be read again.
    const QString &sha256() const { return m_sha256; }
    const ColumnMapping &mapping() const { return m_mapping; }
    const TrialLayout &layout() const { return m_layout; }
    int plotCount() const { return m_layout.rowCount(); }

    // The layout's row of the plot spelled exactly as the code, or -1. Databases
    // match plot names exactly, so a plot is never found by another spelling.
    int find(const QString &code) const;
    // The row of a plot whose name differs from the code only in case (perhaps
    // another trial's bag), or -1.
    int caseTwin(const QString &code) const;
    QString code(int plot) const { return m_codes[plot]; }
    // The name of the code's column (plot_name, a field book's identifier).
    QString codeColumn() const { return m_mapping.column(LayoutRole::Code); }
    // The plots in the mapping's walk through the field (the file's order without one).
    const std::vector<int> &walk() const { return m_walk; }

    // Whether each plot has a register in the table, by layout row.
    QList<bool> weighed(const RegisterTable &table) const;

private:
    QString m_fileName;
    QString m_source;
    QString m_sha256;
    ColumnMapping m_mapping;
    TrialLayout m_layout;
    QStringList m_codes;
    QHash<QString, int> m_rows;
    QHash<QString, int> m_folded; // by the code in small letters
    std::vector<int> m_walk;
};
