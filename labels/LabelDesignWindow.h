#pragma once

#include "DesignEditor.h"
#include "Form.h"
#include "StockCatalogue.h"

#include <QFileDialog>
#include <QImage>

class LabelCanvas;
class LabelTable;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace mirant {

// The label design window: a stock picked from the catalogue, text items and
// the symbol placed on a drawing of its label, the job's first labels as the
// engine prints them, designs saved and opened. A view of DesignEditor.
class LabelDesignWindow : public Form
{
    Q_OBJECT

public:
    // The job's rows (null or empty: sample rows) are read, never changed. A new
    // design starts on `stock`'s default design, or the first stock listed when
    // the catalogue lacks it.
    LabelDesignWindow(LabelTable *jobRows, StockCatalogue catalogue, const QString &stock = {},
                      QWidget *parent = nullptr);

    DesignEditor &editor() { return m_editor; }
    // The first labels as the preview shows them, at previewDotsPerMm.
    const QImage &previewImage() const { return m_preview; }
    static constexpr double previewDotsPerMm = 8;
    // A dialog for design files, as this window opens and saves them.
    static QFileDialog *designFileDialog(const QString &name, QFileDialog::AcceptMode mode, QWidget *parent);

    QLineEdit *stockSearch;
    QListWidget *stockList;
    QLabel *stockInfo;
    QComboBox *fieldChoice;
    QLineEdit *wordsEdit;
    QPushButton *addTextButton;
    QComboBox *symbologyChoice;
    QPushButton *addSymbolButton;
    QPushButton *removeButton;
    QDoubleSpinBox *itemWidth;
    QDoubleSpinBox *itemHeight;
    LabelCanvas *labelDrawing;
    QLabel *symbolMark;
    QLabel *labelPreview;
    QPushButton *openButton;
    QPushButton *saveButton;
    QPushButton *closeButton;
    QFileDialog *openDialog;
    QFileDialog *saveDialog;

private:
    void listStocks();
    void stockChosen();
    void addText();
    void addSymbol();
    void sizeChanged();
    void openDesign();
    void saveDesign();
    // After every change: the sizes, the symbol's mark, the drawing and the preview.
    void refresh();

    StockCatalogue m_catalogue;
    DesignEditor m_editor;
    LabelTable *m_jobRows;
    QImage m_preview;
};

} // namespace mirant
