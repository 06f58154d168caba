#pragma once

#include "WeightCheck.h"

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The trait's range and how far from the trial's median a weight may lie before
// the weighing asks about it. An empty limit is no limit.
class WeightChecksDialog : public QDialog
{
    Q_OBJECT

public:
    WeightChecksDialog(const QString &trait, const WeightCheck::Settings &settings, QWidget *parent = nullptr);

    // What the fields hold; throws AppError for a limit that is not a number
    // or a minimum over the maximum (OK is greyed while they are).
    WeightCheck::Settings settings() const;

private:
    void showProblem();

    WeightCheck::Settings m_settings;
    QLineEdit *m_minimum = nullptr;
    QLineEdit *m_maximum = nullptr;
    QDoubleSpinBox *m_deviations = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_ok = nullptr;
};
