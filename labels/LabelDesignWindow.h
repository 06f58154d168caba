#pragma once

#include "DesignEditor.h"
#include "Form.h"
#include "StockCatalogue.h"

#include <QFileDialog>
#include <QImage>

class LabelCanvas;
class LabelTable;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace mirant {

// The label design window: a stock picked from the catalogue, text items and
// the symbol placed on a drawing of its label and set in numbers, the job's first
// labels as the engine prints them, designs saved and opened. A view of
// DesignEditor.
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
    // Opens a design file, as "Open..." does; the window's title names it.
    void openFile(const QString &path);
    // The first labels as the preview shows them, at previewDotsPerMm.
    const QImage &previewImage() const { return m_preview; }
    static constexpr double previewDotsPerMm = 8;
    // A dialog for design files, as this window opens and saves them, in the
    // folder of the last design file opened or saved.
    static QFileDialog *designFileDialog(const QString &name, QFileDialog::AcceptMode mode, QWidget *parent);
    // The folder of a design file just opened or saved: where the next dialog starts.
    static void rememberFolder(const QString &file);

    QLineEdit *stockSearch;
    QListWidget *stockList;
    QLabel *stockInfo;
    QPushButton *newDesignButton;
    QPushButton *newStockButton;
    QComboBox *fieldChoice;
    QLineEdit *wordsEdit;
    QPushButton *addTextButton;
    QComboBox *symbologyChoice;
    QPushButton *addSymbolButton;
    QPushButton *removeButton;
    QDoubleSpinBox *itemX;
    QDoubleSpinBox *itemY;
    QDoubleSpinBox *itemWidth;
    QDoubleSpinBox *itemHeight;
    QComboBox *rotationChoice;
    QDoubleSpinBox *textSize;
    QCheckBox *boldBox;
    QComboBox *alignmentChoice;
    QCheckBox *frameBox;
    QAction *undoAction;
    QAction *redoAction;
    QAction *copyAction;
    QAction *pasteAction;
    LabelCanvas *labelDrawing;
    QComboBox *mediumChoice; // what the symbol is judged on
    QLabel *symbolMark;
    QSpinBox *previewZoom;
    QScrollArea *previewArea;
    QLabel *labelPreview;
    QPushButton *openButton;
    QPushButton *saveButton;
    QPushButton *closeButton;
    QFileDialog *openDialog;
    QFileDialog *saveDialog;

protected:
    // A design changed since it was opened or saved is closed only when the
    // user says so.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A design was saved to this file.
    void saved(const QString &path);

private:
    // The controls above, made and laid out in the client area.
    void buildControls();
    void listStocks();
    void stockChosen();
    void chooseFirstStock();
    // "New stock...": defined, saved among glabels' user templates, listed and chosen.
    void addStock();
    // The symbology the stock's default design carries, and the medium its kind
    // usually goes through.
    void offerUsualSymbol();
    void addText();
    void addSymbol();
    void boxChanged();
    void openDesign();
    void saveDesign();
    // After every change: the item's fields, the symbol's mark, the drawing and
    // the preview.
    void refresh();
    void showItemFields();
    void showPreview();

    StockCatalogue m_catalogue;
    DesignEditor m_editor;
    LabelTable *m_jobRows;
    QImage m_preview;
    QString m_file;     // the design file opened or saved last
    LabelDesign m_kept; // the design as it was opened, saved or first shown
};

} // namespace mirant
