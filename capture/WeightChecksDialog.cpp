/*
 * Edits one trait's weight-check settings: two optional limits typed as text and a spin box of
 * median absolute deviations. Each edit of a limit runs showProblem, which calls settings() and
 * shows the AppError message it throws, greying OK until the fields are valid. settings() starts
 * from the copy taken at construction and replaces only the three edited values, so every other
 * member passes through unchanged. It still throws if called while a field holds bad text.
 */
#include "WeightChecksDialog.h"

#include "AppError.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Uses up to ten significant digits in 'g' form, so a stored limit reads back without trailing
// zeros (12.50 shows as "12.5"), and no limit shows as an empty field.
QString limitText(const std::optional<double> &limit)
{
    return limit ? QString::number(*limit, 'g', 10) : QString();
}

// A decimal comma reads as a point: the limits are typed on any keyboard.
// Empty is no limit; anything else must be a number, or the limit would vanish unseen.
std::optional<double> limitOf(const QLineEdit *field, const QString &name)
{
    // Trimming makes a field of spaces alone count as no limit.
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        throw AppError(QStringLiteral("The %1 \"%2\" is not a number: type a number, or leave it empty for none.")
                           .arg(name, text));
    return value;
}

} // namespace

WeightChecksDialog::WeightChecksDialog(const QString &trait, const WeightCheck::Settings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("WeightChecksDialog"));
    setWindowTitle(QStringLiteral("Weight checks"));
    // With no unit in the settings, the row labels say "in the trait's unit" instead.
    const QString unit = settings.unit.isEmpty() ? QStringLiteral("in the trait's unit") : settings.unit;
    m_minimum = new QLineEdit(limitText(settings.minimum), this);
    m_minimum->setObjectName(QStringLiteral("minimum"));
    m_maximum = new QLineEdit(limitText(settings.maximum), this);
    m_maximum->setObjectName(QStringLiteral("maximum"));
    m_deviations = new QDoubleSpinBox(this);
    m_deviations->setObjectName(QStringLiteral("deviations"));
    // Allows 1 to 100 in steps of one decimal; a stored value outside the range is clamped by the
    // spin box when set.
    m_deviations->setRange(1, 100);
    m_deviations->setDecimals(1);
    m_deviations->setValue(settings.deviations);

    auto *form = new QFormLayout(this);
    // The register shown is WeightCheck::unchecked + 1; for example, an unchecked of 5 prints 6.
    auto *about = new QLabel(QStringLiteral("For the trait %1. A weight outside the range, or from the %2st register of "
                                            "the trial on farther from the trial's median than this many median "
                                            "absolute deviations, is asked about before it is recorded. "
                                            "Leave a limit empty for none.")
                                 .arg(trait)
                                 .arg(WeightCheck::unchecked + 1),
                             this);
    about->setWordWrap(true);
    form->addRow(about);
    form->addRow(QStringLiteral("Minimum (%1):").arg(unit), m_minimum);
    form->addRow(QStringLiteral("Maximum (%1):").arg(unit), m_maximum);
    form->addRow(QStringLiteral("Median absolute deviations:"), m_deviations);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00020"));
    form->addRow(m_problem);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // Only the limit fields are watched, since the spin box cannot hold an invalid value.
    connect(m_minimum, &QLineEdit::textChanged, this, &WeightChecksDialog::showProblem);
    connect(m_maximum, &QLineEdit::textChanged, this, &WeightChecksDialog::showProblem);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // Runs once at opening, so stored limits that are already inverted show their problem and
    // disable OK before any edit.
    showProblem();
}

WeightCheck::Settings WeightChecksDialog::settings() const
{
    // Equal limits pass the check below, letting only that one weight through; only a minimum
    // strictly over the maximum throws.
    WeightCheck::Settings settings = m_settings;
    settings.minimum = limitOf(m_minimum, QStringLiteral("minimum"));
    settings.maximum = limitOf(m_maximum, QStringLiteral("maximum"));
    if (settings.minimum && settings.maximum && *settings.minimum > *settings.maximum)
        throw AppError(QStringLiteral("The minimum, %1, is over the maximum, %2: no weight would pass.")
                           .arg(limitText(settings.minimum), limitText(settings.maximum)));
    settings.deviations = m_deviations->value();
    return settings;
}

void WeightChecksDialog::showProblem()
{
    // An empty problem means every field is valid: the label is hidden and OK is enabled.
    QString problem;
    try {
        settings();
    } catch (const AppError &error) {
        problem = error.message();
    }
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    m_ok->setEnabled(problem.isEmpty());
}
