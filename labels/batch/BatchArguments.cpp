/*
 * Turns mirant-batch's command line into a BatchArguments and provides the usage and help texts.
 * parsed() registers every option with QCommandLineParser and refuses any option given twice. It
 * then returns early for help, version or the stock listing, before checking the job's options one
 * after another. The first check that fails throws WrongCommandLine with its own message, so a
 * caller never receives a half-checked result. Helpers in the anonymous namespace turn the printer
 * settings and the offset into optional values that stay empty when their option is absent. help()
 * reads the shipped projects of three roll models to state their label sizes.
 */
#include "BatchArguments.h"

#include "LabelModel.h"
#include "PrinterOffsets.h"
#include "ReportModel.h"
#include "ZplWriter.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cmath>

namespace {

// As the output dialog allows.
constexpr int maxCopies = 999;

// Shared by usage() and the start of help(). Its second line is the form for listing stocks.
const QString usageLine = QStringLiteral(
    "usage: mirant-batch (--model MODEL | --stock NAME | --design FILE) (--out FILE | --printer QUEUE) [--order alpha|pages] "
    "[--start N] [--copies N] [--format pdf|zpl [--dpi 203|300|600]] [--offset X,Y] [--test-label] [--darkness 0-30|own] "
    "[--speed 1-14|own] [--media gap|mark|continuous|own] [--project FILE.rav] [--layout] [--columns ROLE=COLUMN,...] "
    "(INPUT.csv|INPUT.xlsx|INPUT.xls | --brapi URL --study ID)\n       mirant-batch --stocks [WORD...]");

// "25.4 x 260 mm": the label of a model's project as shipped beside the program.
QString labelSize(const QString &modelName)
{
    // Dereferences the looked-up model without a check, so the name must be one of an existing
    // model; help() passes three fixed names. A description with only the model set yields the
    // shipped project's path. If loading that project or taking its report throws an AppError, the
    // size is given in words instead of making help fail. For example, a 25.4 by 260 label reads
    // "25.4 x 260 mm".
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

// Has three results. It returns no value when the option is absent, and a default SettingChange
// for "own", which the help text describes as clearing the kept setting. Otherwise it returns the
// number when it is an integer from least to most, both included. For example, --darkness 31
// against 0 to 30 throws, naming the option by its first name.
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
        throw WrongCommandLine(QStringLiteral("--%1 must be from %2 to %3, or own").arg(option.names().constFirst()).arg(least).arg(most));
    return SettingChange(value);
}

// Gives the same three kinds of result as settingArgument. Here the number is the name's position
// in names: gap 0, mark 1, continuous 2.
std::optional<SettingChange> mediaArgument(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    if (!parser.isSet(option))
        return std::nullopt;
    static const QStringList names{QStringLiteral("gap"), QStringLiteral("mark"), QStringLiteral("continuous")};
    const QString text = parser.value(option);
    if (text == QLatin1String("own"))
        return SettingChange();
    if (!names.contains(text))
        throw WrongCommandLine(QStringLiteral("--media must be gap, mark, continuous or own"));
    // In the order of ZplPrinterSettings::Media.
    return SettingChange(int(names.indexOf(text)));
}

// "X,Y" in millimetres, each within the offsets a printer may have.
std::optional<QPointF> offsetArgument(const QString &text)
{
    // Called even when --offset is absent. The empty value splits into one part, so the result is
    // no value, and parsed() throws only when the option was set. For example, "1.5,-0.5" gives
    // (1.5, -0.5), while "1.5" or "1,2,3" give no value. The limit is inclusive on both sides.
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

} // namespace

QString BatchArguments::usage()
{
    return usageLine;
}

QString BatchArguments::help()
{
    // The placeholders are filled in order. %1 and %2 take the labels per page of strips and
    // harvest. %3 to %5 take the sizes read from the thermal, slp-2rle and slp-srl projects, so
    // the text follows the models and their shipped projects.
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



// Each check throws at the first problem it meets, so the order of the checks decides which
// message is shown when several things are wrong. Unknown options and missing values already fail
// in parse(). Duplicates come next, then help and version, then --stocks, and only after those the
// job's options.
BatchArguments BatchArguments::parsed(const QStringList &arguments)
{
    using Wrong = WrongCommandLine;
    QCommandLineParser parser;
    // The descriptions are left empty, because the help text comes from help() and not from the
    // parser.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption modelOption(QStringLiteral("model"), QString(), QStringLiteral("model"));
    // order, format, dpi, start and copies have defaults, so value() gives "alpha", "pdf", "203",
    // "1" and "1" when they are absent, and the checks below apply to those values too. isSet
    // still tells whether the user gave the option.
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
    // parse() reports errors instead of ending the process as process() would, so they become
    // WrongCommandLine.
    if (!parser.parse(arguments))
        throw Wrong(parser.errorText());
    // The last of two values would win unseen: a pipeline that builds the command
    // line wrongly is told so.
    const QStringList given = parser.optionNames();
    // optionNames lists every occurrence, so --copies 2 --copies 3 counts twice, and so does -h
    // --help. The message names the option by its last name, for example "--help".
    for (const QCommandLineOption &option : options) {
        const QStringList names = option.names();
        const auto times = std::count_if(given.cbegin(), given.cend(), [&](const QString &name) { return names.contains(name); });
        if (times > 1)
            throw Wrong(QStringLiteral("--%1 is given twice").arg(names.constLast()));
    }
    BatchArguments parsed;
    // Help wins over version when both are given.
    if (parser.isSet(helpOption) || parser.isSet(versionOption)) {
        parsed.action = parser.isSet(helpOption) ? Action::Help : Action::Version;
        return parsed;
    }
    // With --stocks, the positional arguments are search words, joined with one space, rather than
    // an input file. No other option is checked.
    if (parser.isSet(stocksOption)) {
        parsed.action = Action::ListStocks;
        parsed.stockWords = parser.positionalArguments().join(u' ');
        return parsed;
    }

    // At most one of the three may be given. Giving none is not caught here; it reaches the model
    // lookup with an empty name.
    if (int(parser.isSet(modelOption)) + int(parser.isSet(stockOption)) + int(parser.isSet(designOption)) > 1)
        throw Wrong(QStringLiteral("give one of --model, --stock and --design"));
    // A stock or a design makes its own project.
    const bool designed = parser.isSet(stockOption) || parser.isSet(designOption);
    if (designed && parser.isSet(projectOption))
        throw Wrong(QStringLiteral("--project goes with --model"));
    if (parser.isSet(stockOption)) {
        // The catalogue the stock was found in is kept in the result beside the stock's name.
        parsed.catalogue = StockCatalogue::standard();
        if (!parsed.catalogue->find(parser.value(stockOption)))
            throw Wrong(QStringLiteral("the label stock \"%1\" is not in the catalogue; mirant-batch --stocks lists them")
                            .arg(parser.value(stockOption)));
    }
    // model stays null for a stock or a design. Otherwise, a name the models do not know throws
    // with the list of known names.
    const LabelModel *model = designed ? nullptr : LabelModels::named(parser.value(modelOption));
    if (!designed && !model)
        throw Wrong(QStringLiteral("--model must be one of %1").arg(LabelModels::names().join(QStringLiteral(", "))));
    const QString order = parser.value(orderOption);
    if (order != QLatin1String("alpha") && order != QLatin1String("pages"))
        throw Wrong(QStringLiteral("--order must be alpha or pages"));
    const bool pageByPage = order == QLatin1String("pages");
    // With a stock or a design, model is null, so page order passes here; only a built-in model
    // can refuse it.
    if (pageByPage && model && !model->ordersPageByPage())
        throw Wrong(QStringLiteral("the %1 model orders alphabetically only").arg(model->name));
    const QString format = parser.value(formatOption);
    if (format != QLatin1String("pdf") && format != QLatin1String("zpl"))
        throw Wrong(QStringLiteral("--format must be pdf or zpl"));
    const bool zpl = format == QLatin1String("zpl");
    bool dpiIsNumber = false;
    // dpi is checked even for PDF jobs, where it holds the default 203. The value is checked
    // before the format, so --dpi 250 with PDF reports the bad value rather than the missing zpl.
    const int dpi = parser.value(dpiOption).toInt(&dpiIsNumber);
    if (!dpiIsNumber || !ZplWriter::isResolution(dpi))
        throw Wrong(QStringLiteral("--dpi must be 203, 300 or 600"));
    if (parser.isSet(dpiOption) && !zpl)
        throw Wrong(QStringLiteral("--dpi goes with --format zpl"));
    bool startIsNumber = false;
    const int start = parser.value(startOption).toInt(&startIsNumber);
    // Places count from 1, with no upper bound checked here.
    if (!startIsNumber || start < 1)
        throw Wrong(QStringLiteral("--start must be a label number from 1"));
    // printer is empty when the option is absent. An explicit empty --printer is refused below, so
    // a non-empty name alone stands for a printer job later on.
    const QString printer = parser.value(printerOption);
    if (parser.isSet(printerOption) && !zpl)
        throw Wrong(QStringLiteral("--printer goes with --format zpl"));
    if (parser.isSet(printerOption) && parser.isSet(outOption))
        throw Wrong(QStringLiteral("give --out or --printer, not both"));
    if (parser.isSet(printerOption) && printer.isEmpty())
        throw Wrong(QStringLiteral("--printer names no queue"));
    bool copiesIsNumber = false;
    const int copies = parser.value(copiesOption).toInt(&copiesIsNumber);
    // Both ends are inclusive: 1 and 999 pass, while 0 and 1000 throw.
    if (!copiesIsNumber || copies < 1 || copies > maxCopies)
        throw Wrong(QStringLiteral("--copies must be from 1 to %1").arg(maxCopies));
    // Each of these options is refused on its own when no printer is given.
    for (const QCommandLineOption &forPrinter : {testLabelOption, darknessOption, speedOption, mediaOption}) {
        if (parser.isSet(forPrinter) && !parser.isSet(printerOption))
            throw Wrong(QStringLiteral("--%1 goes with --printer").arg(forPrinter.names().constFirst()));
    }
    // A reference into parsed, so what the helpers return lands in the result directly.
    PrinterChoiceChanges &changes = parsed.printer;
    changes.darkness = settingArgument(parser, darknessOption, ZplPrinterSettings::lightest, ZplPrinterSettings::darkest);
    changes.speed = settingArgument(parser, speedOption, ZplPrinterSettings::slowest, ZplPrinterSettings::fastest);
    changes.media = mediaArgument(parser, mediaOption);
    changes.offset = offsetArgument(parser.value(offsetOption));
    if (parser.isSet(offsetOption) && !changes.offset)
        throw Wrong(QStringLiteral("--offset must be X,Y in millimetres, each from %1 to %2, e.g. 1.5,-0.5")
                        .arg(-PrinterOffsets::limit).arg(PrinterOffsets::limit));
    // An empty --out counts as missing. With a printer, no file is required.
    if (!parser.isSet(printerOption) && (!parser.isSet(outOption) || parser.value(outOption).isEmpty()))
        throw Wrong(QStringLiteral("--out is missing"));
    // A study of a breeding database stands for the layout file.
    const QStringList inputs = parser.positionalArguments();
    // Comparing the two flags catches either one given without the other.
    if (parser.isSet(studyOption) != parser.isSet(brapiOption))
        throw Wrong(QStringLiteral("--brapi and --study go together"));
    const bool fromDatabase = parser.isSet(brapiOption);
    if (fromDatabase && !inputs.isEmpty())
        throw Wrong(QStringLiteral("--brapi stands for INPUT: give no INPUT with it"));
    // Without a study, exactly one positional argument is required, so no file and two files both
    // throw.
    if (!fromDatabase && inputs.size() != 1)
        throw Wrong(QStringLiteral("give one INPUT.csv"));
    ColumnMapping columns;
    // An absent --columns parses an empty string. Errors in the mapping are rethrown as
    // WrongCommandLine with the option named in front.
    try {
        columns = ColumnMapping::parsed(parser.value(columnsOption));
    } catch (const AppError &e) {
        throw Wrong(QStringLiteral("--columns: ") + e.message());
    }

    parsed.brapiUrl = parser.value(brapiOption);
    parsed.study = parser.value(studyOption);
    // Only an explicit --dpi becomes a change to keep for the printer. The default 203 still
    // reaches delivery.dpi below.
    if (parser.isSet(dpiOption))
        changes.dpi = dpi;
    LabelJobDescription &description = parsed.description;
    description.model = model;
    description.projectFile = parser.value(projectOption);
    description.stock = parser.value(stockOption);
    description.designFile = parser.value(designOption);
    // Empty with a database study, because inputs is empty then.
    description.input = inputs.value(0);
    // Layout mode follows from any one of --layout, --columns, a database study or a workbook
    // extension matched without regard to case. For example, PLOTS.XLSX is a layout, while
    // plots.csv is one only with --layout or --columns.
    description.layout = parser.isSet(layoutOption) || parser.isSet(columnsOption) || fromDatabase
                         || description.input.endsWith(u".xlsx", Qt::CaseInsensitive)
                         || description.input.endsWith(u".xls", Qt::CaseInsensitive);
    description.columns = columns;
    // Columns are remembered only when they are given on this command line.
    description.rememberColumns = parser.isSet(columnsOption);
    description.order = pageByPage ? LabelJob::Order::PageByPage : LabelJob::Order::Alphabetical;
    Delivery &delivery = description.delivery;
    // A non-empty printer name wins, and zpl is already certain then, since --printer without zpl
    // threw. Otherwise the format chooses between a ZPL file and a PDF file.
    delivery.kind = !printer.isEmpty() ? Delivery::Kind::LabelPrinter
                    : zpl              ? Delivery::Kind::ZplFile
                                       : Delivery::Kind::PdfFile;
    // Empty for printer jobs, since --out and --printer cannot both be given.
    delivery.fileName = parser.value(outOption);
    delivery.printerName = printer;
    delivery.firstPlace = start;
    delivery.dpi = dpi;
    delivery.copies = copies;
    delivery.testLabel = parser.isSet(testLabelOption);
    return parsed;
}
