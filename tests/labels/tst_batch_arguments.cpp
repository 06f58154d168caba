// mirant-batch's command line read in the process: each row a command line and
// what it comes to, the job it describes or the reason it is refused.
#include "BatchArguments.h"
#include "LabelModel.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// Callers pass only a setting that was given, since the outer optional is dereferenced unchecked.
// The inner value is empty when the printer's own setting is kept, shown as "own"; otherwise it is
// shown as its number. For example, "--darkness own" gives "own", "--speed 14" gives "14", and
// "--media mark" gives "1".
QString settingText(const std::optional<SettingChange> &setting)
{
    return *setting ? QString::number(**setting) : QStringLiteral("own");
}

// The parsed arguments in a line: what is given, defaults left out but for the
// delivery's kind and target.
QString described(const BatchArguments &parsed)
{
    // Help, version and the stock listing return a single word at once, without looking at the
    // job. The stock listing puts the given words in brackets, so "--stocks avery l7160" reads
    // "stocks [avery l7160]". Only RunJob falls through to describe the job.
    switch (parsed.action) {
    case BatchArguments::Action::Help:
        return QStringLiteral("help");
    case BatchArguments::Action::Version:
        return QStringLiteral("version");
    case BatchArguments::Action::ListStocks:
        return QStringLiteral("stocks [%1]").arg(parsed.stockWords);
    case BatchArguments::Action::RunJob:
        break;
    }
    const LabelJobDescription &job = parsed.description;
    const Delivery &delivery = job.delivery;
    QStringList parts;
    // The order of these appends sets the order of words in every expected string. Since the rows
    // are compared as whole strings, moving a part here means rewriting each affected row in
    // parsed_data.
    if (job.model)
        parts << QStringLiteral("model=") + job.model->name;
    if (!job.projectFile.isEmpty())
        parts << QStringLiteral("project=") + job.projectFile;
    if (!job.stock.isEmpty())
        parts << QStringLiteral("stock=%1 (%2)").arg(job.stock, parsed.catalogue ? "found" : "not looked up");
    if (!job.designFile.isEmpty())
        parts << QStringLiteral("design=") + job.designFile;
    // A study stands in place of INPUT, so exactly one of "study=" and "input=" appears. This
    // holds because the parser refuses a study given together with an input.
    if (!parsed.study.isEmpty())
        parts << QStringLiteral("study=%1 at %2").arg(parsed.study, parsed.brapiUrl);
    else
        parts << QStringLiteral("input=") + job.input;
    // The layout flag is set by --layout, by a workbook name such as .xlsx or .XLS, by --columns,
    // or by a study. The rows below check each of these routes.
    if (job.layout)
        parts << QStringLiteral("layout");
    if (!job.columns.text().isEmpty())
        parts << QStringLiteral("columns=") + job.columns.text();
    // The columns are remembered only when a person typed them with --columns, not when they come
    // from a layout's own columns.
    if (job.rememberColumns)
        parts << QStringLiteral("remembered");
    if (job.order == LabelJob::Order::PageByPage)
        parts << QStringLiteral("pages");
    // The default branch keeps an unexpected delivery kind visible in the text as "another kind"
    // instead of leaving the delivery out.
    switch (delivery.kind) {
    case Delivery::Kind::PdfFile:
        parts << QStringLiteral("pdf=") + delivery.fileName;
        break;
    case Delivery::Kind::ZplFile:
        parts << QStringLiteral("zpl=") + delivery.fileName;
        break;
    case Delivery::Kind::LabelPrinter:
        parts << QStringLiteral("printer=") + delivery.printerName;
        break;
    default:
        parts << QStringLiteral("another kind");
    }
    const PrinterChoiceChanges &printer = parsed.printer;
    // 203 is the resolution that is not printed. The dpi appears when one was given or the
    // delivery's differs from 203. " given" is added when the given value equals the delivery's,
    // so "--dpi 300" yields "dpi=300 given".
    if (printer.dpi || delivery.dpi != 203)
        parts << QStringLiteral("dpi=%1%2").arg(delivery.dpi).arg(printer.dpi == delivery.dpi ? " given" : "");
    // A first place of 1 and a single copy are the defaults, so they stay out of the text. This
    // keeps "start=" and "copies=" only in the rows that set them.
    if (delivery.firstPlace != 1)
        parts << QStringLiteral("start=%1").arg(delivery.firstPlace);
    if (delivery.copies != 1)
        parts << QStringLiteral("copies=%1").arg(delivery.copies);
    // The offset is printed with QString::arg's default formatting of each coordinate, so
    // "1.5,-0.5" reads back unchanged.
    if (printer.offset)
        parts << QStringLiteral("offset=%1,%2").arg(printer.offset->x()).arg(printer.offset->y());
    if (printer.darkness)
        parts << QStringLiteral("darkness=") + settingText(printer.darkness);
    if (printer.speed)
        parts << QStringLiteral("speed=") + settingText(printer.speed);
    if (printer.media)
        parts << QStringLiteral("media=") + settingText(printer.media);
    if (delivery.testLabel)
        parts << QStringLiteral("test-label");
    // The parts are joined with single spaces, which is why each expected string is
    // space-separated.
    return parts.join(u' ');
}

} // namespace

