#pragma once

#include "ColumnMapping.h"

#include <QDialog>

#include <map>
#include <vector>

class QComboBox;
class QLabel;

// Shows which column of a trial layout each role takes, for the user to confirm
// or change: one box per role (object name "<role>Column", e.g. "plotColumn")
// listing "(none)" and the file's columns, the walk through the field
// ("walkChoice", "cornerChoice"), and, as they change, the codes of the first
// plots ("codePreview") and why the layout would be refused ("mappingProblem").
class ColumnMappingDialog : public QDialog
{
    Q_OBJECT

public:
    ColumnMappingDialog(const TrialLayout &layout, const QString &fileName, const ColumnMapping &proposed,
                        const std::vector<LayoutRole> &roles, QWidget *parent = nullptr);

    // Every shown role given, "(none)" as empty, and the walk.
    ColumnMapping mapping() const;
    QComboBox *box(LayoutRole role) const { return m_boxes.at(role); }

private:
    void showPreview();

    const TrialLayout &m_layout;
    QString m_fileName;
    std::map<LayoutRole, QComboBox *> m_boxes;
    QComboBox *m_walk;
    QComboBox *m_corner;
    QLabel *m_codes;
    QLabel *m_problem;
};
