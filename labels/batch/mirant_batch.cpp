// mirant-batch: the label job without windows, for breeding pipelines.
#include "AppError.h"
#include "ConsoleText.h"
#include "DataSetConnection.h"
#include "LabelPrinter.h"
#include "LabelJob.h"
#include "LabelModel.h"
#include "LabelRenderer.h"
#include "LayoutMappings.h"
#include "PdfWriter.h"
#include "PrinterOffsets.h"
#include "ProgramFolder.h"
#include "ReportModel.h"
#include "SameFile.h"
#include "ZplWriter.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cmath>
#include <limits>
#include <optional>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

enum Exit { Done = 0, BadInput = 1, BadCommandLine = 2 };

void print(FILE *to, const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    writeConsoleLine(to, line);
}

const QString usageLine = QStringLiteral(
    "usage: mirant-batch --model MODEL (--out FILE | --printer QUEUE) [--order alpha|pages] "
    "[--start N] [--format pdf|zpl [--dpi 203|300|600]] [--offset X,Y] [--project FILE.rav] [--layout] [--columns ROLE=COLUMN,...] "
    "INPUT.csv|INPUT.xlsx");

int usage(const QString &why)
{
    print(stderr, QStringLiteral("mirant-batch: %1\n%2\nTry mirant-batch --help.").arg(why, usageLine));
    return BadCommandLine;
}

QString helpText()
{
    const LabelModel &strips = LabelModels::strips();
    const LabelModel &harvest = LabelModels::harvest();
    return usageLine + QStringLiteral(R"(

Makes the barcode labels of a CSV file of plots as a PDF file, or as ZPL for a
thermal label printer, without windows.

Required:
  --model MODEL       the label stock:
                        strips   A4 Laser Film sheets, strips model, %1 labels a page
                        harvest  A4 Laser Film sheets, harvest model, %2 labels a page
                        matrix   label stock for a matrix printer, one label a page;
                                 the CSV file's first line is a heading
                        thermal  tags for thermal printers, 25.4 x 260 mm
                        slp-2rle single labels, 36 x 89 mm
                        slp-srl  single labels, 54 x 101 mm
                      the roll stocks print one label a page, a page the label's size
  --out FILE          the file to write; never one of the input files
  INPUT.csv           the plots, one a line: location;trial;plot;treatment;replication;year

Options:
  --order ORDER       alpha  by location, trial and plot (the default)
                      pages  page by page: once the printed sheets are cut, the strips
                             come out in alphabetical order (strips and harvest only)
  --start N           the first sheet's places before label N are used already:
                      they stay empty, and page by page still makes ordered strips
  --format FORMAT     pdf  a PDF file of the model's pages (the default)
                      zpl  ZPL II for a thermal label printer: each label of the pages
                           as a label of its own, in the job's order
  --dpi N             the label printer's resolution for zpl: 203 (the default),
                      300 or 600 dots per inch
  --printer QUEUE     with zpl, instead of --out: send the labels straight to the
                      label printer's queue as a raw job (CUPS on Linux, the print
                      spooler on Windows), every field moved by the offset
                      kept for that printer (set in mirant's output dialog)
  --offset X,Y        with --printer, this offset instead of the kept one, in
                      millimetres to the right and down (negative: left, up),
                      e.g. 1.5,-0.5; files are never moved
  --project FILE.rav  the report project (default: the model's, in relatorios/ beside
                      the program)
  --layout            INPUT is a trial layout as breeding databases and field-book
                      apps export it: CSV or TSV whose first line names the columns
                      (comma, semicolon or TAB; UTF-8 or Windows-1252), or an XLSX
                      workbook (always read as a layout). The barcode is the
                      plot's unique name, whole (plot_name). The columns mapped
                      last for a layout of the same columns (here or in tarvel)
                      are taken, else those of the usual names: location_name,
                      trial_name, plot_number (or plot), treatment, rep_number (or
                      rep), year, and plot_name for the code
  --columns MAPPING   the layout's columns by role, e.g.
                        location=location_name,trial=trial_name,code=plot_name
                      roles: location, trial, plot, treatment, replication, year,
                      code; "ROLE=" leaves a field empty; roles not given are taken
                      as above; walk=plot_order|rows|serpentine (with
                      corner=top-left|top-right|bottom-left|bottom-right) orders
                      the labels by the field walk; remembered for the layout's
                      columns. Implies --layout
  -h, --help          this text
  -v, --version       the program's version

On success the one line on standard output says how many labels and pages were
written. Errors go to standard error; the exit code is 1 for input that cannot
be used, 2 for a wrong command line.)")
        .arg(strips.labelsPerPage).arg(harvest.labelsPerPage);
}

bool standardErrorIsTerminal()
{
#if defined(Q_OS_WIN)
    return _isatty(_fileno(stderr));
#else
    return isatty(STDERR_FILENO);
#endif
}

// "N of M pages written", rewritten in place on a terminal while a job runs; on
// anything else (a log, a pipe) nothing, so standard error keeps only errors.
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
        return true;
    }

private:
    int m_total;
    bool m_shown;
    int m_width = 0;
    QElapsedTimer m_clock;
};

