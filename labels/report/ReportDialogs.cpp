/*
 * Provides the Qt windows a report run shows and the switch that lets another ReportDialogs answer
 * in their place. OutputDialog gathers destination, printer and page range into OutputOptions,
 * merging any page choice made in the system print dialog. StatusWindow is a non-modal window
 * whose Cancel and close only set a flag. QtReportDialogs drives both, polling that flag from
 * statusLine while it pumps events, and current() hands out the installed instance or else one
 * static QtReportDialogs.
 */
#include "ReportDialogs.h"

#include "Dialogs.h"
#include "LabelRenderer.h"
#include "PageChoice.h"
#include "ReportPreview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
    // Builds the destination, printer and page-range groups and presets each from the settings;
    // the object names set here let each control be found by name.
    OutputDialog(const ReportSettings &settings, int pageCount, QWidget *parent)
        : QDialog(parent)
        , m_pageCount(pageCount)
    {
        setWindowTitle(settings.TitleSetup);
        setObjectName(QStringLiteral("OutputDialog"));

        auto *destinationBox = new QGroupBox(QStringLiteral("Destination"));
        m_preview = new QRadioButton(QStringLiteral("&Preview"));
        m_printer = new QRadioButton(QStringLiteral("P&rinter"));
        m_file = new QRadioButton(QStringLiteral("&File"));
        m_preview->setObjectName(QStringLiteral("destPreview"));
        m_printer->setObjectName(QStringLiteral("destPrinter"));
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
        // Each entry carries its dpi as item data, which options() reads back with currentData().
        for (const int dpi : {203, 300, 600})
            m_dpi->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
        auto *formatRow = new QHBoxLayout;
        formatRow->addSpacing(20);
        formatRow->addWidget(new QLabel(QStringLiteral("Format:")));
        formatRow->addWidget(m_fileFormat, 1);
        formatRow->addWidget(m_dpi);
        auto *destinationLayout = new QVBoxLayout(destinationBox);
        destinationLayout->addWidget(m_preview);
        destinationLayout->addWidget(m_printer);
        destinationLayout->addLayout(fileRow);
        destinationLayout->addLayout(formatRow);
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
        m_copies = new QSpinBox;
        m_copies->setObjectName(QStringLiteral("copies"));
        m_copies->setRange(1, 999);
        // The spin box starts at 1, so a zero or negative saved count shows as 1.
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
        auto *printerLayout = new QFormLayout(printerBox);
        printerLayout->addRow(QStringLiteral("Name:"), printerRow);
        printerLayout->addRow(QStringLiteral("Copies:"), m_copies);
        printerLayout->addRow(QString(), m_collate);
        printerLayout->addRow(QStringLiteral("Duplex:"), m_duplex);

        auto *rangeBox = new QGroupBox(QStringLiteral("Page range"));
        m_allPages = new QRadioButton(QStringLiteral("&All pages (%1)").arg(pageCount));
        m_somePages = new QRadioButton(QStringLiteral("Pa&ges"));
        m_allPages->setObjectName(QStringLiteral("allPages"));
        m_somePages->setObjectName(QStringLiteral("somePages"));
        m_firstPage = new QSpinBox;
        m_lastPage = new QSpinBox;
        m_firstPage->setObjectName(QStringLiteral("firstPage"));
        m_lastPage->setObjectName(QStringLiteral("lastPage"));
        // Any page of the report, however many it has.
        for (QSpinBox *box : {m_firstPage, m_lastPage})
            box->setRange(1, std::max(1, pageCount));
        // The range reaches the end when the saved last page is at or past the report's end or is
        // the ToLastPage marker. With 10 pages, a saved 1..10 checks All pages; 3..10 checks
        // Pages, 3 to 10.
        const bool toEnd = settings.LastPage >= pageCount
                           || settings.LastPage == ReportSettings::ToLastPage;
        // setValue clamps to the 1..pageCount range set above, so a saved page 15 of a 10-page
        // report shows as 10.
        m_firstPage->setValue(std::max(1, settings.FirstPage));
        m_lastPage->setValue(toEnd ? pageCount : std::max(1, settings.LastPage));
        const bool all = settings.FirstPage <= 1 && toEnd;
        (all ? m_allPages : m_somePages)->setChecked(true);
        auto *rangeRow = new QHBoxLayout(rangeBox);
        rangeRow->addWidget(m_allPages);
        rangeRow->addWidget(m_somePages);
        rangeRow->addWidget(m_firstPage);
        rangeRow->addWidget(new QLabel(QStringLiteral("to")));
        rangeRow->addWidget(m_lastPage);

        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(destinationBox);
        layout->addWidget(printerBox);
        layout->addWidget(rangeBox);
        layout->addWidget(buttons);

        // Keeps the controls consistent: the file name and format only for File, the dpi only for
        // a ZPL file, the page boxes only for Pages. It runs on every radio toggle and format
        // change, and once at construction for the initial state.
        const auto update = [this] {
            m_fileName->setEnabled(m_file->isChecked());
            m_fileFormat->setEnabled(m_file->isChecked());
            m_dpi->setEnabled(m_file->isChecked() && isZpl());
            m_firstPage->setEnabled(m_somePages->isChecked());
            m_lastPage->setEnabled(m_somePages->isChecked());
        };
        for (QRadioButton *b : {m_preview, m_printer, m_file, m_allPages, m_somePages})
            connect(b, &QRadioButton::toggled, this, update);
        connect(m_fileFormat, &QComboBox::currentIndexChanged, this, update);
        update();
        connect(browse, &QPushButton::clicked, this, [this] {
            // The file filter and default suffix follow the chosen format; choosing a file also
            // switches the destination to File.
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
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            // OK stays open with focus on the name while File has no name, so an accepted dialog
            // never returns a File destination with an empty name.
            if (m_file->isChecked() && m_fileName->text().trimmed().isEmpty()) {
                m_fileName->setFocus();
                return; // a file needs a name
            }
            accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    // Reads the controls into OutputOptions; with All pages checked the range keeps OutputOptions'
    // defaults, page 1 to the largest int.
    OutputOptions options() const
    {
        OutputOptions o;
        o.destination = m_file->isChecked()      ? ReportSettings::Destination::File
                        : m_printer->isChecked() ? ReportSettings::Destination::Printer
                                                 : ReportSettings::Destination::Preview;
        o.fileName = m_fileName->text().trimmed();
        o.fileFormat = isZpl() ? OutputOptions::FileFormat::Zpl : OutputOptions::FileFormat::Pdf;
        o.dpi = m_dpi->currentData().toInt();
        o.printerName = m_printerName->currentText();
        o.copies = m_copies->value();
        o.collate = m_collate->isChecked();
        o.duplex = OutputOptions::Duplex(m_duplex->currentIndex());
        if (m_somePages->isChecked()) {
            o.firstPage = m_firstPage->value();
            // A last page before the first is raised to it: 7 to 3 gives 7..7.
            o.lastPage = std::max(m_firstPage->value(), m_lastPage->value());
        }
        // The page set and Reverse of the printer setup on this dialog's range, or
        // the setup's own page list while the range still shows it.
        if (o.destination == ReportSettings::Destination::Printer && !m_setupChoice.everyPageInOrder()) {
            PageChoice choice = m_setupChoice;
            // All pages drops the setup's ranges; a range box that no longer matches the setup's
            // first and last page replaces them with first..last, keeping the setup's other
            // choices.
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
    // Index 1 is the "Label printer (ZPL)" item added in the constructor; 0 is PDF.
    bool isZpl() const { return m_fileFormat->currentIndex() == 1; }

    // Opens the system print dialog seeded with this dialog's printer, copies, collation and the
    // whole report as its range. Cancelling leaves everything unchanged; accepting copies the
    // printer name, page choice, copies, collation and duplex back and selects the Printer
    // destination.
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
        // Only a setup that chose ranges moves this dialog to Pages, showing their first and last
        // page.
        if (!m_setupChoice.ranges.isEmpty()) {
            m_somePages->setChecked(true);
            m_firstPage->setValue(m_setupChoice.ranges.firstPage());
            m_lastPage->setValue(m_setupChoice.ranges.lastPage());
        }
        m_copies->setValue(printer.copyCount());
        m_collate->setChecked(printer.collateCopies());
        // The indices match the duplex items' order, which options() also relies on when it casts
        // the index to OutputOptions::Duplex; any other duplex mode shows as None.
        m_duplex->setCurrentIndex(printer.duplex() == QPrinter::DuplexLongSide    ? 1
                                  : printer.duplex() == QPrinter::DuplexShortSide ? 2
                                                                                   : 0);
        m_printer->setChecked(true);
    }

    QRadioButton *m_preview, *m_printer, *m_file, *m_allPages, *m_somePages;
    QLineEdit *m_fileName;
    QComboBox *m_printerName, *m_duplex, *m_fileFormat, *m_dpi;
    QSpinBox *m_copies, *m_firstPage, *m_lastPage;
    QCheckBox *m_collate;
    int m_pageCount;
    // The page choice from the last accepted printer setup; options() applies it only for the
    // Printer destination and only when it is not every page in order.
    PageChoice m_setupChoice;
};

// Not modal: the job window stays as it is while pages are made.
class StatusWindow final : public QDialog
{
public:
    // Shows one status line and a Cancel button; cancelling only sets a flag, which statusLine
    // reads after each line.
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

    // Closing the window counts as Cancel.
    void closeEvent(QCloseEvent *) override { cancelled = true; }

    QLabel *m_line;
    bool cancelled = false;
};

class QtReportDialogs final : public ReportDialogs
{
public:
    // Runs the output dialog modally; nullopt when it is cancelled.
    std::optional<OutputOptions> outputOptions(const ReportSettings &settings,
                                               int pageCount) override
    {
        OutputDialog dialog(settings, pageCount, activeParent());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.options();
    }

    void statusBegin(const ReportSettings &settings) override
    {
        // Drops any status window an earlier run left behind; the QPointer is null when there is
        // none, and deleting null does nothing.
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
        // With no status window the run just goes on.
        if (!m_status)
            return true;
        m_status->m_line->setText(line);
        // Keeps Cancel working while pages are made on this thread.
        QApplication::processEvents();
        // The pointer is checked again because the QPointer turns null if processing events
        // destroyed the window, which then stops the run like Cancel.
        return m_status && !m_status->cancelled;
    }

    void statusEnd() override
    {
        // Deleting also removes the window; with the pointer null, later status lines return true
        // without showing anything.
        delete m_status;
        m_status = nullptr;
    }

    void preview(const LabelRenderer &pages, const ReportSettings &settings) override
    {
        // exec() blocks until the preview is closed.
        ReportPreview dialog(pages, settings, activeParent());
        dialog.exec();
    }

private:
    // A QPointer, so it turns null if the window is destroyed elsewhere, for example with its
    // parent.
    QPointer<StatusWindow> m_status;
};

// One function-local pointer, returned by reference so install() can set it and current() read it;
// null means the Qt windows.
ReportDialogs *&installed()
{
    static ReportDialogs *dialogs = nullptr;
    return dialogs;
}

} // namespace

// Goes through Dialogs::current(), so a replaced Dialogs receives the message even when these
// windows are the real ones.
void ReportDialogs::fileWritten(const QString &message)
{
    Dialogs::current().information(message);
}

ReportDialogs &ReportDialogs::current()
{
    // Built on first use and kept for the program's life; an installed instance takes its place
    // without destroying it.
    static QtReportDialogs real;
    return installed() ? *installed() : real;
}

void ReportDialogs::install(ReportDialogs *dialogs)
{
    // The pointer is only stored, not owned, so it must stay alive while installed or be reset
    // with nullptr.
    installed() = dialogs;
}
