#pragma once

#include "ReportDialogs.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>

class QDialog;
#include <optional>

// Answers a report run's windows from a script; installed for its lifetime.
//   ScriptedReportDialogs report;
//   report.outputAnswers = {ScriptedReportDialogs::pdfFile("/tmp/x.pdf")};
//   project->Execute();
// With no answers left the output dialog is cancelled.
class ScriptedReportDialogs final : public ReportDialogs
{
public:
    ScriptedReportDialogs();
    ~ScriptedReportDialogs() override;

    static Delivery pdfFile(const QString &path);
    static Delivery toPreview();

    // Answers with testLabel set are sent, as from the open dialog, before the
    // answer that closes it.
    std::optional<Delivery> outputOptions(const ReportSettings &settings, const LabelCount &labels,
                                          const TestLabelSender &sendTestLabel) override;
    void statusBegin(const ReportSettings &settings) override;
    bool statusLine(const QString &line) override;
    void statusEnd() override;
    void preview(const LabelRenderer &pages, const ReportSettings &settings,
                 const std::function<void(const Delivery &)> &deliver, const QString &stopped) override;
    // Keeps the first page's labels as shown.
    void thermalPreview(const ZplWriter &labels, int pageCount, const ReportSettings &settings) override;
    void delivered(const QString &message) override { writtenMessages << message; }

    // Answers in order; nullopt = Cancel.
    QList<std::optional<Delivery>> outputAnswers;
    int cancelStatusAtLine = 0;   // > 0: Cancel pressed when that status line is shown
    // Runs at each status line, while the pages are being made.
    std::function<void(const QString &)> onStatusLine;
    // Runs while the preview is "shown", e.g. to look at its pages.
    std::function<void(const LabelRenderer &)> onPreview;
    // Shows the real preview window instead, and runs this while it is open (it
    // is closed after).
    std::function<void(QDialog &)> onRealPreview;

    // What was shown.
    QStringList outputCaptions;
    QStringList statusCaptions;
    QStringList statusLines;
    QStringList previewCaptions;
    QList<int> previewPageCounts;
    QStringList previewStops; // why each preview's pages were stopped; empty when not
    QList<QImage> thermalPreviewFirstPage;
    QStringList writtenMessages;
};
