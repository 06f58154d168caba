// mirant-batch: the label job without windows, for breeding pipelines.
#include "AppError.h"
#include "AssembledJob.h"
#include "BrapiClient.h"
#include "BrapiWait.h"
#include "ConsoleText.h"
#include "LabelModel.h"
#include "LabelRun.h"
#include "PrinterOffsets.h"
#include "PrinterSettingsStore.h"
#include "RawPrinter.h"
#include "ReportModel.h"
#include "SameFile.h"
#include "StockCatalogue.h"
#include "StandardStreams.h"
#include "StudyLayoutPull.h"
#include "ZplWriter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <cmath>
#include <optional>
#include <utility>


namespace {

enum Exit { Done = 0, BadInput = 1, BadCommandLine = 2, Interrupted = 130 };

// As the output dialog allows.
constexpr int maxCopies = 999;

void print(FILE *to, const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    writeConsoleLine(to, line);
}

const QString usageLine = QStringLiteral(
    "usage: mirant-batch (--model MODEL | --stock NAME | --design FILE) (--out FILE | --printer QUEUE) [--order alpha|pages] "
    "[--start N] [--copies N] [--format pdf|zpl [--dpi 203|300|600]] [--offset X,Y] [--test-label] [--darkness 0-30|own] "
    "[--speed 1-14|own] [--media gap|mark|continuous|own] [--project FILE.rav] [--layout] [--columns ROLE=COLUMN,...] "
    "(INPUT.csv|INPUT.xlsx|INPUT.xls | --brapi URL --study ID)\n       mirant-batch --stocks [WORD...]");

int usage(const QString &why)
{
    print(stderr, QStringLiteral("mirant-batch: %1\n%2\nTry mirant-batch --help.").arg(why, usageLine));
    return BadCommandLine;
}

// "25.4 x 260 mm": the label of a model's project as shipped beside the program.
QString labelSize(const QString &modelName)
{
    const LabelModel &model = *LabelModels::named(modelName);
    LabelJobDescription shipped;
    shipped.model = &model;
    try {
        const QSizeF size = loadProjectFile(shipped.projectPath()).reportToRun().labelSize;
        return QStringLiteral("%1 x %2 mm").arg(size.width()).arg(size.height());
    } catch (const AppError &) {
        return QStringLiteral("as its project says");
    }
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
                        thermal  tags for thermal printers, %3
                        slp-2rle single labels, %4
                        slp-srl  single labels, %5
                      the roll stocks print one label a page, a page the label's size
  --stock NAME        instead of --model: any stock of the catalogue, named as
                      --stocks lists it (e.g. "Avery L7160"), with the plot's code
                      and the six fields on each label
  --design FILE       instead of --model: a label design saved by mirant's design
                      window, on the stock the design names
  --out FILE          the file to write; never one of the input files; "-" writes
                      to standard output (the result line then goes to standard error)
  INPUT.csv           the plots, one a line: location;trial;plot;treatment;replication;year;
                      or a trial layout (see --layout), an .xlsx or .xls workbook

Options:
  --order ORDER       alpha  by location, trial and plot (the default)
                      pages  page by page: once the printed sheets are cut, the strips
                             come out in alphabetical order (strips, harvest and any
                             stock or design, dealt by its labels a page)
                      on a roll, or in ZPL, the labels come one a page in that
                      dealt order: a warning says so
  --start N           the first sheet's places before label N are used already:
                      they stay empty, and page by page still makes ordered strips
  --copies N          N copies of each label (1 to 999); in a PDF, N copies of
                      each page, one after the other
  --format FORMAT     pdf  a PDF file of the model's pages (the default)
                      zpl  ZPL II for a thermal label printer: each label of the pages
                           as a label of its own, in the job's order
  --dpi N             the label printer's resolution for zpl: 203, 300 or 600 dots
                      per inch. With --printer it is kept for that printer (a
                      different one kept before is replaced, and said so), and a
                      job without --dpi prints at the kept one, saying which;
                      203 when none is kept. Barcodes are made in whole dots:
                      modules under 0.13 mm stop the job, under 0.19 mm or 2 dots
                      earn a warning (on paper: the same millimetres)
  --printer QUEUE     with zpl, instead of --out: send the labels straight to the
                      label printer's queue as a raw job (CUPS on Linux, the print
                      spooler on Windows), every field moved by the offset
                      kept for that printer (set in mirant's output dialog)
  --offset X,Y        with --printer, this offset instead of the kept one, in
                      millimetres to the right and down (negative: left, up),
                      e.g. 1.5,-0.5; files are never moved
  --test-label        with --printer: only the job's first label, framed along the
                      label's edges, to try the stock, offset and settings
  --darkness N        with --printer: the head's darkness, 0 to 30
  --speed N           with --printer: the print speed, 1 to 14 inches a second
  --media MEDIA       with --printer: how the printer finds a label's start:
                      gap, mark (a black mark) or continuous
                      Darkness, speed and media are kept for the printer, as
                      mirant's output dialog keeps them, and sent with every job
                      to it; "own" clears one, leaving the printer's own setting
  --project FILE.rav  the report project (default: the model's, in relatorios/ beside
                      the program); with --model only
  --brapi URL --study ID
                      instead of INPUT: the plots of the study on a BrAPI v2 server
                      (URL its base, e.g. https://host/brapi/v2; the token from
                      BRAPI_TOKEN), as a layout with the columns of the database's
                      layout file: plot_name, accession_name, plot_number,
                      block_number, is_a_control, rep_number, row_number,
                      col_number, seedlot_name, trial_name, location_name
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
  --stocks [WORD...]  lists the stocks whose maker and part hold every word (none:
                      all) with their sizes: the user's own, glabels' user
                      templates ($XDG_CONFIG_HOME/libglabels/templates), those
                      installed with glabels and those shipped with the programs.
                      Templates that cannot be used are named on standard error
                      with the reason; no stock found is exit 1
  -h, --help          this text
  -v, --version       the program's version

On success the one line on standard output says how many labels and pages were
written (a roll's in labels). Errors and warnings go to standard error; the exit
code is 1 for input that cannot be used, a barcode too fine for its medium, a
design with an item over a disc label's hole, or an output that failed (a pipe
closed early included), 2 for a wrong command line, 130 when interrupted
(Ctrl+C); no temporary file is left behind.)")
        .arg(strips.labelsPerPage).arg(harvest.labelsPerPage)
        .arg(labelSize(QStringLiteral("thermal")), labelSize(QStringLiteral("slp-2rle")), labelSize(QStringLiteral("slp-srl")));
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

// "1 label", "2 labels".
QString counted(int count, const char *noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(noun)).arg(count == 1 ? "" : "s");
}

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

