/*
 * Stands in for a report run's windows while it lives: outputOptions takes scripted deliveries in
 * order, statusLine can press Cancel at a chosen line, and preview either only records the pages
 * or shows the real window for a callback to inspect. Every caption, status line, page count and
 * message passed in is kept for the test to check.
 */
#include "ScriptedReportDialogs.h"

#include "LabelRenderer.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

ScriptedReportDialogs::ScriptedReportDialogs()
{
    ReportDialogs::install(this);
}

ScriptedReportDialogs::~ScriptedReportDialogs()
{
    ReportDialogs::install(nullptr);
}

Delivery ScriptedReportDialogs::pdfFile(const QString &path)
{
    Delivery o;
    o.kind = Delivery::Kind::PdfFile;
    o.fileName = path;
    return o;
}

Delivery ScriptedReportDialogs::toPreview()
{
    return Delivery();
}

std::optional<Delivery> ScriptedReportDialogs::outputOptions(const ReportSettings &settings, const LabelCount &,
                                                             const TestLabelSender &sendTestLabel)
{
    outputCaptions.append(settings.TitleSetup);
    // A test label is sent from the open dialog; the next answer closes it.
    while (!outputAnswers.isEmpty() && outputAnswers.constFirst() && outputAnswers.constFirst()->testLabel)
        sendTestLabel(*outputAnswers.takeFirst());
    return outputAnswers.isEmpty() ? std::nullopt : outputAnswers.takeFirst();
}

void ScriptedReportDialogs::statusBegin(const ReportSettings &settings)
{
    statusCaptions.append(settings.TitleStatus);
}

bool ScriptedReportDialogs::statusLine(const QString &line)
{
    statusLines.append(line);
    if (onStatusLine)
        onStatusLine(line);
    return cancelStatusAtLine <= 0 || statusLines.size() < cancelStatusAtLine;
}

void ScriptedReportDialogs::statusEnd()
{
}

void ScriptedReportDialogs::preview(const LabelRenderer &pages, const ReportSettings &settings,
                                    const std::function<void(const Delivery &)> &deliver, const QString &stopped)
{
    previewCaptions.append(settings.TitlePreview);
    previewPageCounts.append(pages.pageCount());
    previewStops.append(stopped);
    if (onRealPreview) {
        // Looked at once it is up, then closed: the real window's exec() returns.
        QTimer::singleShot(0, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                onRealPreview(*dialog);
                dialog->reject();
            }
        });
        ReportDialogs::real().preview(pages, settings, deliver, stopped);
    }
    // Runs after the real window closed too, when both callbacks are set.
    if (onPreview)
        onPreview(pages);
}

void ScriptedReportDialogs::thermalPreview(const ZplWriter &labels, int pageCount, const ReportSettings &settings)
{
    previewCaptions.append(settings.TitlePreview);
    previewPageCounts.append(pageCount);
    thermalPreviewFirstPage = labels.preview(1);
}
