#pragma once

#include "Delivery.h"
#include "PageChoice.h"
#include "PrinterOffsets.h"
#include "PrinterSettingsStore.h"
#include "ReportDialogs.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The output dialog: where the pages go and how many.
class OutputDialog final : public QDialog
{
public:
    // `last`: the delivery of the program's last job, whose destination, printer
    // and resolution the dialog offers again.
    OutputDialog(const ReportSettings &settings, const LabelCount &labels, const std::optional<Delivery> &last,
                 const ReportDialogs::TestLabelSender &sendTestLabel, QWidget *parent);

    Delivery options() const;

private:
    // The controls, box by box.
    QGroupBox *makeDestinationBox(const ReportSettings &settings);
    QGroupBox *makePrinterBox(const ReportSettings &settings, const LabelCount &labels);
    QHBoxLayout *makeOffsetRow();
    // A label printer's own settings, its test label and its preview.
    QHBoxLayout *makeThermalRow();
    QGroupBox *makeRangeBox(const ReportSettings &settings, const LabelCount &labels);
    void offerAgain(const Delivery &last);
    void connectControls(QDialogButtonBox *buttons, const ReportDialogs::TestLabelSender &sendTestLabel);

    // Only what the destination uses can be changed.
    void enableForDestination();
    // The offset, settings and resolution kept for the printer chosen.
    void showPrinterChoices();
    void browseFile();
    void finish();

    bool isZpl() const;
    QPointF printerOffset() const;
    ZplPrinterSettings printerSettings() const;
    void showPrinterSettings(const ZplPrinterSettings &settings);
    // Any page of the report, however many it has.
    void setPageCount(int pageCount);
    void printerSetup();

    QRadioButton *m_preview, *m_printer, *m_labelPrinter, *m_file, *m_allPages, *m_somePages;
    QLineEdit *m_fileName;
    QPushButton *m_browse;
    QComboBox *m_printerName, *m_duplex, *m_fileFormat, *m_dpi;
    QSpinBox *m_copies, *m_firstPage, *m_lastPage, *m_startLabel, *m_darkness, *m_speed;
    QComboBox *m_media;
    QDoubleSpinBox *m_offsetX, *m_offsetY;
    QCheckBox *m_collate;
    QPushButton *m_printerSetup, *m_testLabelButton, *m_thermalPreviewButton;
    bool m_thermalPreview = false;
    LabelCount m_labels;
    int m_pageCount;
    PageChoice m_setupChoice;
    PrinterOffsets m_offsets;
    PrinterSettingsStore m_printerSettings;
};
