#pragma once

#include "WeightCheck.h"

#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;

// The trait's range and how far from the trial's median a weight may lie before
// the weighing asks about it. An empty limit is no limit.
class WeightChecksDialog : public QDialog
{
    Q_OBJECT

public:
    WeightChecksDialog(const QString &trait, const WeightCheck::Settings &settings, QWidget *parent = nullptr);

    // What the fields hold; a limit that does not read as a number is none.
    WeightCheck::Settings settings() const;

private:
    WeightCheck::Settings m_settings;
    QLineEdit *m_minimum = nullptr;
    QLineEdit *m_maximum = nullptr;
    QDoubleSpinBox *m_deviations = nullptr;
};