// A label printer setting as given: a value in its range, or "own" (none: the
// printer keeps its own). Nothing when the option is not given.
using SettingChange = std::optional<int>;

std::optional<SettingChange> settingArgument(const QCommandLineParser &parser, const QCommandLineOption &option,
                                             int least, int most)
{
    if (!parser.isSet(option))
        return std::nullopt;
    const QString text = parser.value(option);
    if (text == QLatin1String("own"))
        return SettingChange();
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (!isNumber || value < least || value > most)
        throw AppError(QStringLiteral("--%1 must be from %2 to %3, or own").arg(option.names().constFirst()).arg(least).arg(most));
    return SettingChange(value);
}

std::optional<SettingChange> mediaArgument(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    if (!parser.isSet(option))
        return std::nullopt;
    static const QStringList names{QStringLiteral("gap"), QStringLiteral("mark"), QStringLiteral("continuous")};
    const QString text = parser.value(option);
    if (text == QLatin1String("own"))
        return SettingChange();
    if (!names.contains(text))
        throw AppError(QStringLiteral("--media must be gap, mark, continuous or own"));
    // In the order of ZplPrinterSettings::Media.
    return SettingChange(int(names.indexOf(text)));
}

// The printer's settings as kept, with those given changed; the run keeps them for the next job.
ZplPrinterSettings keptSettings(const QString &printer, const std::optional<SettingChange> &darkness,
                                const std::optional<SettingChange> &speed, const std::optional<SettingChange> &media)
{
    ZplPrinterSettings settings = PrinterSettingsStore().of(printer);
    if (darkness)
        settings.darkness = *darkness;
    if (speed)
        settings.speed = *speed;
    if (media)
        settings.media = *media ? std::optional(ZplPrinterSettings::Media(**media)) : std::nullopt;
    return settings;
}

