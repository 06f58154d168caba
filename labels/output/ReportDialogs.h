#pragma once

#include "Delivery.h"
#include "ReportModel.h"
#include "ReportSystem.h"

#include <QString>

#include <functional>
#include <optional>

class LabelRenderer;

// Every window a report run shows goes through here, so tests answer in its place
// (like Dialogs for messages). Tests install ScriptedReportDialogs
// (tests/support/ScriptedReportDialogs.h, target report_scripted): it answers the output dialog
// from a queue (choose a PDF file and its path, preview, or cancel), records the
// status lines, and closes the preview at once after recording it.
class ReportDialogs
{
public:
    virtual ~ReportDialogs() = default;

    // The output dialog captioned settings.TitleSetup, preset from the settings,
    // for a job of `labels`: where they go; nullopt when cancelled. Its Test label
    // hands `sendTestLabel` the label printer's delivery (testLabel set) and the
    // dialog stays open, to try again or print.
    using TestLabelSender = std::function<void(const Delivery &)>;
    virtual std::optional<Delivery> outputOptions(const ReportSettings &settings, const LabelCount &labels,
                                                  const TestLabelSender &sendTestLabel) = 0;

    // The status window captioned settings.TitleStatus: shown by statusBegin, one
    // line per page, gone after statusEnd. statusLine returns false once the user
    // pressed Cancel.
    virtual void statusBegin(const ReportSettings &settings) = 0;
    virtual bool statusLine(const QString &line) = 0;
    virtual void statusEnd() = 0;

    // The modal preview captioned settings.TitlePreview, printing and saving
    // through `deliver`; returns when it is closed. Pages the printability rule
    // stops (`stopped` says why) are shown marked, with no Print and no Save.
    virtual void preview(const LabelRenderer &pages, const ReportSettings &settings,
                         const std::function<void(const Delivery &)> &deliver, const QString &stopped) = 0;

    // The roll's labels as the label printer makes them, at its dots, pages
    // 1..pageCount, captioned settings.TitlePreview; returns when it is closed.
    virtual void thermalPreview(const ZplWriter &labels, int pageCount, const ReportSettings &settings) = 0;

    // Says where a job's labels went once written or sent (an information message).
    virtual void delivered(const QString &message);

    static ReportDialogs &current();
    // The real windows, whatever is installed: for a test that looks at one.
    static ReportDialogs &real();
    // nullptr goes back to the real windows.
    static void install(ReportDialogs *dialogs);
};
