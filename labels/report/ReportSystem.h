#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The engine settings of a run. Default-constructed they are the built-in run
// engine's settings, used when a project names no engine component.
struct ReportSettings
{
    enum class Destination { Preview, Printer, File };

    QString TitleSetup = QStringLiteral("Output Options");   // output dialog caption
    QString TitleStatus = QStringLiteral("Report Status");   // status window caption
    QString TitlePreview = QStringLiteral("Report Preview"); // preview caption
    QString FilerStatusFormat = QStringLiteral("Generating page %p");
    QString PrinterStatusFormat = QStringLiteral("Printing page %p");
    QString PrinterTitle = QStringLiteral("Rave Report");    // print job name
    Destination DefaultDest = Destination::Preview;

    // Preview window.
    int ZoomFactor = 100;
    int ZoomStep = 10;
    int ShadowDepth = 5;
    double MarginPercent = 2.5;
    int PreviewWidth = 615, PreviewHeight = 450;

    // Printer. Unset orientation = the printer's own setting.
    std::optional<bool> PortraitOrientation;
    // LastPage 9999 is the engine's "to the last page", however many there are.
    int Copies = 1, FirstPage = 1, LastPage = 9999;
    static constexpr int ToLastPage = 9999;

    // "%p" replaced by the page number.
    static QString statusLine(const QString &format, int page);
};

// The engine component a job window may own (the strips-model window's "RvSystem1").
// Its settings are the window's definition: set them where the window is built.
// RvSystem1 differs from the built-in engine in:
//   TitleSetup "Opções de impressão", TitleStatus "Modulo Gerador de Etiquetas-Status",
//   TitlePreview "Modulo Gerador de Etiquetas", ZoomStep 10, ShadowDepth 0,
//   MarginPercent 0, PortraitOrientation true.
// ReportSystem::stripsModelSettings() returns exactly that.
class ReportSystem : public QObject
{
    Q_OBJECT
public:
    explicit ReportSystem(QObject *parent = nullptr);

    ReportSettings settings;

    static ReportSettings stripsModelSettings();
};
