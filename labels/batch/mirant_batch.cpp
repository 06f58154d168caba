// mirant-batch: the label job without windows, for breeding pipelines.
#include "AppError.h"
#include "AssembledJob.h"
#include "BatchArguments.h"
#include "BrapiClient.h"
#include "BrapiWait.h"
#include "ConsoleText.h"
#include "LabelRun.h"
#include "PrinterChoices.h"
#include "RawPrinter.h"
#include "ReportModel.h"
#include "StandardStreams.h"
#include "StudyLayoutPull.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

namespace {

enum Exit { Done = 0, BadInput = 1, BadCommandLine = 2, Interrupted = 130 };

void print(FILE *to, const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    writeConsoleLine(to, line);
}

int usage(const QString &why)
{
    print(stderr, QStringLiteral("mirant-batch: %1\n%2\nTry mirant-batch --help.").arg(why, BatchArguments::usage()));
    return BadCommandLine;
}

// "N of M pages written", rewritten in place on a terminal while a job runs; on
// anything else (a log, a pipe) nothing, so standard error keeps only errors. It
// also ends the job at its next page once interrupted.
class PageProgress
{
public:
    explicit PageProgress(int total)
        : m_total(total), m_shown(standardErrorIsTerminal())
    {
    }
    ~PageProgress()
    {
        // The line goes, the result line on standard output stays.
        if (m_width > 0)
            std::fprintf(stderr, "\r%*s\r", m_width, "");
    }
    PageProgress(const PageProgress &) = delete;
    PageProgress &operator=(const PageProgress &) = delete;

    // Before page `page` (1-based) is written.
    bool operator()(int page)
    {
        if (m_shown && (!m_clock.isValid() || m_clock.elapsed() >= 100 || page == m_total)) {
            m_clock.start();
            const QByteArray line = QStringLiteral("%1 of %2 pages written").arg(page - 1).arg(m_total).toLocal8Bit();
            m_width = std::max(m_width, int(line.size()));
            std::fprintf(stderr, "\r%-*s", m_width, line.constData());
            std::fflush(stderr);
        }
        // Ctrl+C abandons the job here: its writer takes back what it began.
        return !InterruptWatch::interrupted();
    }

private:
    int m_total;
    bool m_shown;
    int m_width = 0;
    QElapsedTimer m_clock;
};

// A file written whole, onto standard output; false when interrupted. A reader
// that stops early (a closed pipe) is a failed write like any other.
bool copyToStandardOutput(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(path, file.errorString());
    standardOutputInBinary();
    const auto failed = [] {
        return AppError(QStringLiteral("Standard output took only part of the labels: %1.")
                            .arg(AppError::bareReason(qt_error_string(errno))));
    };
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 20);
        errno = 0;
        const bool whole = std::fwrite(block.constData(), 1, size_t(block.size()), stdout) == size_t(block.size());
        if (InterruptWatch::interrupted())
            return false;
        if (!whole)
            throw failed();
    }
    if (std::fflush(stdout) != 0)
        throw failed();
    return true;
}

// Ctrl+C during the job: what it began is gone already.
int interrupted()
{
    print(stderr, QStringLiteral("mirant-batch: interrupted; the job was abandoned and its unfinished files removed"));
    return Interrupted;
}

// --stocks: the stocks found, and on standard error the templates left out.
int listStocks(const QString &words)
{
    const StockCatalogue catalogue = StockCatalogue::standard();
    for (const QString &problem : catalogue.problems())
        print(stderr, QStringLiteral("mirant-batch: warning: a template left out: ") + problem);
    const QStringList lines = catalogue.listing(words);
    if (lines.isEmpty()) {
        print(stderr, words.trimmed().isEmpty() ? QStringLiteral("mirant-batch: no label stock was found")
                                                : QStringLiteral("mirant-batch: no label stock's maker and part hold \"%1\"")
                                                      .arg(words.simplified()));
        return BadInput;
    }
    for (const QString &line : lines)
        print(stdout, line);
    return Done;
}

// What the resolution a label printer prints at comes from: given (a different
// one kept before is replaced), kept for the printer, or neither.
void sayResolution(const Delivery &delivery, const PrinterChoiceChanges &given, std::optional<int> kept)
{
    const QString &printer = delivery.printerName;
    if (given.dpi) {
        if (kept && *kept != *given.dpi)
            print(stderr, QStringLiteral("mirant-batch: the printer %1 was kept at %2 dpi; it is kept at %3 dpi from now on")
                              .arg(printer).arg(*kept).arg(*given.dpi));
    } else if (kept) {
        print(stderr, QStringLiteral("mirant-batch: printing at %1 dpi, the resolution kept for the printer %2")
                          .arg(*kept).arg(printer));
    } else {
        print(stderr, QStringLiteral("mirant-batch: printing at %1 dpi: no resolution is kept for the printer %2 "
                                     "(--dpi keeps one)")
                          .arg(delivery.dpi).arg(printer));
    }
}

// A study of a breeding database stands for the layout file: its plots are
// written in `folder` as the database's layout file names its columns, and read as one.
QString studyAsLayout(const QString &url, const QString &study, const QTemporaryDir &folder)
{
    BrapiClient client(BrapiServer(url, qEnvironmentVariable("BRAPI_TOKEN")));
    StudyLayoutPull pull(client, study);
    pull.start();
    waitFor(pull);
    const QString file = folder.filePath(StudyLayoutPull::fileName(study));
    QFile csv(file);
    if (!csv.open(QIODevice::WriteOnly) || csv.write(pull.csv()) < 0)
        throw AppError::cannotCreate(file, csv.errorString());
    return file;
}

