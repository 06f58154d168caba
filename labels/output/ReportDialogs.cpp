#include "ReportDialogs.h"

#include "LabelRenderer.h"
#include "OutputDialog.h"
#include "ReportPreview.h"
#include "ThermalPreview.h"
#include "WindowDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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
