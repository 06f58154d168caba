#pragma once

#include "ColumnMapping.h"

#include <QDialog>

#include <map>
#include <vector>

class QComboBox;

// Shows which column of a trial layout each role takes, for the user to confirm
// or change: one box per role (object name "<role>Column", e.g. "plotColumn")
// listing "(none)" and the file's columns.
class ColumnMappingDialog : public QDialog
{
    Q_OBJECT

public:
    ColumnMappingDialog(const QStringList &columns, const ColumnMapping &proposed,
                        const std::vector<LayoutRole> &roles, QWidget *parent = nullptr);

    // Every shown role given, "(none)" as empty.
    ColumnMapping mapping() const;
    QComboBox *box(LayoutRole role) const { return m_boxes.at(role); }

private:
    std::map<LayoutRole, QComboBox *> m_boxes;
};
