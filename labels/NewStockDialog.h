#pragma once

#include "Form.h"
#include "StockDefinition.h"

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class StockCatalogue;

namespace mirant {

// "New stock..." of the design window: a roll or a sheet of labels defined in
// numbers, drawn as it is typed, refused while it does not fit, and saved where
// glabels 3 keeps its user's templates, so glabels lists it too. A view of
// StockDefinition, which holds the rules and writes the file.
class NewStockDialog : public Form
{
    Q_OBJECT

public:
    NewStockDialog(const StockCatalogue &catalogue, QWidget *parent = nullptr);

    // The dialog shown; the stock it saved, or none when cancelled.
    static std::optional<LabelStock> define(const StockCatalogue &catalogue, QWidget *parent);

    StockDefinition definition() const;
    // The stock saved by Save, once it was.
    const std::optional<LabelStock> &saved() const { return m_saved; }

    QLineEdit *nameEdit;
    QComboBox *kindChoice;
    QDoubleSpinBox *widthBox;
    QDoubleSpinBox *heightBox;
    QDoubleSpinBox *cornerBox;
    QDoubleSpinBox *gapBox;
    QComboBox *paperChoice;
    QSpinBox *columnsBox;
    QSpinBox *rowsBox;
    QDoubleSpinBox *leftBox;
    QDoubleSpinBox *topBox;
    QDoubleSpinBox *pitchAcrossBox;
    QDoubleSpinBox *pitchDownBox;
    QLabel *stockPreview;
    QLabel *stockProblem;
    QPushButton *saveButton;
    QPushButton *cancelButton;

private:
    // After every change: the sheet's fields shown or not, the drawing, the problem.
    void refresh();
    void save();

    const StockCatalogue &m_catalogue;
    std::optional<LabelStock> m_saved;
};

} // namespace mirant