// A data-driven test: each row gives a command line and either the job description built by
// described() or the refusal message.
class TestBatchArguments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // This runs before any row is parsed, so stock lookups in every row see only the test
        // locations of QStandardPaths.
        QStandardPaths::setTestModeEnabled(true); // the user's own stocks stay out of it
    }

    void parsed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // "refused: WHY" for a wrong command line

        // These are the smallest command lines that parse, one for a PDF and one for a label
        // printer. Each row appends just the option it checks.
        const QStringList harvest{"--model", "harvest", "--out", "x.pdf", "p.csv"};
        const QStringList toPrinter{"--model", "thermal", "--format", "zpl", "--printer", "labels", "p.csv"};

        QTest::newRow("help") << QStringList{"--help"} << "help";
        // Help wins over version whatever their order.
        QTest::newRow("help over version") << QStringList{"-v", "-h"} << "help";
        QTest::newRow("version") << QStringList{"-v"} << "version";
        // Help is answered before the rest of the command line is checked, so the bad --order
        // value is never refused.
        QTest::newRow("help ahead of a wrong job") << QStringList{"--help", "--order", "sideways"} << "help";
        QTest::newRow("stocks with words") << QStringList{"--stocks", "avery", "l7160"} << "stocks [avery l7160]";
        QTest::newRow("stocks, no words") << QStringList{"--stocks"} << "stocks []";

        QTest::newRow("a model's PDF") << harvest << "model=harvest input=p.csv pdf=x.pdf";
        QTest::newRow("standard output") << QStringList{"--model", "strips", "--out", "-", "p.csv"}
                                         << "model=strips input=p.csv pdf=-";
        QTest::newRow("page by page from 5, twice") << harvest + QStringList{"--order", "pages", "--start", "5", "--copies", "2"}
                                                    << "model=harvest input=p.csv pages pdf=x.pdf start=5 copies=2";
        QTest::newRow("a project of its own") << harvest + QStringList{"--project", "own.rav"}
                                              << "model=harvest project=own.rav input=p.csv pdf=x.pdf";
        // The "--format=zpl" form with an equals sign is read the same as two separate words.
        QTest::newRow("ZPL at 300 dpi") << QStringList{"--model", "thermal", "--format=zpl", "--dpi", "300", "--out", "x.zpl", "p.csv"}
                                        << "model=thermal input=p.csv zpl=x.zpl dpi=300 given";
        QTest::newRow("a stock") << QStringList{"--stock", "Avery L7160", "--out", "x.pdf", "p.csv"}
                                 << "stock=Avery L7160 (found) input=p.csv pdf=x.pdf";
        QTest::newRow("a design, page by page") << QStringList{"--design", "qr.design", "--order", "pages", "--out", "x.pdf", "p.csv"}
                                                << "design=qr.design input=p.csv pages pdf=x.pdf";
        QTest::newRow("a label printer, all its options")
            << toPrinter + QStringList{"--offset", "1.5,-0.5", "--darkness", "own", "--speed", "14", "--media", "mark", "--test-label"}
            << "model=thermal input=p.csv printer=labels offset=1.5,-0.5 darkness=own speed=14 media=1 test-label";
        // 0 and 1 are the lowest darkness and speed allowed, and "own" keeps the printer's media
        // setting.
        QTest::newRow("printer settings at their ends") << toPrinter + QStringList{"--darkness", "0", "--speed", "1", "--media", "own"}
                                                        << "model=thermal input=p.csv printer=labels darkness=0 speed=1 media=own";
        // ±50 mm is accepted. The refused row with -50.5 checks the other side of the limit.
        QTest::newRow("an offset at the limit") << toPrinter + QStringList{"--offset", "-50,50"}
                                                << "model=thermal input=p.csv printer=labels offset=-50,50";

        // A layout: said so, or by a workbook's name, or by columns given.
        QTest::newRow("--layout") << QStringList{"--model", "harvest", "--layout", "--out", "x.pdf", "l.csv"}
                                  << "model=harvest input=l.csv layout pdf=x.pdf";
        // The workbook extension is matched without regard to case, as the .XLS row also shows.
        QTest::newRow("an .xlsx") << QStringList{"--model", "harvest", "--out", "x.pdf", "l.xlsx"}
                                  << "model=harvest input=l.xlsx layout pdf=x.pdf";
        QTest::newRow("an .XLS") << QStringList{"--model", "harvest", "--out", "x.pdf", "L.XLS"}
                                 << "model=harvest input=L.XLS layout pdf=x.pdf";
        // Only the last extension counts, so this file stays a plain CSV with no layout.
        QTest::newRow("a CSV named like a workbook") << QStringList{"--model", "harvest", "--out", "x.pdf", "l.xlsx.csv"}
                                                     << "model=harvest input=l.xlsx.csv pdf=x.pdf";
        // Columns a person gave are remembered; the layout's own are not.
        QTest::newRow("--columns") << QStringList{"--model", "harvest", "--columns", "plot=parcel,year=", "--out", "x.pdf", "l.csv"}
                                   << "model=harvest input=l.csv layout columns=plot=parcel,year= remembered pdf=x.pdf";
        // A study needs no INPUT and makes the input a layout by itself.
        QTest::newRow("a study") << QStringList{"--model", "harvest", "--brapi", "http://127.0.0.1:9/brapi/v2", "--study", "7", "--out", "x.pdf"}
                                 << "model=harvest study=7 at http://127.0.0.1:9/brapi/v2 layout pdf=x.pdf";

        // The "refused: " prefix here matches the one parsed() adds to a WrongCommandLine message,
        // so both outcomes compare as plain strings.
        const auto refused = [](const char *name, const QStringList &arguments, const QString &why) {
            QTest::newRow(name) << arguments << QStringLiteral("refused: ") + why;
        };
        refused("an unknown option", harvest + QStringList{"--colour"}, "Unknown option 'colour'.");
        refused("a value missing", QStringList{"--model"}, "Missing value after '--model'.");
        refused("--model twice", QStringList{"--model", "strips", "--model", "harvest", "--out", "x.pdf", "p.csv"},
                "--model is given twice");
        // -h and --help are counted as one option, so giving both counts as giving it twice.
        refused("-h and --help", QStringList{"-h", "--help"}, "--help is given twice");
        // "--order x" and "--order=x" are counted as the same option.
        refused("--order twice, once with =", harvest + QStringList{"--order", "alpha", "--order=pages"}, "--order is given twice");
        refused("no model", QStringList{"--out", "x.pdf", "p.csv"}, "--model must be one of strips, harvest, matrix, thermal, slp-2rle, slp-srl");
        refused("an unknown model", QStringList{"--model", "sheets", "--out", "x.pdf", "p.csv"},
                "--model must be one of strips, harvest, matrix, thermal, slp-2rle, slp-srl");
        refused("a model and a design", harvest + QStringList{"--design", "qr.design"}, "give one of --model, --stock and --design");
        refused("--project with a design", QStringList{"--design", "qr.design", "--project", "a.rav", "--out", "x.pdf", "p.csv"},
                "--project goes with --model");
        refused("an unknown stock", QStringList{"--stock", "Avery L9999", "--out", "x.pdf", "p.csv"},
                "the label stock \"Avery L9999\" is not in the catalogue; mirant-batch --stocks lists them");
        refused("another order", harvest + QStringList{"--order", "rows"}, "--order must be alpha or pages");
        // The thermal model is refused page-by-page order even though the output is a PDF.
        refused("page by page on a roll model", QStringList{"--model", "thermal", "--order", "pages", "--out", "x.pdf", "p.csv"},
                "the thermal model orders alphabetically only");
        refused("another format", harvest + QStringList{"--format", "png"}, "--format must be pdf or zpl");
        refused("another resolution", harvest + QStringList{"--format", "zpl", "--dpi", "250"}, "--dpi must be 203, 300 or 600");
        // A resolution is refused for a PDF, and a printer is refused below unless the format is
        // zpl.
        refused("a resolution for a PDF", harvest + QStringList{"--dpi", "300"}, "--dpi goes with --format zpl");
        refused("start 0", harvest + QStringList{"--start", "0"}, "--start must be a label number from 1");
        refused("start not a number", harvest + QStringList{"--start", "two"}, "--start must be a label number from 1");
        refused("a printer for a PDF", QStringList{"--model", "thermal", "--printer", "labels", "p.csv"},
                "--printer goes with --format zpl");
        refused("a printer and a file", toPrinter + QStringList{"--out", "x.zpl"}, "give --out or --printer, not both");
        refused("a printer without a name", QStringList{"--model", "thermal", "--format", "zpl", "--printer=", "p.csv"},
                "--printer names no queue");
        refused("no copies", harvest + QStringList{"--copies", "0"}, "--copies must be from 1 to 999");
        refused("a thousand copies", harvest + QStringList{"--copies", "1000"}, "--copies must be from 1 to 999");
        refused("the test label of a file", harvest + QStringList{"--test-label"}, "--test-label goes with --printer");
        refused("media of a file", harvest + QStringList{"--media", "gap"}, "--media goes with --printer");
        refused("darkness 31", toPrinter + QStringList{"--darkness", "31"}, "--darkness must be from 0 to 30, or own");
        refused("speed 0", toPrinter + QStringList{"--speed", "0"}, "--speed must be from 1 to 14, or own");
        refused("another media", toPrinter + QStringList{"--media", "paper"}, "--media must be gap, mark, continuous or own");
        const QString offsetWhy = QStringLiteral("--offset must be X,Y in millimetres, each from -50 to 50, e.g. 1.5,-0.5");
        refused("an offset of one value", toPrinter + QStringList{"--offset", "1.5"}, offsetWhy);
        // A decimal comma and a semicolon separator are both refused, so only a dot and a comma
        // are read as in "1.5,-0.5".
        refused("an offset with a decimal comma", toPrinter + QStringList{"--offset", "1,5;0"}, offsetWhy);
        refused("an offset of inf", toPrinter + QStringList{"--offset", "inf,0"}, offsetWhy);
        refused("an offset beyond a label", toPrinter + QStringList{"--offset", "0,-50.5"}, offsetWhy);
        refused("no --out", QStringList{"--model", "harvest", "p.csv"}, "--out is missing");
        // An empty "--out=" is refused with the same message as a missing --out.
        refused("an empty --out", QStringList{"--model", "harvest", "--out=", "p.csv"}, "--out is missing");
        refused("a study without a server", harvest + QStringList{"--study", "7"}, "--brapi and --study go together");
        refused("a study and an input", harvest + QStringList{"--brapi", "http://127.0.0.1:9", "--study", "7"},
                "--brapi stands for INPUT: give no INPUT with it");
        refused("no input", QStringList{"--model", "harvest", "--out", "x.pdf"}, "give one INPUT.csv");
        refused("two inputs", harvest + QStringList{"q.csv"}, "give one INPUT.csv");
        refused("a column without its role", harvest + QStringList{"--columns", "plot_number"},
                "--columns: \"plot_number\" gives no column: write ROLE=COLUMN");
    }

    // Any exception other than WrongCommandLine escapes this test and fails the row.
    void parsed()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QString got;
        try {
            // The first entry stands for the program name, as in argv, so the row's own arguments
            // start after it.
            got = described(BatchArguments::parsed(QStringList{"mirant-batch"} + arguments));
        } catch (const WrongCommandLine &e) {
            got = QStringLiteral("refused: ") + e.message();
        }
        QCOMPARE(got, expected);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBatchArguments)
#include "tst_batch_arguments.moc"
