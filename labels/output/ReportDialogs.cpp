#include "ReportDialogs.h"

#include "ErrorBox.h"
#include "LabelRenderer.h"
#include "PageChoice.h"
#include "PrinterOffsets.h"
#include "PrinterSettingsStore.h"
#include "ReportPreview.h"
#include "ThermalPreview.h"
#include "WindowDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The output dialog: where the pages go and how many.
class OutputDialog final : public QDialog
{
public:
    // `last`: the delivery of the program's last job, whose destination, printer
    // and resolution the dialog offers again.
    OutputDialog(const ReportSettings &settings, const LabelCount &labels, const std::optional<Delivery> &last,
                 const ReportDialogs::TestLabelSender &sendTestLabel, QWidget *parent)
        : QDialog(parent)
        , m_labels(labels)
        , m_pageCount(labels.pages())
    {
        setWindowTitle(settings.TitleSetup);
        setObjectName(QStringLiteral("OutputDialog"));

        auto *destinationBox = new QGroupBox(QStringLiteral("Destination"));
        m_preview = new QRadioButton(QStringLiteral("&Preview"));
        m_printer = new QRadioButton(QStringLiteral("P&rinter"));
        m_labelPrinter = new QRadioButton(QStringLiteral("&Label printer (ZPL)"));
        m_file = new QRadioButton(QStringLiteral("&File"));
        m_preview->setObjectName(QStringLiteral("destPreview"));
        m_printer->setObjectName(QStringLiteral("destPrinter"));
        m_labelPrinter->setObjectName(QStringLiteral("destLabelPrinter"));
        m_labelPrinter->setToolTip(QStringLiteral("ZPL straight to the printer chosen below, as a raw job"));
        m_file->setObjectName(QStringLiteral("destFile"));
        m_fileName = new QLineEdit;
        m_fileName->setObjectName(QStringLiteral("fileName"));
        auto *browse = new QPushButton(QStringLiteral("..."));
        browse->setFixedWidth(30);
        auto *fileRow = new QHBoxLayout;
        fileRow->addWidget(m_file);
        fileRow->addWidget(m_fileName, 1);
        fileRow->addWidget(browse);
        m_fileFormat = new QComboBox;
        m_fileFormat->setObjectName(QStringLiteral("fileFormat"));
        m_fileFormat->addItems({QStringLiteral("PDF"), QStringLiteral("Label printer (ZPL)")});
        m_dpi = new QComboBox;
        m_dpi->setObjectName(QStringLiteral("printerDpi"));
        for (const int dpi : {203, 300, 600})
            m_dpi->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
        auto *formatRow = new QHBoxLayout;
        formatRow->addSpacing(20);
        formatRow->addWidget(new QLabel(QStringLiteral("Format:")));
        formatRow->addWidget(m_fileFormat, 1);
        // For ZPL, to the label printer or into a file.
        auto *dpiRow = new QHBoxLayout;
        dpiRow->addWidget(new QLabel(QStringLiteral("Label printer's resolution:")));
        dpiRow->addWidget(m_dpi);
        dpiRow->addStretch();
        auto *destinationLayout = new QVBoxLayout(destinationBox);
        destinationLayout->addWidget(m_preview);
        destinationLayout->addWidget(m_printer);
        destinationLayout->addWidget(m_labelPrinter);
        destinationLayout->addLayout(fileRow);
        destinationLayout->addLayout(formatRow);
        destinationLayout->addLayout(dpiRow);
        switch (settings.DefaultDest) {
        case ReportSettings::Destination::Preview:
            m_preview->setChecked(true);
            break;
        case ReportSettings::Destination::Printer:
            m_printer->setChecked(true);
            break;
        case ReportSettings::Destination::File:
            m_file->setChecked(true);
            break;
        }

        auto *printerBox = new QGroupBox(QStringLiteral("Printer"));
        m_printerName = new QComboBox;
        m_printerName->setObjectName(QStringLiteral("printerName"));
        m_printerName->addItems(QPrinterInfo::availablePrinterNames());
        const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
        if (!defaultPrinter.isEmpty())
            m_printerName->setCurrentText(defaultPrinter);
        auto *setup = new QPushButton(QStringLiteral("&Setup..."));
        setup->setObjectName(QStringLiteral("printerSetup"));
        m_printerSetup = setup;
        // What this printer prints off from where it should, set once and kept for it.
        m_offsetX = new QDoubleSpinBox;
        m_offsetY = new QDoubleSpinBox;
        m_offsetX->setObjectName(QStringLiteral("printerOffsetX"));
        m_offsetY->setObjectName(QStringLiteral("printerOffsetY"));
        for (QDoubleSpinBox *box : {m_offsetX, m_offsetY}) {
            box->setRange(-PrinterOffsets::limit, PrinterOffsets::limit);
            box->setDecimals(1);
            box->setSingleStep(0.5);
            box->setSuffix(QStringLiteral(" mm"));
        }
        m_offsetX->setToolTip(QStringLiteral("Moves what this printer prints to the right (negative: to the left)"));
        m_offsetY->setToolTip(QStringLiteral("Moves what this printer prints down (negative: up)"));
        auto *offsetRow = new QHBoxLayout;
        offsetRow->addWidget(new QLabel(QStringLiteral("x")));
        offsetRow->addWidget(m_offsetX);
        offsetRow->addWidget(new QLabel(QStringLiteral("y")));
        offsetRow->addWidget(m_offsetY);
        offsetRow->addStretch();
        // A label printer's own settings, kept for it; "Printer's own" sends none.
        m_darkness = new QSpinBox;
        m_darkness->setObjectName(QStringLiteral("printerDarkness"));
        m_speed = new QSpinBox;
        m_speed->setObjectName(QStringLiteral("printerSpeed"));
        m_darkness->setRange(ZplPrinterSettings::lightest - 1, ZplPrinterSettings::darkest);
        m_speed->setRange(ZplPrinterSettings::slowest - 1, ZplPrinterSettings::fastest);
        m_speed->setSuffix(QStringLiteral(" in/s"));
        for (QSpinBox *box : {m_darkness, m_speed})
            box->setSpecialValueText(QStringLiteral("Printer's own"));
        m_media = new QComboBox;
        m_media->setObjectName(QStringLiteral("printerMedia"));
        m_media->addItem(QStringLiteral("Printer's own"));
        m_media->addItem(QStringLiteral("Gap"), int(ZplPrinterSettings::Media::Gap));
        m_media->addItem(QStringLiteral("Black mark"), int(ZplPrinterSettings::Media::BlackMark));
        m_media->addItem(QStringLiteral("Continuous"), int(ZplPrinterSettings::Media::Continuous));
        auto *thermalRow = new QHBoxLayout;
        thermalRow->addWidget(new QLabel(QStringLiteral("Darkness")));
        thermalRow->addWidget(m_darkness);
        thermalRow->addWidget(new QLabel(QStringLiteral("Speed")));
        thermalRow->addWidget(m_speed);
        thermalRow->addWidget(new QLabel(QStringLiteral("Media")));
        thermalRow->addWidget(m_media);
        thermalRow->addStretch();
        // Sends the job's first label, framed, and no more: the stock, offset and
        // settings seen before a roll is spent.
        m_testLabelButton = new QPushButton(QStringLiteral("&Test label"));
        m_testLabelButton->setObjectName(QStringLiteral("testLabel"));
        thermalRow->addWidget(m_testLabelButton);
        m_thermalPreviewButton = new QPushButton(QStringLiteral("Pre&view labels"));
        m_thermalPreviewButton->setObjectName(QStringLiteral("thermalPreview"));
        m_thermalPreviewButton->setToolTip(QStringLiteral("The labels as this printer makes them, at its dots"));
        thermalRow->addWidget(m_thermalPreviewButton);
        if (last) {
            (last->kind == Delivery::Kind::Preview         ? m_preview
             : last->kind == Delivery::Kind::Printer      ? m_printer
             : last->kind == Delivery::Kind::LabelPrinter ? m_labelPrinter
                                                          : m_file)
                ->setChecked(true);
            m_fileFormat->setCurrentIndex(last->kind == Delivery::Kind::ZplFile ? 1 : 0);
            m_dpi->setCurrentIndex(std::max(0, m_dpi->findData(last->dpi)));
            if (m_printerName->findText(last->printerName) >= 0)
                m_printerName->setCurrentText(last->printerName);
        }
        m_copies = new QSpinBox;
        m_copies->setObjectName(QStringLiteral("copies"));
        m_copies->setRange(1, 999);
        m_copies->setValue(std::max(1, settings.Copies));
        m_collate = new QCheckBox(QStringLiteral("C&ollate"));
        m_collate->setObjectName(QStringLiteral("collate"));
        m_duplex = new QComboBox;
        m_duplex->setObjectName(QStringLiteral("duplex"));
        m_duplex->addItems({QStringLiteral("None"), QStringLiteral("Long side"),
                            QStringLiteral("Short side")});
        auto *printerRow = new QHBoxLayout;
        printerRow->addWidget(m_printerName, 1);
        printerRow->addWidget(setup);
        // The stock the report is laid out for, to match the roll in the printer.
        auto *stockSize = new QLabel(labels.labelSize.isEmpty()
                                         ? QStringLiteral("none")
                                         : QStringLiteral("%1 x %2 mm")
                                               .arg(QLocale().toString(labels.labelSize.width(), 'g', 4),
                                                    QLocale().toString(labels.labelSize.height(), 'g', 4)));
        stockSize->setObjectName(QStringLiteral("stockSize"));
        auto *printerLayout = new QFormLayout(printerBox);
        printerLayout->addRow(QStringLiteral("Name:"), printerRow);
        printerLayout->addRow(QStringLiteral("Label size:"), stockSize);
        printerLayout->addRow(QStringLiteral("Offset:"), offsetRow);
        printerLayout->addRow(QStringLiteral("Label printer:"), thermalRow);
        printerLayout->addRow(QStringLiteral("Copies:"), m_copies);
        printerLayout->addRow(QString(), m_collate);
        printerLayout->addRow(QStringLiteral("Duplex:"), m_duplex);

        auto *rangeBox = new QGroupBox(QStringLiteral("Page range"));
        m_allPages = new QRadioButton;
        m_somePages = new QRadioButton(QStringLiteral("Pa&ges"));
        m_allPages->setObjectName(QStringLiteral("allPages"));
        m_somePages->setObjectName(QStringLiteral("somePages"));
        m_firstPage = new QSpinBox;
        m_lastPage = new QSpinBox;
        m_firstPage->setObjectName(QStringLiteral("firstPage"));
        m_lastPage->setObjectName(QStringLiteral("lastPage"));
        setPageCount(m_pageCount);
        const bool toEnd = settings.LastPage >= m_pageCount
                           || settings.LastPage == ReportSettings::ToLastPage;
        m_firstPage->setValue(std::max(1, settings.FirstPage));
        m_lastPage->setValue(toEnd ? m_pageCount : std::max(1, settings.LastPage));
        const bool all = settings.FirstPage <= 1 && toEnd;
        (all ? m_allPages : m_somePages)->setChecked(true);
        auto *rangeRow = new QHBoxLayout;
        rangeRow->addWidget(m_allPages);
        rangeRow->addWidget(m_somePages);
        rangeRow->addWidget(m_firstPage);
        rangeRow->addWidget(new QLabel(QStringLiteral("to")));
        rangeRow->addWidget(m_lastPage);
        // A sheet used in part before: its first places stay empty.
        m_startLabel = new QSpinBox;
        m_startLabel->setObjectName(QStringLiteral("startLabel"));
        m_startLabel->setRange(1, std::max(1, labels.perPage));
        auto *startRow = new QWidget;
        auto *startLayout = new QHBoxLayout(startRow);
        startLayout->setContentsMargins(QMargins());
        startLayout->addWidget(new QLabel(QStringLiteral("Start at label")));
        startLayout->addWidget(m_startLabel);
        startLayout->addWidget(new QLabel(QStringLiteral("of %1 on the first sheet").arg(labels.perPage)));
        startLayout->addStretch();
        startRow->setVisible(labels.perPage > 1); // a page of one label is never used in part
        auto *rangeLayout = new QVBoxLayout(rangeBox);
        rangeLayout->addLayout(rangeRow);
        rangeLayout->addWidget(startRow);

        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(destinationBox);
        layout->addWidget(printerBox);
        layout->addWidget(rangeBox);
        layout->addWidget(buttons);

        const auto update = [this] {
            const bool toPrinter = m_printer->isChecked() || m_labelPrinter->isChecked();
            m_fileName->setEnabled(m_file->isChecked());
            m_fileFormat->setEnabled(m_file->isChecked());
            m_dpi->setEnabled(m_labelPrinter->isChecked() || (m_file->isChecked() && isZpl()));
            m_offsetX->setEnabled(toPrinter);
            m_offsetY->setEnabled(toPrinter);
            for (QWidget *setting : std::initializer_list<QWidget *>{m_darkness, m_speed, m_media, m_testLabelButton,
                                                                                 m_thermalPreviewButton})
                setting->setEnabled(m_labelPrinter->isChecked());
            // A label printer makes copies itself, one label after the other.
            m_collate->setEnabled(!m_labelPrinter->isChecked());
            m_duplex->setEnabled(!m_labelPrinter->isChecked());
            // A raw job never meets the driver its setup would set.
            m_printerSetup->setEnabled(!m_labelPrinter->isChecked());
            m_firstPage->setEnabled(m_somePages->isChecked());
            m_lastPage->setEnabled(m_somePages->isChecked());
        };
        for (QRadioButton *b : {m_preview, m_printer, m_labelPrinter, m_file, m_allPages, m_somePages})
            connect(b, &QRadioButton::toggled, this, update);
        connect(m_fileFormat, &QComboBox::currentIndexChanged, this, update);
        update();
        const auto showOffset = [this] {
            const QPointF offset = m_offsets.of(m_printerName->currentText());
            m_offsetX->setValue(offset.x());
            m_offsetY->setValue(offset.y());
            showPrinterSettings(m_printerSettings.of(m_printerName->currentText()));
            // A head prints at its own dots: a job at another resolution comes out scaled.
            if (const auto dpi = m_printerSettings.resolution(m_printerName->currentText()))
                m_dpi->setCurrentIndex(std::max(0, m_dpi->findData(*dpi)));
        };
        connect(m_printerName, &QComboBox::currentTextChanged, this, showOffset);
        showOffset();
        connect(m_startLabel, &QSpinBox::valueChanged, this,
                [this](int start) { setPageCount(m_labels.pages(start)); });
        connect(browse, &QPushButton::clicked, this, [this] {
            const QString suffix = isZpl() ? QStringLiteral("zpl") : QStringLiteral("pdf");
            QFileDialog dialog(this, QStringLiteral("Save as"), m_fileName->text(),
                               QStringLiteral("%1 (*.%2)").arg(m_fileFormat->currentText(), suffix));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(suffix);
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
                m_fileName->setText(dialog.selectedFiles().constFirst());
                m_file->setChecked(true);
            }
        });
        connect(setup, &QPushButton::clicked, this, [this] { printerSetup(); });
        const auto finish = [this] {
            if (m_file->isChecked() && m_fileName->text().trimmed().isEmpty()) {
                m_fileName->setFocus();
                return; // a file needs a name
            }
            accept();
        };
        connect(buttons, &QDialogButtonBox::accepted, this, finish);
        // The dialog stays: the stock, offset and settings are tried until they fit.
        connect(m_testLabelButton, &QPushButton::clicked, this, [this, sendTestLabel] {
            Delivery test = options();
            test.testLabel = true;
            guarded([&] { sendTestLabel(test); });
        });
        connect(m_thermalPreviewButton, &QPushButton::clicked, this, [this, finish] {
            m_thermalPreview = true;
            finish();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    Delivery options() const
    {
        Delivery o;
        o.kind = m_file->isChecked()           ? (isZpl() ? Delivery::Kind::ZplFile : Delivery::Kind::PdfFile)
                 : m_labelPrinter->isChecked() ? Delivery::Kind::LabelPrinter
                 : m_printer->isChecked()      ? Delivery::Kind::Printer
                                               : Delivery::Kind::Preview;
        o.fileName = m_fileName->text().trimmed();
        o.dpi = m_dpi->currentData().toInt();
        o.printerName = m_printerName->currentText();
        o.printerOffset = printerOffset();
        o.printerSettings = printerSettings();
        o.thermalPreview = m_thermalPreview && o.kind == Delivery::Kind::LabelPrinter;
        o.copies = m_copies->value();
        o.collate = m_collate->isChecked();
        o.duplex = Delivery::Duplex(m_duplex->currentIndex());
        o.firstPlace = m_startLabel->value();
        if (m_somePages->isChecked()) {
            o.firstPage = m_firstPage->value();
            o.lastPage = std::max(m_firstPage->value(), m_lastPage->value());
        }
        // The page set and Reverse of the printer setup on this dialog's range, or
        // the setup's own page list while the range still shows it.
        if (o.toPrinter() && !m_setupChoice.everyPageInOrder()) {
            PageChoice choice = m_setupChoice;
            if (!m_somePages->isChecked())
                choice.ranges.clear();
            else if (choice.ranges.isEmpty() || choice.ranges.firstPage() != o.firstPage
                     || choice.ranges.lastPage() != o.lastPage) {
                choice.ranges.clear();
                choice.ranges.addRange(o.firstPage, o.lastPage);
            }
            o.pages = choice.pages(m_pageCount);
        }
        return o;
    }

private:
    bool isZpl() const { return m_fileFormat->currentIndex() == 1; }
    QPointF printerOffset() const { return QPointF(m_offsetX->value(), m_offsetY->value()); }

    ZplPrinterSettings printerSettings() const
    {
        ZplPrinterSettings settings;
        if (m_darkness->value() >= ZplPrinterSettings::lightest)
            settings.darkness = m_darkness->value();
        if (m_speed->value() >= ZplPrinterSettings::slowest)
            settings.speed = m_speed->value();
        if (m_media->currentIndex() > 0)
            settings.media = ZplPrinterSettings::Media(m_media->currentData().toInt());
        return settings;
    }

    void showPrinterSettings(const ZplPrinterSettings &settings)
    {
        m_darkness->setValue(settings.darkness.value_or(m_darkness->minimum()));
        m_speed->setValue(settings.speed.value_or(m_speed->minimum()));
        m_media->setCurrentIndex(settings.media ? std::max(0, m_media->findData(int(*settings.media))) : 0);
    }

    // Any page of the report, however many it has.
    void setPageCount(int pageCount)
    {
        m_pageCount = pageCount;
        // A roll's pages are its labels: counted as such.
        m_allPages->setText(m_labels.perPage == 1 ? QStringLiteral("&All labels (%1)").arg(pageCount)
                                                  : QStringLiteral("&All pages (%1)").arg(pageCount));
        for (QSpinBox *box : {m_firstPage, m_lastPage})
            box->setRange(1, std::max(1, pageCount));
    }

    void printerSetup()
    {
        QPrinter printer;
        if (!m_printerName->currentText().isEmpty())
            printer.setPrinterName(m_printerName->currentText());
        printer.setCopyCount(m_copies->value());
        printer.setCollateCopies(m_collate->isChecked());
        printer.setFromTo(1, m_pageCount);
        QPrintDialog dialog(&printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_printerName->setCurrentText(printer.printerName());
        m_setupChoice = PageChoice::of(printer, true);
        if (!m_setupChoice.ranges.isEmpty()) {
            m_somePages->setChecked(true);
            m_firstPage->setValue(m_setupChoice.ranges.firstPage());
            m_lastPage->setValue(m_setupChoice.ranges.lastPage());
        }
        m_copies->setValue(printer.copyCount());
        m_collate->setChecked(printer.collateCopies());
        m_duplex->setCurrentIndex(printer.duplex() == QPrinter::DuplexLongSide    ? 1
                                  : printer.duplex() == QPrinter::DuplexShortSide ? 2
                                                                                   : 0);
        m_printer->setChecked(true);
    }

    QRadioButton *m_preview, *m_printer, *m_labelPrinter, *m_file, *m_allPages, *m_somePages;
    QLineEdit *m_fileName;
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

// Not modal: the job window stays as it is while pages are made.
class StatusWindow final : public QDialog
{
public:
    StatusWindow(const QString &caption, QWidget *parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("StatusWindow"));
        setWindowTitle(caption);
        m_line = new QLabel;
        m_line->setObjectName(QStringLiteral("statusLine"));
        // Wide enough for the window manager to show the whole caption.
        m_line->setMinimumWidth(360);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_line);
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        connect(cancel, &QPushButton::clicked, this, [this] { cancelled = true; });
    }

    void closeEvent(QCloseEvent *) override { cancelled = true; }

    QLabel *m_line;
    bool cancelled = false;
};

class QtReportDialogs final : public ReportDialogs
{
public:
    std::optional<Delivery> outputOptions(const ReportSettings &settings, const LabelCount &labels,
                                          const TestLabelSender &sendTestLabel) override
    {
        OutputDialog dialog(settings, labels, m_last, sendTestLabel, activeParent());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        m_last = dialog.options();
        return m_last;
    }

    void statusBegin(const ReportSettings &settings) override
    {
        delete m_status;
        // A child of the window that started the run: the window manager keeps it
        // above that window, and a modal starter does not block its Cancel.
        m_status = new StatusWindow(settings.TitleStatus, activeParent());
        m_status->show();
        m_status->raise();
        m_status->activateWindow();
    }

    bool statusLine(const QString &line) override
    {
        if (!m_status)
            return true;
        m_status->m_line->setText(line);
        // Keeps Cancel working while pages are made on this thread.
        QApplication::processEvents();
        return m_status && !m_status->cancelled;
    }

    void statusEnd() override
    {
        delete m_status;
        m_status = nullptr;
    }

    void preview(const LabelRenderer &pages, const ReportSettings &settings,
                 const std::function<void(const Delivery &)> &deliver, const QString &stopped) override
    {
        ReportPreview dialog(pages, settings, stopped.isEmpty() ? deliver : ReportPreview::Deliver(), activeParent(), stopped);
        dialog.exec();
    }

    void thermalPreview(const ZplWriter &labels, int pageCount, const ReportSettings &settings) override
    {
        ThermalPreview dialog(labels, pageCount, settings.TitlePreview, activeParent());
        dialog.exec();
    }

private:
    QPointer<StatusWindow> m_status;
    std::optional<Delivery> m_last; // a label printer's resolution must not fall back to 203 dpi
};

ReportDialogs *&installed()
{
    static ReportDialogs *dialogs = nullptr;
    return dialogs;
}

} // namespace

void ReportDialogs::delivered(const QString &message)
{
    Dialogs::current().information(message);
}

ReportDialogs &ReportDialogs::real()
{
    static QtReportDialogs real;
    return real;
}

ReportDialogs &ReportDialogs::current()
{
    return installed() ? *installed() : real();
}

void ReportDialogs::install(ReportDialogs *dialogs)
{
    installed() = dialogs;
}