// "X,Y" in millimetres, each within the offsets a printer may have.
std::optional<QPointF> offsetArgument(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    bool xIsNumber = false, yIsNumber = false;
    const QPointF offset(parts[0].toDouble(&xIsNumber), parts[1].toDouble(&yIsNumber));
    // "nan" and "inf" pass toDouble; the comparisons refuse them.
    const auto within = [](double mm) { return std::abs(mm) <= PrinterOffsets::limit; };
    if (!xIsNumber || !yIsNumber || !within(offset.x()) || !within(offset.y()))
        return std::nullopt;
    return offset;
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
    // Fonts and PDF need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(onlyCriticalMessages);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);

    QCommandLineParser parser;
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption modelOption(QStringLiteral("model"), QString(), QStringLiteral("model"));
    const QCommandLineOption orderOption(QStringLiteral("order"), QString(), QStringLiteral("order"), QStringLiteral("alpha"));
    const QCommandLineOption outOption(QStringLiteral("out"), QString(), QStringLiteral("file"));
    const QCommandLineOption projectOption(QStringLiteral("project"), QString(), QStringLiteral("file"));
    const QCommandLineOption formatOption(QStringLiteral("format"), QString(), QStringLiteral("format"), QStringLiteral("pdf"));
    const QCommandLineOption dpiOption(QStringLiteral("dpi"), QString(), QStringLiteral("dpi"), QStringLiteral("203"));
    const QCommandLineOption printerOption(QStringLiteral("printer"), QString(), QStringLiteral("queue"));
    const QCommandLineOption layoutOption(QStringLiteral("layout"), QString());
    const QCommandLineOption columnsOption(QStringLiteral("columns"), QString(), QStringLiteral("mapping"));
    const QCommandLineOption startOption(QStringLiteral("start"), QString(), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption offsetOption(QStringLiteral("offset"), QString(), QStringLiteral("x,y"));
    const QList<QCommandLineOption> options{helpOption,    versionOption, modelOption,   orderOption,
                                            outOption,     projectOption, formatOption,  dpiOption,
                                            printerOption, layoutOption,  columnsOption, startOption,
                                            offsetOption};
    parser.addOptions(options);
    if (!parser.parse(app.arguments()))
        return usage(parser.errorText());
    // The last of two values would win unseen: a pipeline that builds the command
    // line wrongly is told so.
    const QStringList given = parser.optionNames();
    for (const QCommandLineOption &option : options) {
        const QStringList names = option.names();
        const auto times = std::count_if(given.cbegin(), given.cend(), [&](const QString &name) { return names.contains(name); });
        if (times > 1)
            return usage(QStringLiteral("--%1 is given twice").arg(names.constLast()));
    }
    if (parser.isSet(helpOption)) {
        print(stdout, helpText());
        return Done;
    }
    if (parser.isSet(versionOption)) {
        print(stdout, QStringLiteral("mirant-batch " FIELDTRIALS_VERSION));
        return Done;
    }

    const LabelModel *model = LabelModels::named(parser.value(modelOption));
    if (!model)
        return usage(QStringLiteral("--model must be one of %1").arg(LabelModels::names().join(QStringLiteral(", "))));
    const QString order = parser.value(orderOption);
    if (order != QLatin1String("alpha") && order != QLatin1String("pages"))
        return usage(QStringLiteral("--order must be alpha or pages"));
    const bool pageByPage = order == QLatin1String("pages");
    if (pageByPage && !model->ordersPageByPage())
        return usage(QStringLiteral("the %1 model orders alphabetically only").arg(model->name));
    const QString format = parser.value(formatOption);
    if (format != QLatin1String("pdf") && format != QLatin1String("zpl"))
        return usage(QStringLiteral("--format must be pdf or zpl"));
    const bool zpl = format == QLatin1String("zpl");
    bool dpiIsNumber = false;
    const int dpi = parser.value(dpiOption).toInt(&dpiIsNumber);
    if (!dpiIsNumber || !ZplWriter::isResolution(dpi))
        return usage(QStringLiteral("--dpi must be 203, 300 or 600"));
    if (parser.isSet(dpiOption) && !zpl)
        return usage(QStringLiteral("--dpi goes with --format zpl"));
    bool startIsNumber = false;
    const int start = parser.value(startOption).toInt(&startIsNumber);
    if (!startIsNumber || start < 1)
        return usage(QStringLiteral("--start must be a label number from 1"));
    const QString printer = parser.value(printerOption);
    if (parser.isSet(printerOption) && !zpl)
        return usage(QStringLiteral("--printer goes with --format zpl"));
    if (parser.isSet(printerOption) && parser.isSet(outOption))
        return usage(QStringLiteral("give --out or --printer, not both"));
    if (parser.isSet(printerOption) && printer.isEmpty())
        return usage(QStringLiteral("--printer names no queue"));
    const std::optional<QPointF> offset = offsetArgument(parser.value(offsetOption));
    if (parser.isSet(offsetOption) && !offset)
        return usage(QStringLiteral("--offset must be X,Y in millimetres, each from %1 to %2, e.g. 1.5,-0.5")
                         .arg(-PrinterOffsets::limit).arg(PrinterOffsets::limit));
    if (!parser.isSet(printerOption) && (!parser.isSet(outOption) || parser.value(outOption).isEmpty()))
        return usage(QStringLiteral("--out is missing"));
    if (parser.positionalArguments().size() != 1)
        return usage(QStringLiteral("give one INPUT.csv"));
    ColumnMapping givenColumns;
    try {
        givenColumns = ColumnMapping::parsed(parser.value(columnsOption));
    } catch (const AppError &e) {
        return usage(QStringLiteral("--columns: ") + e.message());
    }
    const bool layoutInput = parser.isSet(layoutOption) || parser.isSet(columnsOption)
                             || parser.positionalArguments().constFirst().endsWith(u".xlsx", Qt::CaseInsensitive)
                             || parser.positionalArguments().constFirst().endsWith(u".xls", Qt::CaseInsensitive);

    try {
        const QString input = QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
        const QString projectPath = parser.isSet(projectOption)
                                        ? QFileInfo(parser.value(projectOption)).absoluteFilePath()
                                        : programFolder() + QStringLiteral("relatorios/") + model->projectFileName();
        const QString out = parser.value(outOption);
        for (const QString &read : {input, projectPath}) {
            if (!out.isEmpty() && sameFile(out, read))
                throw AppError(QStringLiteral("The output \"%1\" is the input file \"%2\"; nothing was written.")
                                   .arg(QFileInfo(out).absoluteFilePath(), read));
        }

        const ProjectModel project = loadProjectFile(projectPath);
        const Report &report = project.reportToRun();
        // The dealing must match the pages the labels are printed on.
        if (pageByPage && report.labelsPerPage() != model->labelsPerPage)
            throw AppError(QStringLiteral("The report \"%1\" holds %2 labels a page; the page-by-page "
                                          "order of the %3 model deals %4.")
                               .arg(report.name).arg(report.labelsPerPage()).arg(model->name)
                               .arg(model->labelsPerPage));

        if (start > std::max(1, report.labelsPerPage()))
            throw AppError(QStringLiteral("The report \"%1\" holds %2 labels a page; --start %3 is beyond them.")
                               .arg(report.name).arg(report.labelsPerPage()).arg(start));
        LabelJob job(*model);
        if (layoutInput) {
            const TrialLayout layout = LayoutReader::read(input);
            const ColumnMapping mapping = givenColumns.over(LayoutMappings::proposed(layout.columns()));
            job.importLayout(layout, mapping, input);
            // Labels can still be made where the mapping cannot be kept.
            try {
                if (parser.isSet(columnsOption))
                    LayoutMappings::remember(layout.columns(), mapping);
            } catch (const AppError &e) {
                print(stderr, QStringLiteral("mirant-batch: warning: ") + e.message());
            }
        } else {
            job.import(input);
        }
        if (!job.codeWarning().isEmpty())
            print(stderr, QStringLiteral("mirant-batch: warning: ") + job.codeWarning());
        job.order(pageByPage ? LabelJob::Order::PageByPage : LabelJob::Order::Alphabetical, {}, {}, start);

        DataSetConnection connection;
        connection.setObjectName(model->connectionName);
        connection.setDataSet(&job.table());
        if (!report.connection.isEmpty() && report.connection != connection.objectName())
            throw AppError(QStringLiteral("The report \"%1\" takes its rows from the dataset "
                                          "connection \"%2\", which does not exist.")
                               .arg(report.name, report.connection));
        const LabelRenderer pages(report, report.connection.isEmpty() ? nullptr : &connection, start);
        if (const QString warning = pages.nonAsciiWarning(); !warning.isEmpty())
            print(stderr, QStringLiteral("mirant-batch: warning: ") + warning);
        int written = 0;
        {
            PageProgress progress(pages.pageCount());
            const int all = std::numeric_limits<int>::max();
            if (!printer.isEmpty()) {
                const QPointF drift = offset ? *offset : PrinterOffsets().of(printer);
                written = sendToLabelPrinter({printer, QFileInfo(input).fileName(), dpi, 1, drift}, pages, 1, all,
                                             std::ref(progress));
            } else {
                written = zpl ? ZplWriter(pages, dpi).write(out, 1, all, std::ref(progress))
                              : PdfWriter(pages).write(out, 1, all, std::ref(progress));
            }
        }
        // Only the labels on the pages written: the line must never claim more.
        const int labels = report.connection.isEmpty()
                               ? 0
                               : std::min<qint64>(job.table().recordCount(),
                                                  qint64(written) * report.labelsPerPage() - (start - 1));
        print(stdout, QStringLiteral("%1 label%2 on %3 page%4 %5")
                          .arg(labels).arg(labels == 1 ? "" : "s")
                          .arg(written).arg(written == 1 ? "" : "s")
                          .arg(printer.isEmpty() ? QStringLiteral("written to ") + out
                                                 : QStringLiteral("sent to the printer ") + printer));
        return Done;
    } catch (const AppError &e) {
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
