/*
 * A dialog that asks for a BrAPI base URL and a study id, prefilled with the values given, plus a
 * note on where the token comes from. Both getters return trimmed text. OK stays disabled until
 * both trimmed fields are non-empty, so an accepted dialog always yields two non-empty values.
 */
#include "DatabaseStudyDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mirant {

DatabaseStudyDialog::DatabaseStudyDialog(const QString &url, const QString &study, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatabaseStudyDialog"));
    setWindowTitle(QStringLiteral("Plots from the database"));
    m_url = new QLineEdit(url, this);
    m_url->setObjectName(QStringLiteral("BaseUrl"));
    m_url->setPlaceholderText(QStringLiteral("https://host/brapi/v2"));
    m_study = new QLineEdit(study, this);
    m_study->setObjectName(QStringLiteral("StudyId"));
    auto *note = new QLabel(QStringLiteral("The token is taken from BRAPI_TOKEN, else from token under [database] in "
                                           "mirant's settings."),
                            this);
    note->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("BrAPI base URL:"), m_url);
    form->addRow(QStringLiteral("Study (studyDbId):"), m_study);
    form->addRow(note);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Goes through the trimmed getters, so a field holding only spaces still keeps OK disabled.
    const auto enable = [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!this->url().isEmpty() && !this->study().isEmpty());
    };
    connect(m_url, &QLineEdit::textChanged, this, enable);
    connect(m_study, &QLineEdit::textChanged, this, enable);
    // Run once so the starting state matches the prefilled values; for example, empty saved
    // settings open with OK disabled.
    enable();
    // The width is fixed at 440 px, and the height is whatever the form layout asks for.
    resize(440, sizeHint().height());
}

QString DatabaseStudyDialog::url() const
{
    return m_url->text().trimmed();
}

QString DatabaseStudyDialog::study() const
{
    return m_study->text().trimmed();
}

} // namespace mirant
