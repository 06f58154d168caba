/*
 * Builds a modal choice: a wrapped prompt above a list of entries, with OK and Cancel under it.
 * Double-clicking an entry accepts, as OK does, and chosen() reads the list's current row. OK is
 * enabled only while some row is current.
 */
#include "DatabaseChoiceDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DatabaseChoiceDialog::DatabaseChoiceDialog(const QString &objectName, const QString &title, const QString &prompt,
                                           const QStringList &entries, int current, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    auto *label = new QLabel(prompt, this);
    label->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Choices"));
    m_list->addItems(entries);
    // An out-of-range current falls back to row 0; with no entries the row stays -1.
    m_list->setCurrentRow(current >= 0 && current < entries.size() ? current : 0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *column = new QVBoxLayout(this);
    column->addWidget(label);
    column->addWidget(m_list, 1);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Follows the current row, so with an empty list the only way out is Cancel.
    const auto enable = [this, buttons] { buttons->button(QDialogButtonBox::Ok)->setEnabled(chosen() >= 0); };
    connect(m_list, &QListWidget::currentRowChanged, this, enable);
    // Run once for the starting row, since no row change has been signalled yet.
    enable();
    resize(420, 320);
}

int DatabaseChoiceDialog::chosen() const
{
    return m_list->currentRow();
}
