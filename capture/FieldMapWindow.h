// The field map: the trial as it lies in the field, weighed plots coloured.
#pragma once

#include "FieldMapModel.h"

#include <QWidget>

class FieldMapView;
class QFileDialog;
class QLabel;
class QListWidget;
class QPushButton;
class Registers;
class TrialPlots;

namespace tarvel {

// Shown beside the main window and never given the keyboard: the plot-code
// field keeps every scanned key while the map follows the registers.
class FieldMapWindow : public QWidget
{
    Q_OBJECT

public:
    // A saved map gives each cell this many pixels, fewer for a map larger than maxSavedPixels.
    static constexpr int savedCellPixels = 32;
    static constexpr int maxSavedPixels = 4096;

    // traitUnit names the legend's unit when the registers carry none.
    FieldMapWindow(const TrialPlots &plots, const Registers &registers, const QString &traitUnit, QWidget *mainWindow);

    FieldMapModel &model() { return m_model; }
    // Opens beside the main window on its screen, on the side with room for it; when
    // neither side has room, the main window steps aside rather than be covered.
    void showBeside(QWidget *mainWindow);
    void SaveMap1Click();
    // As PNG, or as PDF for a name ending in ".pdf"; throws AppError.
    void save(const QString &path) const;
    // The size a saved PNG has.
    QSize savedSize() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int nextPlotPixels = 24;
    static constexpr int minimumPixels = 11;

    void showModel();
    void showPlot(int plot);
    void fitNextPlot();

    FieldMapModel m_model;
    QString m_trial;
    QString m_traitUnit;
    FieldMapView *Map = nullptr;
    QLabel *NextPlot = nullptr;
    QLabel *LastPlot = nullptr;
    QLabel *Legend = nullptr;
    QLabel *ServerLegend = nullptr;
    QLabel *PlotInfo = nullptr;
    QListWidget *Unplaced = nullptr;
    QPushButton *SaveMap1 = nullptr;
    QFileDialog *SaveMapDialog = nullptr;
};

} // namespace tarvel