// The head's resolution: given, the run keeps it for the printer (one kept before
// that differs is replaced, and said so); not given, the kept one, said which.
int printerResolution(const QString &printer, std::optional<int> given)
{
    const std::optional<int> kept = PrinterSettingsStore().resolution(printer);
    if (given) {
        if (kept && *kept != *given)
            print(stderr, QStringLiteral("mirant-batch: the printer %1 was kept at %2 dpi; it is kept at %3 dpi from now on")
                              .arg(printer).arg(*kept).arg(*given));
        return *given;
    }
    if (kept) {
        print(stderr, QStringLiteral("mirant-batch: printing at %1 dpi, the resolution kept for the printer %2")
                          .arg(*kept).arg(printer));
        return *kept;
    }
    print(stderr, QStringLiteral("mirant-batch: printing at %1 dpi: no resolution is kept for the printer %2 "
                                 "(--dpi keeps one)")
                      .arg(Delivery().dpi).arg(printer));
    return Delivery().dpi;
}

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
    closedPipeFailsWrites();
    std::optional<InterruptWatch> interruptWatch;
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
    const QCommandLineOption stockOption(QStringLiteral("stock"), QString(), QStringLiteral("name"));
    const QCommandLineOption designOption(QStringLiteral("design"), QString(), QStringLiteral("file"));
    const QCommandLineOption stocksOption(QStringLiteral("stocks"), QString());
    const QCommandLineOption testLabelOption(QStringLiteral("test-label"), QString());
    const QCommandLineOption copiesOption(QStringLiteral("copies"), QString(), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption darknessOption(QStringLiteral("darkness"), QString(), QStringLiteral("n"));
    const QCommandLineOption speedOption(QStringLiteral("speed"), QString(), QStringLiteral("n"));
    const QCommandLineOption mediaOption(QStringLiteral("media"), QString(), QStringLiteral("media"));
    const QCommandLineOption brapiOption(QStringLiteral("brapi"), QString(), QStringLiteral("url"));
    const QCommandLineOption studyOption(QStringLiteral("study"), QString(), QStringLiteral("id"));
    const QList<QCommandLineOption> options{helpOption,      versionOption,  modelOption,    orderOption,
                                            outOption,       projectOption,  formatOption,   dpiOption,
                                            printerOption,   layoutOption,   columnsOption,  startOption,
                                            offsetOption,    stockOption,    designOption,   stocksOption,
                                            testLabelOption, copiesOption,   darknessOption, speedOption,
                                            mediaOption,     brapiOption,    studyOption};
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

    if (parser.isSet(stocksOption))
        return listStocks(parser.positionalArguments().join(u' '));
    if (int(parser.isSet(modelOption)) + int(parser.isSet(stockOption)) + int(parser.isSet(designOption)) > 1)
        return usage(QStringLiteral("give one of --model, --stock and --design"));
    // A stock or a design makes its own project.
    const bool designed = parser.isSet(stockOption) || parser.isSet(designOption);
    if (designed && parser.isSet(projectOption))
        return usage(QStringLiteral("--project goes with --model"));
    std::optional<StockCatalogue> catalogue;
    if (parser.isSet(stockOption)) {
        catalogue = StockCatalogue::standard();
        if (!catalogue->find(parser.value(stockOption)))
            return usage(QStringLiteral("the label stock \"%1\" is not in the catalogue; mirant-batch --stocks lists them")
                             .arg(parser.value(stockOption)));
    }
    const LabelModel *model = designed ? nullptr : LabelModels::named(parser.value(modelOption));
    if (!designed && !model)
        return usage(QStringLiteral("--model must be one of %1").arg(LabelModels::names().join(QStringLiteral(", "))));
    const QString order = parser.value(orderOption);
    if (order != QLatin1String("alpha") && order != QLatin1String("pages"))
        return usage(QStringLiteral("--order must be alpha or pages"));
    const bool pageByPage = order == QLatin1String("pages");
    if (pageByPage && model && !model->ordersPageByPage())
        return usage(QStringLiteral("the %1 model orders alphabetically only").arg(model->name));
    const QString format = parser.value(formatOption);
    if (format != QLatin1String("pdf") && format != QLatin1String("zpl"))
        return usage(QStringLiteral("--format must be pdf or zpl"));
    const bool zpl = format == QLatin1String("zpl");
    bool dpiIsNumber = false;
    const int givenDpi = parser.value(dpiOption).toInt(&dpiIsNumber);
    if (!dpiIsNumber || !ZplWriter::isResolution(givenDpi))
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
    bool copiesIsNumber = false;
    const int copies = parser.value(copiesOption).toInt(&copiesIsNumber);
    if (!copiesIsNumber || copies < 1 || copies > maxCopies)
        return usage(QStringLiteral("--copies must be from 1 to %1").arg(maxCopies));
    for (const QCommandLineOption &forPrinter : {testLabelOption, darknessOption, speedOption, mediaOption}) {
        if (parser.isSet(forPrinter) && !parser.isSet(printerOption))
            return usage(QStringLiteral("--%1 goes with --printer").arg(forPrinter.names().constFirst()));
    }
    std::optional<SettingChange> darkness, speed, media;
    try {
        darkness = settingArgument(parser, darknessOption, ZplPrinterSettings::lightest, ZplPrinterSettings::darkest);
        speed = settingArgument(parser, speedOption, ZplPrinterSettings::slowest, ZplPrinterSettings::fastest);
        media = mediaArgument(parser, mediaOption);
    } catch (const AppError &e) {
        return usage(e.message());
    }
    const std::optional<QPointF> offset = offsetArgument(parser.value(offsetOption));
    if (parser.isSet(offsetOption) && !offset)
        return usage(QStringLiteral("--offset must be X,Y in millimetres, each from %1 to %2, e.g. 1.5,-0.5")
                         .arg(-PrinterOffsets::limit).arg(PrinterOffsets::limit));
    if (!parser.isSet(printerOption) && (!parser.isSet(outOption) || parser.value(outOption).isEmpty()))
        return usage(QStringLiteral("--out is missing"));
    // A study of a breeding database stands for the layout file: its plots are
    // written as the database's layout file names its columns, and read as one.
    QTemporaryDir fromDatabase;
    QStringList inputs = parser.positionalArguments();
    if (parser.isSet(studyOption) != parser.isSet(brapiOption))
        return usage(QStringLiteral("--brapi and --study go together"));
    if (parser.isSet(brapiOption)) {
        if (!inputs.isEmpty())
            return usage(QStringLiteral("--brapi stands for INPUT: give no INPUT with it"));
        try {
            BrapiClient client(BrapiServer(parser.value(brapiOption), qEnvironmentVariable("BRAPI_TOKEN")));
            const QString study = parser.value(studyOption);
            StudyLayoutPull pull(client, study);
            pull.start();
            waitFor(pull);
            const QString file = fromDatabase.filePath(StudyLayoutPull::fileName(study));
            QFile csv(file);
            if (!csv.open(QIODevice::WriteOnly) || csv.write(pull.csv()) < 0)
                throw AppError::cannotCreate(file, csv.errorString());
            inputs = {file};
        } catch (const AppError &e) {
            print(stderr, QStringLiteral("mirant-batch: ") + e.message());
            return BadInput;
        }
    }
    if (inputs.size() != 1)
        return usage(QStringLiteral("give one INPUT.csv"));
    ColumnMapping givenColumns;
    try {
        givenColumns = ColumnMapping::parsed(parser.value(columnsOption));
    } catch (const AppError &e) {
        return usage(QStringLiteral("--columns: ") + e.message());
    }
    const bool layoutInput = parser.isSet(layoutOption) || parser.isSet(columnsOption) || parser.isSet(brapiOption)
                             || inputs.constFirst().endsWith(u".xlsx", Qt::CaseInsensitive)
                             || inputs.constFirst().endsWith(u".xls", Qt::CaseInsensitive);

    LabelJobDescription description;
    description.model = model;
    description.projectFile = parser.value(projectOption);
    description.stock = parser.value(stockOption);
    description.designFile = parser.value(designOption);
    description.input = inputs.constFirst();
    description.layout = layoutInput;
    description.columns = givenColumns;
    description.rememberColumns = parser.isSet(columnsOption);
    description.order = pageByPage ? LabelJob::Order::PageByPage : LabelJob::Order::Alphabetical;
    Delivery &delivery = description.delivery;
    delivery.kind = !printer.isEmpty() ? Delivery::Kind::LabelPrinter
                    : zpl              ? Delivery::Kind::ZplFile
                                       : Delivery::Kind::PdfFile;
    delivery.fileName = parser.value(outOption);
    delivery.printerName = printer;
    delivery.firstPlace = start;
    delivery.dpi = givenDpi;
    delivery.copies = copies;

    try {
        const QString input = QFileInfo(description.input).absoluteFilePath();
        const QString projectPath = description.projectPath();
        const QString out = delivery.fileName;
        const bool toStandardOutput = out == QLatin1String("-");
        QStringList inputs{input};
        if (!projectPath.isEmpty())
            inputs << projectPath;
        for (const QString &read : std::as_const(inputs)) {
            if (!out.isEmpty() && !toStandardOutput && sameFile(out, read))
                throw AppError(QStringLiteral("The output \"%1\" is the input file \"%2\"; nothing was written.")
                                   .arg(QFileInfo(out).absoluteFilePath(), read));
        }

        AssembledJob assembled(description, std::move(catalogue));
        const LabelStock *jobStock = assembled.stock();
        const Report &report = assembled.report();
        const int places = std::max(1, report.labelsPerPage());
        if (start > places)
            return usage(QStringLiteral("--start %1 is beyond the page: the %2 \"%3\" holds %4 a page")
                             .arg(start)
                             .arg(jobStock ? QStringLiteral("stock") : QStringLiteral("report"),
                                  jobStock ? jobStock->name() : report.name, counted(places, "label")));
        for (const QString &note : assembled.load(description))
            print(stderr, QStringLiteral("mirant-batch: warning: ") + note);

        LabelRun run(report, assembled.job());
        // A job without labels is a failure too.
        if (run.labelCount().labels == 0)
            throw AppError(QStringLiteral("\"%1\" holds no labels; nothing was %2.")
                               .arg(QDir::toNativeSeparators(input), printer.isEmpty() ? "written" : "sent"));
        QStringList warnings = run.warnings();
        // The dialog asks; a pipeline is told, and goes on.
        if (pageByPage && (zpl || (jobStock && jobStock->kind() == StockKind::Roll)))
            warnings << LabelRun::rollOrderWarning();

        if (delivery.kind == Delivery::Kind::LabelPrinter) {
            // Before the resolution it would print at is said.
            RawPrintJob::requireQueue(printer);
            delivery.title = QFileInfo(input).fileName();
            delivery.printerOffset = offset ? *offset : PrinterOffsets().of(printer);
            delivery.dpi = printerResolution(printer, parser.isSet(dpiOption) ? std::optional(givenDpi) : std::nullopt);
            delivery.printerSettings = keptSettings(printer, darkness, speed, media);
            delivery.testLabel = parser.isSet(testLabelOption);
            // Settings and a resolution given are the printer's from now on; an
            // offset given is this run's only.
            delivery.kept = {.offset = false, .settings = darkness || speed || media,
                             .resolution = parser.isSet(dpiOption)};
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
