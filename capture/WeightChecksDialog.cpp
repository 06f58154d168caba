#include "WeightChecksDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QString limitText(const std::optional<double> &limit)
{
    return limit ? QString::number(*limit, 'g', 10) : QString();
}

// A decimal comma reads as a point: the limits are typed on any keyboard.
std::optional<double> limitOf(const QLineEdit *field)
{
    bool ok = false;
    const double value = field->text().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

WeightChecksDialog::WeightChecksDialog(const QString &trait, const WeightCheck::Settings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("WeightChecksDialog"));
    setWindowTitle(QStringLiteral("Weight checks"));
    const QString unit = settings.unit.isEmpty() ? QStringLiteral("in the trait's unit") : settings.unit;
    m_minimum = new QLineEdit(limitText(settings.minimum), this);
    m_minimum->setObjectName(QStringLiteral("minimum"));
    m_maximum = new QLineEdit(limitText(settings.maximum), this);
    m_maximum->setObjectName(QStringLiteral("maximum"));
    m_deviations = new QDoubleSpinBox(this);
    m_deviations->setObjectName(QStringLiteral("deviations"));
    m_deviations->setRange(1, 100);
    m_deviations->setDecimals(1);
    m_deviations->setValue(settings.deviations);

    auto *form = new QFormLayout(this);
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
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

WeightCheck::Settings WeightChecksDialog::settings() const
{
    WeightCheck::Settings settings = m_settings;
    settings.minimum = limitOf(m_minimum);
    settings.maximum = limitOf(m_maximum);
    settings.deviations = m_deviations->value();
    return settings;
}