// The job the arguments describe, from its assembly to the result line. A start
// beyond the page is a wrong command line.
int runJob(BatchArguments &arguments, std::optional<InterruptWatch> &interruptWatch)
{
    LabelJobDescription &description = arguments.description;
    Delivery &delivery = description.delivery;
    const QString &printer = delivery.printerName;
    const QString input = QFileInfo(description.input).absoluteFilePath();
    const QString out = delivery.fileName;
    const bool toStandardOutput = out == QLatin1String("-");
    LabelRun::requireOutputApart(delivery, description.readFiles());

    AssembledJob assembled(description, std::move(arguments.catalogue));
    const Report &report = assembled.report();
    try {
        LabelRun::requireStartOnPage(report, assembled.stock(), delivery.firstPlace);
    } catch (const StartBeyondPage &beyond) {
        throw WrongCommandLine(QStringLiteral("--start %1 is beyond the page: %2").arg(beyond.start).arg(beyond.page));
    }
    for (const QString &note : assembled.load(description))
        print(stderr, QStringLiteral("mirant-batch: warning: ") + note);

    LabelRun run(report, assembled.job());
    run.requireLabels(input, delivery);
    QStringList warnings = run.warnings();
    // The dialog asks; a pipeline is told, and goes on.
    if (const QString warning = run.rollOrderWarning(delivery); !warning.isEmpty())
        warnings << warning;

    if (delivery.kind == Delivery::Kind::LabelPrinter) {
        // Before the resolution it would print at is said.
        RawPrintJob::requireQueue(printer);
        delivery.title = QFileInfo(input).fileName();
        sayResolution(delivery, arguments.printer, withKeptChoices(delivery, arguments.printer));
    }
    warnings += run.start(delivery);
    for (const QString &warning : std::as_const(warnings))
        print(stderr, QStringLiteral("mirant-batch: warning: ") + warning);

    // From here a Ctrl+C ends the job at its next page, and the files it began go.
    interruptWatch.emplace();
    // Standard output gets the file once it is whole.
    QTemporaryFile whole;
    if (toStandardOutput) {
        if (!whole.open())
            throw AppError::cannotCreate(whole.fileTemplate(), whole.errorString());
        delivery.fileName = whole.fileName();
    }
    RunResult written;
    {
        PageProgress progress(run.pages().pageCount());
        written = run.deliver(delivery, std::ref(progress));
    }
    // Abandoned at a page; a job done before the signal stands.
    if (written.pages == 0 && InterruptWatch::interrupted())
        return interrupted();
    if (toStandardOutput && !copyToStandardOutput(delivery.fileName))
        return interrupted();
    const int labelsPerPage = delivery.kind == Delivery::Kind::LabelPrinter ? 1 : report.labelsPerPage();
    print(toStandardOutput ? stderr : stdout,
          QStringLiteral("%1 %2")
              .arg(written.counted(labelsPerPage),
                   !printer.isEmpty()  ? QStringLiteral("sent to the printer ") + printer
                   : toStandardOutput ? QStringLiteral("written to standard output")
                                      : QStringLiteral("written to ") + out));
    return Done;
}

// Starting Qt's GUI side notes what a desktop session would have (XDG_RUNTIME_DIR
// under a service account); a command-line tool has no desktop, so those notes
// are not the user's business. Critical messages still go through.
QtMessageHandler qtHandler = nullptr;

void onlyCriticalMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qtHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    closedPipeFailsWrites();
    std::optional<InterruptWatch> interruptWatch;
    // Fonts and PDF need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(onlyCriticalMessages);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);

    BatchArguments arguments;
    try {
        arguments = BatchArguments::parsed(app.arguments());
    } catch (const WrongCommandLine &e) {
        return usage(e.message());
    }
    switch (arguments.action) {
    case BatchArguments::Action::Help:
        print(stdout, BatchArguments::help());
        return Done;
    case BatchArguments::Action::Version:
        print(stdout, QStringLiteral("mirant-batch " FIELDTRIALS_VERSION));
        return Done;
    case BatchArguments::Action::ListStocks:
        return listStocks(arguments.stockWords);
    case BatchArguments::Action::RunJob:
        break;
    }

    try {
        QTemporaryDir fromDatabase;
        if (!arguments.brapiUrl.isEmpty())
            arguments.description.input = studyAsLayout(arguments.brapiUrl, arguments.study, fromDatabase);
        return runJob(arguments, interruptWatch);
    } catch (const WrongCommandLine &e) {
        return usage(e.message());
    } catch (const AppError &e) {
        // A write the signal cut short.
        if (InterruptWatch::interrupted())
            return interrupted();
        print(stderr, QStringLiteral("mirant-batch: ") + e.message());
        return BadInput;
    } catch (const std::exception &e) {
        // Any other failure, a page thread's included, ends the same way, never in an abort.
        print(stderr, QStringLiteral("mirant-batch: ") + QString::fromLocal8Bit(e.what()));
        return BadInput;
    } catch (...) {
        print(stderr, QStringLiteral("mirant-batch: an unknown error ended the job"));
        return BadInput;
    }
}
