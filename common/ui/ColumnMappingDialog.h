#pragma once

#include "ColumnMapping.h"
#include "LayoutMappings.h"

#include <QDialog>

#include <map>
#include <vector>

class FieldMapView;
class QComboBox;
class QLabel;
class QScrollArea;

// Shows which column of a trial layout each role takes, for the user to confirm
// or change: where the proposal came from ("memoryNote": the trial's own memory,
// another trial's columns, the usual names), one box per role (object name
// "<role>Column", e.g. "plotColumn") listing "(none)" and the file's columns, the
// walk through the field ("walkChoice", "cornerChoice"), and, as they change, the
// codes of the first plots ("codePreview", long ones shortened in the middle, whole
// in its tooltip) beside the field's map, each plot numbered in the walk
// ("walkMap", when the layout has rows and columns), and why the layout would be refused ("mappingProblem", scrolled
// when long). However long the codes and names, it fits a 1024x768 screen.
class ColumnMappingDialog : public QDialog
{
    Q_OBJECT

public:
    ColumnMappingDialog(const TrialLayout &layout, const QString &fileName, const LayoutProposal &proposed,
                        const std::vector<LayoutRole> &roles, QWidget *parent = nullptr);

    // Every shown role given, "(none)" as empty, and the walk.
    ColumnMapping mapping() const;
    QComboBox *box(LayoutRole role) const { return m_boxes.at(role); }

private:
    void showPreview();
    void showWalk(const std::vector<int> &rows);

    const TrialLayout &m_layout;
    QString m_fileName;
    std::map<LayoutRole, QComboBox *> m_boxes;
    QComboBox *m_walk;
    QComboBox *m_corner;
    QLabel *m_codes;
    FieldMapView *m_map;
    std::vector<FieldWalk::Place> m_places;
    QLabel *m_problem;
    QScrollArea *m_problemArea;
};
