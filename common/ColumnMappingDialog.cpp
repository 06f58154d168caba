/*
 * Builds a dialog with one combo box per requested role, each offering "(none)" and the file's
 * columns, preselected from a proposed mapping. Each item carries its column name as data, and
 * "(none)" carries an empty string. mapping() reads those data back, so every shown role is given:
 * either a column or none on purpose.
 */
#include "ColumnMappingDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

ColumnMappingDialog::ColumnMappingDialog(const QStringList &columns, const ColumnMapping &proposed,
                                         const std::vector<LayoutRole> &roles, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ColumnMappingDialog"));
    setWindowTitle(QStringLiteral("Columns of the trial layout"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Which column of the file holds each field?"), this));
    auto *form = new QFormLayout;
    layout->addLayout(form);
    for (const LayoutRole role : roles) {
        auto *box = new QComboBox(this);
        box->setObjectName(ColumnMapping::roleName(role) + QStringLiteral("Column"));
        // The empty data of "(none)" becomes the "given none" column in mapping().
        box->addItem(QStringLiteral("(none)"), QString());
        for (const QString &column : columns)
            box->addItem(column, column);
        // A proposed column missing from the file, or spelled with a different case, is not found
        // and falls back to "(none)".
        const int chosen = box->findData(proposed.column(role));
        box->setCurrentIndex(chosen < 0 ? 0 : chosen);
        form->addRow(ColumnMapping::roleTitle(role) + u':', box);
        m_boxes[role] = box;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

ColumnMapping ColumnMappingDialog::mapping() const
{
    ColumnMapping mapping;
    for (const auto &[role, box] : m_boxes)
        mapping.setColumn(role, box->currentData().toString());
    return mapping;
}
