#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The checks a weight passes before it is recorded: the trait's range, and, once
// the trial has enough registers, its distance from the trial's median. A weight
// that fails one is asked about, never refused: the bag may really be that heavy.
class WeightCheck
{
public:
    // The trial's first registers set its median: they are not compared with it.
    static constexpr int unchecked = 20;
    static constexpr double defaultDeviations = 5;

    struct Settings
    {
        std::optional<double> minimum;
        std::optional<double> maximum;
        // How many median absolute deviations (unscaled) from the median a weight may lie.
        double deviations = defaultDeviations;
        // The trait's unit: weights are compared in it, and a weight without a unit is taken in it.
        QString unit;
    };

    // A weight text as a number in the unit; none when it holds no number or its
    // unit cannot be converted. Without a unit, on either side, the number as it is.
    static std::optional<double> inUnit(const QString &weightText, const QString &unit);
    // The step of the weight's last digit in the unit ("12.34" gives 0.01).
    static double resolution(const QString &weightText, const QString &unit);
    static double median(QList<double> values);

    void setSettings(const Settings &settings) { m_settings = settings; }
    const Settings &settings() const { return m_settings; }

    // The question to ask before the plot's weight is recorded, empty when it
    // passes; trial: the weight texts of the trial's registers so far.
    QString question(const QString &plot, const QString &weightText, const QStringList &trial) const;

private:
    Settings m_settings;
};
